#include "data/CardCodes.h"

#include "app/BuildConfig.h"
#include "data/Database.h"

#include <QRandomGenerator>

namespace {
int reduce(qint64 code) { return Build::EditionCode == 2 ? int(code % 10000) : int(code & 0xFFFF); }
} // namespace

int NewCardCode(int cardType)
{
    TMYDATA* db = MYDATA;
    const int rows = db->OpenQuery(db->Q_CardCode, QStringLiteral("SELECT * FROM CardCode WHERE CARDTYPE=?"), {cardType});
    if (rows < 0)
        return 0;
    db->Q_CardCode.close();
    // A fresh code from the system's secure source; never 0, which marks "no code".
    int code = 0;
    while (code == 0)
        code = reduce(QRandomGenerator::system()->generate());
    const bool ok = rows > 0
                        ? db->ExecSql(QStringLiteral("UPDATE CardCode SET KEYCODE=? WHERE CARDTYPE=?"), {code, cardType})
                        : db->ExecSql(QStringLiteral("INSERT INTO CardCode (CARDTYPE,KEYCODE) VALUES (?,?)"),
                                      {cardType, code});
    return ok ? code : 0;
}

int GetCardCode(int cardType)
{
    TMYDATA* db = MYDATA;
    const int rows = db->OpenQuery(db->Q_CardCode, QStringLiteral("SELECT * FROM CardCode WHERE CARDTYPE=?"), {cardType});
    if (rows < 0)
        return 0;
    if (rows == 0)
        return NewCardCode(cardType);
    const int code = reduce(db->Q_CardCode.toLongLong(QStringLiteral("KEYCODE")));
    db->Q_CardCode.close();
    return code == 0 ? NewCardCode(cardType) : code;
}
