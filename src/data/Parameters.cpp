/*
 * Loads the system-wide and card parameters from the SysPara, LockPara and HostPort tables into
 * global variables and passes the card settings on to the encoder. It also fills an empty or older
 * database with the default rows it needs; EnsureDefaultRows writes the rows that LoadParameters
 * reads. LoadParameters stops, with a text in ParametersError, when the card key or card secret
 * cannot be read, and only a complete load reaches PushEncoderSettings. Most default-row writes
 * carry on after a failure, but a failure to open SysPara or to count a table's rows stops
 * start-up.
 */
#include "data/Parameters.h"

#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "common/Feedback.h"
#include "common/Text.h"
#include "data/CardCodes.h"
#include "data/Database.h"
#include "data/LocalSettings.h"
#include "data/Password.h"
#include "encoder/CardKeys.h"
#include "encoder/Encoder.h"

#include <QCoreApplication>
#include <QRandomGenerator>

// Start values; LoadParameters overwrites them, as far as it gets before any failure.
QString HotelName;
QDateTime CheckOutTime;
int DefaultDays = 1;
int NetPort = 10001;
int RecordCards = 0;
int KeyRecords = 0;
bool AddKeyFlag = false;
bool DoubleKeyFlag = false;
int DoorFlag = 0;
int LiftFlag = 0;
int ParkFlag = 0;
bool AutoEraseEnabled = false;
int GuestRooms = 1;
bool InputHolderRequired = false;
bool InputIdNoRequired = false;
quint32 HotelId = 0;
quint32 GroupId = 0;
int ReaderPort = 0;
int ReaderType = 1001;
int CardSection1 = 9, CardSection2 = 11, CardSection3 = 12;
int KeyFlag = 96;
// Six bytes of 0xFF, matching the twelve F digits of DefaultCardKeyText; a KEYSTR that fails to
// read leaves it empty instead.
QByteArray CardKey(6, char(0xFF));
QByteArray PreviousCardKey;
QByteArray CardSecret;
QByteArray PreviousCardRoot;
QDateTime PreviousKeyEnd;
bool AuthenticatedCardsOnly = false;
QDateTime LegacyCardsEnd;
int PreviousKeyDays = DefaultPreviousKeyDays;
QDateTime PreviousCardKeyEnd;
// Set by LoadParameters when it refuses the stored card key or secret, and cleared at the start of
// each load.
QString ParametersError;
int ThirdFlag = 0, ThirdSector = 0, ThirdKeyType = 96;
QByteArray ThirdKey(6, char(0xFF));

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Parameters)
};
} // namespace

QString HostPortKey()
{
    // With PostgreSQL every computer keeps its own HostPort row under its name; otherwise all
    // share the row named Local.
    return MYDATA->IsPostgres() ? MYDATA->ComputerName() : QStringLiteral("Local");
}

int DefaultReaderPort()
{
    // The reader defaults depend only on the build's EditionCode: 2 gives port 1 and type 2001,
    // and any other value gives port 0 and type 1001.
    return Build::EditionCode == 2 ? 1 : 0;
}
int DefaultReaderType()
{
    return Build::EditionCode == 2 ? 2001 : 1001;
}

QString DefaultCardKeyText()
{
    return QString(12, QLatin1Char('F'));
}

QString NewCardKeyText()
{
    return QString::fromLatin1(CardKeys::randomInstallationKey().toHex().toUpper());
}

QString DefaultRoleRights(int priv)
{
    // A 255-character string of 0s and 1s, with position i at index i-1. Example: priv 1 sets
    // positions 20 to 49, thirty ones; priv 0 sets 32 to 36 and 41 to 49, fourteen ones; priv 2
    // sets all of them; any other priv gets all zeros.
    QString s(255, QLatin1Char('0'));
    auto set = [&s](int from, int to) {
        for (int i = from; i <= to; ++i)
            s[i - 1] = QLatin1Char('1');
    };
    if (priv == 2)
        set(1, 255);
    else if (priv == 1)
        set(20, 49);
    else if (priv == 0) {
        set(32, 36);
        set(41, 49);
    }
    return s;
}

