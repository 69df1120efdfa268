/*
 * Passage-zone register: supplies the ZoneRegister for CommonDoorZone, which is keyed by its code,
 * and fills the member list from CommonDoor. Member rows live in CommonDoorZoneDoor, each pairing
 * a zone code with a DOORID. Members arrive either as typed passage codes, looked up one at a
 * time, or from the Tf_seldoor picker; after a pick, the whole list is rebuilt from the chosen
 * identifiers.
 */
#include "property/Tf_doorzone.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/MemberParsers.h"
#include "property/Tf_seldoor.h"

#include <QSqlQuery>

namespace {
const TMemberList::Captions Captions{
    "Tf_doorzone",
    {QT_TRANSLATE_NOOP("Tf_doorzone", "代码"), QT_TRANSLATE_NOOP("Tf_doorzone", "名称")},
    QT_TRANSLATE_NOOP("Tf_doorzone", "通道代码"),
    QT_TRANSLATE_NOOP("Tf_doorzone", "添加通道"),
    QT_TRANSLATE_NOOP("Tf_doorzone", "删除选中的通道"),
    QT_TRANSLATE_NOOP("Tf_doorzone", "选择通道")};

// The entry's key is the DOORID, and its two texts are the passage code and name, following the
// SELECT column order DOORID, CODE, NAME.
TMemberList::Entry doorEntry(const QSqlQuery& q)
{
    return {q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toString().trimmed()}};
}
} // namespace

// The zone is code-keyed with identifier kind 0, has no member limit and has no in-use rule, so
// the base lets every passage zone be deleted.
const ZoneRegister Tf_doorzone::Register{
    "CommonDoorZone",
    "CODE",
    0,
    Msg::PassageZonesChanged,
    MemberTable{QStringLiteral("CommonDoorZoneDoor"), QStringLiteral("CODE"), QStringLiteral("DOORID")},
    QT_TRANSLATE_NOOP("Tf_doorzone", "通道区域"),
    QT_TRANSLATE_NOOP("Tf_doorzone", "通道"),
    "SELECT m.CODE,d.CODE FROM CommonDoorZoneDoor m,CommonDoor d WHERE m.DOORID=d.DOORID ORDER BY "
    "m.CODE,d.CODE",
    0,
    nullptr,
    nullptr, // a zone without passages may be saved
    nullptr,
    nullptr};

Tf_doorzone::Tf_doorzone(QWidget* parent)
    : TZoneForm("Tf_doorzone", QT_TRANSLATE_NOOP("Tf_doorzone", "通道区域"), Captions, 50, false, parent)
{
    setObjectName(QStringLiteral("Tf_doorzone"));
    setZoneColumns();
    retranslatePanel();
}

// Rows come back ordered by passage code, not in the order of keys.
bool Tf_doorzone::entriesFor(const QVariantList& keys, QList<TMemberList::Entry>* out)
{
    out->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(
            q, QStringLiteral("SELECT DOORID,CODE,NAME FROM CommonDoor WHERE DOORID IN (?) ORDER BY CODE"),
            {QVariant(keys)})) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    while (q.next())
        out->append(doorEntry(q));
    return true;
}

void Tf_doorzone::addMembers(const QString& text)
{
    const MemberParse parse = ParsePassageCodes(text);
    // Codes are added one by one, and the first missing code or failing query stops the loop with
    // its message and skips showRefusal. For example, with codes A and B where B is missing, A
    // stays in the list and only B's message appears.
    for (const QString& code : parse.codes) {
        QSqlQuery q(MYDATA->SQLDATA());
        q.setForwardOnly(true);
        if (!MYDATA->Run(
                q, QStringLiteral("SELECT DOORID,CODE,NAME FROM CommonDoor WHERE UPPER(TRIM(CODE))=UPPER(?)"),
                {code})) {
            MsgBox::error(QueryErrorText(), this);
            return;
        }
        if (!q.next()) {
            MsgBox::info(tr("通道 %1 不存在！").arg(code), this);
            return;
        }
        memberList()->add(doorEntry(q));
    }
    showRefusal(parse);
}

void Tf_doorzone::chooseMembers()
{
    QList<int> ids;
    for (const QVariant& k : memberList()->keys())
        ids << k.toInt();
    // ids holds the current members going in and the chosen set coming out; on false the list is
    // left as it was.
    if (!Tf_seldoor::Choose(&ids, this))
        return;
    QVariantList keys;
    for (int id : ids)
        keys << id;
    QList<TMemberList::Entry> entries;
    // The list is replaced as a whole, now ordered by passage code.
    if (entriesFor(keys, &entries))
        memberList()->setEntries(entries);
}