void PushEncoderSettings(bool withHotelId)
{
    // Sends the card settings to the encoder in a fixed order: hotel and group ids only when
    // asked, then reader, sections, initial key, previous key, secret and third-sector data. The
    // last argument of SetCardSecret is true while cards without a code are still accepted.
    Encoder& enc = TheEncoder();
    if (withHotelId)
        enc.SetHotelId(HotelId, GroupId);
    enc.SetReaderType(ReaderPort, ReaderType);
    enc.SetKeySection(CardSection1, CardSection2, CardSection3);
    enc.SetInitKey(Build::MifareFlag, KeyFlag, CardKey);
    enc.SetPreviousKey(PreviousCardKey);
    enc.SetCardSecret(CardSecret, PreviousCardRoot, !AuthenticatedCardsOnly);
    enc.SetThirdData(ThirdFlag, ThirdSector, ThirdKeyType, ThirdKey);
}

QString NewCardSecretText()
{
    return QString::fromLatin1(CardKeys::randomSecret().toHex().toUpper());
}

QString ParametersErrorText()
{
    // An empty ParametersError means the load failed on a query, so the query's error text is
    // shown.
    return ParametersError.isEmpty() ? QueryErrorText() : ParametersError;
}

bool LoadParameters()
{
    TMYDATA* db = MYDATA;
    ParametersError.clear();
    // SysPara and LockPara stay open in QPARA and q_lockpara, and their current rows are read
    // below.
    if (db->OpenQuery(db->QPARA, QStringLiteral("SELECT * FROM SysPara")) < 0)
        return false;
    if (db->OpenQuery(db->q_lockpara, QStringLiteral("SELECT * FROM LockPara")) < 0)
        return false;

    const QString host = HostPortKey();
    const int rows = db->OpenTmp(QStringLiteral("SELECT * FROM HostPort WHERE HOSTNAME=?"), {host});
    if (rows < 0)
        return false;
    // A computer with no HostPort row gets the edition defaults, and a row is inserted so that the
    // next load finds them.
    if (rows > 0) {
        ReaderPort = db->QTMP.toInt(QStringLiteral("PORT"));
        ReaderType = db->QTMP.toInt(QStringLiteral("READERTYPE"));
    } else {
        ReaderPort = DefaultReaderPort();
        ReaderType = DefaultReaderType();
        db->ExecSql(QStringLiteral("INSERT INTO HostPort (HOSTNAME,PORT,READERTYPE) VALUES (?,?,?)"),
                    {host, ReaderPort, ReaderType});
    }
    db->QTMP.close();

    const Dataset& p = db->QPARA;
    const Dataset& l = db->q_lockpara;
    HotelName = p.str(QStringLiteral("HOTELNAME"));
    CheckOutTime = p.dateTime(QStringLiteral("CHECKOUTTIME"));
    DefaultDays = p.toInt(QStringLiteral("DEFAULTDAYS"));
    NetPort = p.toInt(QStringLiteral("NETPORT"));
    RecordCards = p.toInt(QStringLiteral("RECORDCARDS"));
    KeyRecords = p.toInt(QStringLiteral("KEYRECORDS"));
    // These flags count as set only when the stored value is exactly 1. LiftFlag is kept as
    // stored, and for AUTOERASE any non-zero value means on.
    AddKeyFlag = p.toInt(QStringLiteral("ADDKEYFLAG")) == 1;
    DoubleKeyFlag = p.toInt(QStringLiteral("DOUBLEKEYFLAG")) == 1;
    DoorFlag = p.toInt(QStringLiteral("DOORFLAG")) == 1 ? 1 : 0;
    LiftFlag = p.toInt(QStringLiteral("LIFTFLAG"));
    ParkFlag = p.toInt(QStringLiteral("PARKFLAG")) == 1 ? 1 : 0;
    AutoEraseEnabled = p.toInt(QStringLiteral("AUTOERASE")) != 0;
    // Example: a stored 0 gives 1 guest room and a stored 20 gives 14.
    GuestRooms = qBound(1, p.toInt(QStringLiteral("GUESTROOMS")), 14);
    const QString ex = p.str(QStringLiteral("PARAMETEREX"));
    // The first two characters of PARAMETEREX are separate switches; a shorter string leaves the
    // missing ones off.
    InputHolderRequired = ex.mid(0, 1) == QLatin1String("1");
    InputIdNoRequired = ex.mid(1, 1) == QLatin1String("1");
    HotelId = quint32(p.toLongLong(QStringLiteral("HOTELID")));
    GroupId = quint32(p.toLongLong(QStringLiteral("GROUPID")));
    ThirdFlag = p.toInt(QStringLiteral("ThirdFlag"));
    ThirdSector = p.toInt(QStringLiteral("ThirdSector"));
    ThirdKeyType = p.toInt(QStringLiteral("ThirdKeyType"));
    ThirdKey = KeyBytesFromHex(p.str(QStringLiteral("ThirdKey")));

    CardSection1 = l.toInt(QStringLiteral("CARDSECTION1"));
    CardSection2 = l.toInt(QStringLiteral("CARDSECTION2"));
    CardSection3 = l.toInt(QStringLiteral("CARDSECTION3"));
    KeyFlag = l.toInt(QStringLiteral("KEYFLAG"));
    // Only 96 and 97 are accepted; any other value becomes 96.
    if (KeyFlag != 96 && KeyFlag != 97)
        KeyFlag = 96;
    bool complete = false;
    // An empty or garbled key is no key: nothing falls back to the factory key.
    CardKey = KeyBytesFromHex(l.str(QStringLiteral("KEYSTR")), &complete);
    // On this return the fields read above stay loaded, CardKey is empty, and the encoder is not
    // updated.
    if (!complete) {
        CardKey.clear();
        ParametersError =
            Text::tr("卡片参数中的初始密码 (LockPara.KEYSTR) 为空或不是12位十六进制数，无法读写卡片。"
                     "请从备份恢复数据库，或联系供应商。");
        return false;
    }
    const QDateTime now = Clock::now();
    PreviousKeyDays = l.toInt(QStringLiteral("OLDKEYDAYS"));
    // Example: OLDKEYDAYS of 0 or 400 falls back to DefaultPreviousKeyDays, while 30 stays 30.
    if (PreviousKeyDays < 1 || PreviousKeyDays > 365)
        PreviousKeyDays = DefaultPreviousKeyDays;
    PreviousCardKey = KeyBytesFromHex(l.str(QStringLiteral("OLDKEYSTR")), &complete);
    PreviousCardKeyEnd = l.dateTime(QStringLiteral("OLDKEYSTREND"));
    // A previous key with no valid end date stays in use; one whose end is now or already past is
    // dropped.
    if (!complete || (PreviousCardKeyEnd.isValid() && PreviousCardKeyEnd <= now))
        PreviousCardKey.clear(); // none, or its time is over
    LegacyCardsEnd = l.dateTime(QStringLiteral("LEGACYEND"));
    AuthenticatedCardsOnly = l.toInt(QStringLiteral("AUTHCARDS")) == 1;
    if (!AuthenticatedCardsOnly && LegacyCardsEnd.isValid() && LegacyCardsEnd <= now) {
        // The changeover has come: the tick is stored, so that no later change of the date
        // takes cards without a code back.
        AuthenticatedCardsOnly = true;
        // A failed write is only logged. This load still accepts authenticated cards only, and the
        // next load reads the old value and repeats the changeover.
        if (!MYDATA->ExecSql(QStringLiteral("UPDATE LockPara SET AUTHCARDS=1")))
            qWarning("changeover: %s", qPrintable(MYDATA->LastProviderError()));
    }
    // No card is written or read without the secret: a damaged one stops here rather than
    // leaving the cards to a key anyone could guess.
    CardSecret = CardKeys::secretFromText(l.str(QStringLiteral("CARDSECRET")));
    if (CardSecret.isEmpty()) {
        ParametersError = Text::tr("卡片参数中的系统密钥 (LockPara.CARDSECRET) 缺失或已损坏，无法读写卡片。"
                                   "请从备份恢复数据库，或联系供应商。");
        return false;
    }
    PreviousKeyEnd = l.dateTime(QStringLiteral("OLDKEYEND"));
    PreviousCardRoot = CardKeys::rootFromText(l.str(QStringLiteral("OLDCARDROOT")));
    // Same rule as for the previous key: an invalid end date keeps the previous root, and an end
    // that has passed clears it.
    if (PreviousKeyEnd.isValid() && PreviousKeyEnd <= now)
        PreviousCardRoot.clear(); // its time is over: cards under it count as foreign

    // Reached only when both the key and the secret were read.
    PushEncoderSettings();
    return true;
}

// ---------------------------------------------------------------- default rows

namespace {

int countRows(const QString& table, bool* ok)
{
    bool ran = false;
    const QVariant v =
        MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) AS RECCOUNT FROM %1").arg(table), {}, &ran);
    *ok = ran;
    return v.toInt();
}

bool failCount()
{
    // Hides the wait message, shows the query error and returns false, which EnsureDefaultRows
    // returns in turn.
    Feedback::hideWait();
    Feedback::error(QueryErrorText());
    return false;
}

// Runs the statements as one unit; a failure rolls back and start-up goes on.
void insertGroup(const QList<QPair<QString, SqlArgs>>& statements)
{
    if (!MYDATA->ExecBatch(statements))
        qWarning("default rows: %s", qPrintable(MYDATA->LastProviderError()));
}

quint32 randomIdentity()
{
    // bounded returns 0 to 0xFFFE, so identities fall in 1 to 65535 and are never 0.
    return 1 + QRandomGenerator::system()->bounded(0xFFFFu);
}

} // namespace

bool EnsureDefaultRows()
{
    TMYDATA* db = MYDATA;
    const QDate base(2000, 1, 1);

    // 1. SysPara
    if (!db->QPARA.isOpen() && db->OpenQuery(db->QPARA, QStringLiteral("SELECT * FROM SysPara")) < 0) {
        Feedback::hideWait();
        return false;
    }
    // Only an empty SysPara gets the first row, and Version gets its row only when it is empty and
    // the count ran. Day start at 4:00 and checkout at 12:00 are stored as times on the fixed base
    // date.
    if (db->QPARA.recordCount() == 0) {
        for (int type = 1; type <= 16; ++type)
            GetCardCode(type);
        bool ok = false;
        if (countRows(QStringLiteral("Version"), &ok) == 0 && ok)
            db->ExecSql(QStringLiteral("INSERT INTO Version (DBVER) VALUES (?)"), {Build::SchemaVersion});
        // The installation identity is drawn once, so two installations never accept
        // each other's cards.
        db->ExecSql(
            QStringLiteral("INSERT INTO SysPara (SOFTVER,DEFAULTDAYS,NETPORT,DAYSTARTTIME,CHECKOUTTIME,"
                           "DOUBLEKEYFLAG,AUTOERASE,ROOMSTATUSFLAG,GUESTROOMS,GUESTFORM,HOTELID,GROUPID) "
                           "VALUES (2098,1,10001,?,?,1,1,0,8,0,?,?)"),
            {QDateTime(base, QTime(4, 0)), QDateTime(base, QTime(12, 0)), randomIdentity(),
             randomIdentity()});
        db->OpenQuery(db->QPARA, QString());
    }

    // 2. LockPara
    bool ok = false;
    // Each table below is filled only when it is empty; when its count fails, start-up stops with
    // the error.
    int n = countRows(QStringLiteral("LockPara"), &ok);
    if (!ok)
        return failCount();
    // A new LockPara gets a random installation key and secret, SECRETTIME set to now, the default
    // previous-key days, card sections 9, 11 and 12, and KEYFLAG 96, the same as the globals'
    // start values.
    if (n == 0) {
        Feedback::showWait(Text::tr("正在生成系统参数，请稍侯..."));
        // The third card sector gets the same 12 that the upgrade gives older databases:
        // without it the encoder has no sector for the last part of the card record.
        db->ExecSql(
            QStringLiteral(
                "INSERT INTO LockPara (ZXKFLAG,HYKFLAG,ZZKFLAG,SJKFLAG,HANDLERECORD,QJKZXZKK,"
                "LCKZXZKK,BMKZXZKK,LOCKTIMEOUT,READTIME,MOTORTIME,NOSOUND,ECUTIMEOUT,ZKK,LCK,QJK,KRK,"
                "CARDSECTION1,CARDSECTION2,CARDSECTION3,KEYFLAG,KEYSTR,ZKKRECORD,LCKRECORD,QJKRECORD,"
                "BMKRECORD,ZYKRECORD,KRKRECORD,AUTHCARDS,CARDSECRET,SECRETTIME,OLDKEYDAYS) VALUES "
                "(1,1,1,?,0,0,0,0,5,0,0,"
                "0,0,1,1,1,3,9,11,12,96,?,0,0,0,0,0,0,1,?,?,?)"),
            {Build::MifareFlag, NewCardKeyText(), NewCardSecretText(), Clock::now(), DefaultPreviousKeyDays});
    } else {
        if (db->OpenQuery(db->q_lockpara, QStringLiteral("SELECT * FROM LockPara")) < 0)
            return failCount();
        // An existing LockPara is brought up to date. SJKFLAG is set to this build's MifareFlag,
        // and then a missing secret, changeover date and previous-key end are filled in.
        if (db->q_lockpara.toInt(QStringLiteral("SJKFLAG")) != Build::MifareFlag)
            db->ExecSql(QStringLiteral("UPDATE LockPara SET SJKFLAG=?"), {Build::MifareFlag});
        const bool noSecret = db->q_lockpara.str(QStringLiteral("CARDSECRET")).trimmed().isEmpty();
        const int storedDays = db->q_lockpara.toInt(QStringLiteral("OLDKEYDAYS"));
        // The same 1 to 365 rule that LoadParameters applies, read here before the row is closed.
        const int days = storedDays > 0 && storedDays <= 365 ? storedDays : DefaultPreviousKeyDays;
        db->q_lockpara.close();
        // A database from before the secret draws it now. The cards written so far carry keys
        // derived from the installation key: it becomes the previous root for PreviousKeyDays
        // days, so they open until re-issued. The guard keeps a second station
        // upgrading at the same moment from drawing another.
        if (noSecret)
            db->ExecSql(QStringLiteral("UPDATE LockPara SET CARDSECRET=?,SECRETTIME=?,OLDCARDROOT=KEYSTR,"
                                       "OLDKEYEND=? WHERE CARDSECRET IS NULL OR CARDSECRET=''"),
                        {NewCardSecretText(), Clock::now(), Clock::now().addDays(days)});
        // A database upgraded while it still takes cards of the first layout gets its
        // changeover, and a previous key without an end gets one, from the upgrade on.
        db->ExecSql(QStringLiteral("UPDATE LockPara SET LEGACYEND=? WHERE LEGACYEND IS NULL AND "
                                   "(AUTHCARDS IS NULL OR AUTHCARDS<>1)"),
                    {Clock::now().addDays(LegacyChangeoverDays)});
        // OLDKEYSTREND is set only for a stored previous key that has no end, to now plus the
        // previous-key days.
        db->ExecSql(QStringLiteral("UPDATE LockPara SET OLDKEYSTREND=? WHERE OLDKEYSTREND IS NULL AND "
                                   "OLDKEYSTR IS NOT NULL AND OLDKEYSTR<>''"),
                    {Clock::now().addDays(days)});
    }

    // 3. CardRight
    n = countRows(QStringLiteral("CardRight"), &ok);
    if (!ok)
        return failCount();
    if (n == 0) {
        Feedback::showWait(Text::tr("正在生成系统参数，请稍侯..."));
        const QString ins =
            QStringLiteral("INSERT INTO CardRight (CARDTYPE,UNLOCKFLAG,NOFLAG,LIFTFLAG) VALUES (?,?,?,?)");
        // Seven card types get their default rights in one unit; the unlock flag for type 9 comes
        // from the build.
        insertGroup({{ins, {4, 1, 0, 7}},
                     {ins, {18, 0, 0, 7}},
                     {ins, {7, 0, 0, 7}},
                     {ins, {5, 0, 0, 7}},
                     {ins, {6, 0, 0, 7}},
                     {ins, {8, 0, 0, 7}},
                     {ins, {9, Build::GuestUnlockFlag, 0, 5}}});
    }

    // 4. USERPRIV
    n = countRows(QStringLiteral("USERPRIV"), &ok);
    if (!ok)
        return failCount();
    if (n == 0) {
        Feedback::showWait(Text::tr("正在生成角色数据，请稍侯..."));
        const QString ins = QStringLiteral("INSERT INTO USERPRIV (PRIV,PARAMETER) VALUES (?,?)");
        // One rights string for each role level 2, 1 and 0, built by DefaultRoleRights.
        insertGroup({{ins, {2, DefaultRoleRights(2)}},
                     {ins, {1, DefaultRoleRights(1)}},
                     {ins, {0, DefaultRoleRights(0)}}});
    }

    // 5. USERS and their card-type rights
    n = countRows(QStringLiteral("USERS"), &ok);
    if (!ok)
        return failCount();
    if (n == 0) {
        Feedback::showWait(Text::tr("正在生成用户数据，请稍侯..."));
        const QString desc = Text::tr("Default Administrator");
        const QString initial = LocalSettings::InitialAdminPassword();
        const QString ins = QStringLiteral(
            "INSERT INTO USERS (USERNAME,FULLNAME,USERDESC,PASSWORD,USERPRIV,USERFLAG) VALUES (?,?,?,?,2,0)");
        // The system user exists only when MifareFlag is 1 and is written on its own, while Admin
        // goes through insertGroup. Both get the encoded initial password from the local settings.
        if (Build::MifareFlag == 1)
            db->ExecSql(ins,
                        {QStringLiteral("system"), QStringLiteral("system"), desc, EncodePassword(initial)});
        insertGroup(
            {{ins,
              {QStringLiteral("Admin"), QStringLiteral("Administrator"), desc, EncodePassword(initial)}}});
        // Every card type, 1 to 18: reference, lift and department cards included.
        const QString acc =
            QStringLiteral("INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES (?,?,15)");
        // Example: with MifareFlag 1 this makes 36 rows, 18 types for each of Admin and system;
        // otherwise it makes 18 rows for Admin.
        QList<QPair<QString, SqlArgs>> rights;
        for (int type = 1; type <= 18; ++type) {
            rights.append({acc, {QStringLiteral("Admin"), type}});
            if (Build::MifareFlag == 1)
                rights.append({acc, {QStringLiteral("system"), type}});
        }
        insertGroup(rights);
    }

    // 6. Reference, lift and department cards came after the upgrade ladder's rights: an
    // upgraded database's administrators get them once, like a new database's. Rows that
    // exist (whatever their mark) stay as they are.
    const QStringList admins = Build::MifareFlag == 1
                                   ? QStringList{QStringLiteral("Admin"), QStringLiteral("system")}
                                   : QStringList{QStringLiteral("Admin")};
    // Runs on every start. An administrator missing from USERS is skipped, and a type is added
    // only when the count ran and found no row for it.
    for (const QString& admin : admins) {
        const QVariant user =
            db->Scalar(QStringLiteral("SELECT USERNAME FROM USERS WHERE USERNAME=?"), {admin}, &ok);
        if (!ok || user.isNull())
            continue;
        for (int type = 16; type <= 18; ++type) { // reference, lift, department
            const int has =
                db->Scalar(QStringLiteral("SELECT COUNT(*) FROM UserAccessCard WHERE USERNAME=? AND "
                                          "CARDTYPE=?"),
                           {user, type}, &ok)
                    .toInt();
            if (ok && has == 0 &&
                !db->ExecSql(QStringLiteral(
                                 "INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES (?,?,15)"),
                             {user, type}))
                qWarning("default rows: %s", qPrintable(db->LastProviderError()));
        }
    }

    // Clears any wait message that the steps above showed.
    Feedback::hideWait();
    return true;
}
