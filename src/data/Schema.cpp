/*
 * Describes every table, column, index and view of the program's schema in one in-code catalogue,
 * and turns it into SQL for PostgreSQL and for the embedded back end. Each item is tagged with the
 * schema version that added or replaced it. CreateStatements and CreateAll build a fresh database
 * at a given version, and InitSqlText writes the same statements as a GO-separated script for
 * PgSetup. LadderStep gives the statements that raise an older database one version at a time;
 * UpgradeSchema runs that ladder at start-up from the Version row, then makes sure the tables and
 * indexes later code expects are there. TextWidth and FitText use the same catalogue to cut texts
 * to a column's width.
 */
#include "data/Schema.h"

#include "common/Feedback.h"
#include "data/Database.h"

#include <QCoreApplication>

namespace {

// Column kinds: I integer, S smallint, T text(n), C case-insensitive text(n) for names and
// codes, D date-time, B yes/no (small integer compared with 0 and 1), M money.
struct Column
{
    // Created lower-cased on PostgreSQL (see columnDef) and as written on the embedded back end.
    const char* name;
    char kind;
    // On PostgreSQL only 'T' turns it into a VARCHAR length. TextWidth reports it for 'T' and 'C'.
    int size;               // text length
    // createTable leaves out a column whose since is above the version being built; the matching
    // LadderStep adds it to older databases.
    int since;              // schema version that added the column (0 = always there)
    // Appended word for word after the type on both back ends.
    const char* extra = ""; // e.g. "NOT NULL DEFAULT 0"
};

struct Table
{
    const char* name;
    QList<Column> columns;
    // First version that has the table; 0 means every version has it.
    int since = 0;
    QStringList constraints; // table constraints, same text on both back ends
    // A leading "116:" keeps the index out of builds below version 116. The part after the name is
    // the SQL column list, parentheses included.
    QStringList indexes;     // "[since:][UNIQUE ]name (cols)"
    int until = 0;           // schema version that replaced the table (0 = still there)
};

// A table exists over the half-open range [since, until): RecordDetail, with until 116, is built
// for version 115 but not for 116.
bool exists(const Table& t, int version)
{
    return t.since <= version && (t.until == 0 || version < t.until);
}

// A view, created after the tables and their indexes.
struct View
{
    const char* name;
    int since;
    const char* select;
};

// Built anew on every call. Callers that take pointers into it keep their own copy alive while
// they use them.
QList<Table> catalogue()
{
    QList<Table> t;
    // ---- system and configuration
    t << Table{"Version", {{"DBVER", 'I', 0, 0}}};
    t << Table{"SysPara",
               {{"HOTELNAME", 'T', 64, 0},     {"CHECKOUTTIME", 'D', 0, 0},      {"DAYSTARTTIME", 'D', 0, 0},
                {"DEFAULTDAYS", 'S', 0, 0},    {"DEFAULTISSUETYPE", 'S', 0, 0},  {"NETPORT", 'I', 0, 0},
                {"USERLOCKOUT", 'S', 0, 0},    {"PASSWORDLENGTH", 'S', 0, 0},    {"CARDDAYS", 'S', 0, 0},
                {"LOGINLOGDAYS", 'S', 0, 0},   {"QUERYLOGINLOGDAYS", 'S', 0, 0}, {"RECORDCARDS", 'S', 0, 0},
                {"KEYRECORDS", 'S', 0, 104},   {"PARAMETEREX", 'T', 64, 0},      {"ADDKEYFLAG", 'B', 0, 0},
                {"DOUBLEKEYFLAG", 'B', 0, 0},  {"GROUPCARDFLAG", 'B', 0, 0},     {"AUTOERASE", 'B', 0, 0},
                {"ROOMSTATUSFLAG", 'B', 0, 0}, {"GUESTROOMS", 'I', 0, 0},        {"GUESTFORM", 'I', 0, 0},
                {"SOFTVER", 'I', 0, 0},        {"HOTELID", 'I', 0, 0},           {"GROUPID", 'I', 0, 0},
                {"DoorFlag", 'S', 0, 106},     {"LiftFlag", 'S', 0, 106},        {"ParkFlag", 'S', 0, 107},
                {"XSTime", 'S', 0, 110},       {"FSTime", 'S', 0, 110},          {"XSFlag", 'S', 0, 110},
                {"FSFlag", 'S', 0, 110},       {"SwitchFlag", 'S', 0, 110},      {"HotelFlag", 'S', 0, 112},
                {"ThirdFlag", 'S', 0, 115},    {"ThirdSector", 'S', 0, 115},     {"ThirdKey", 'T', 12, 115},
                {"ThirdKeyType", 'S', 0, 115}}};
    t << Table{"LockPara", {{"ZXKFLAG", 'S', 0, 0},       {"HYKFLAG", 'S', 0, 0},
                            {"ZZKFLAG", 'S', 0, 0},       {"SJKFLAG", 'S', 0, 0},
                            {"HANDLERECORD", 'S', 0, 0},  {"QJKZXZKK", 'S', 0, 0},
                            {"LCKZXZKK", 'S', 0, 0},      {"BMKZXZKK", 'S', 0, 0},
                            {"LOCKTIMEOUT", 'S', 0, 0},   {"READTIME", 'S', 0, 0},
                            {"MOTORTIME", 'S', 0, 0},     {"NOSOUND", 'S', 0, 0},
                            {"ECUTIMEOUT", 'S', 0, 0},    {"ZKK", 'S', 0, 0},
                            {"LCK", 'S', 0, 0},           {"QJK", 'S', 0, 0},
                            {"KRK", 'S', 0, 0},           {"CARDSECTION1", 'S', 0, 0},
                            {"CARDSECTION2", 'S', 0, 0},  {"CARDSECTION3", 'S', 0, 103},
                            {"KEYFLAG", 'S', 0, 0},       {"KEYSTR", 'T', 12, 0},
                            {"ZKKRECORD", 'S', 0, 0},     {"LCKRECORD", 'S', 0, 0},
                            {"QJKRECORD", 'S', 0, 0},     {"BMKRECORD", 'S', 0, 0},
                            {"ZYKRECORD", 'S', 0, 0},     {"KRKRECORD", 'S', 0, 105},
                            {"OLDKEYSTR", 'T', 12, 117},  {"AUTHCARDS", 'S', 0, 117},
                            {"CARDSECRET", 'T', 64, 118}, {"OLDCARDROOT", 'T', 64, 118},
                            {"OLDKEYEND", 'D', 0, 118},   {"SECRETTIME", 'D', 0, 118},
                            {"LEGACYEND", 'D', 0, 119},   {"OLDKEYDAYS", 'S', 0, 119},
                            {"OLDKEYSTREND", 'D', 0, 119}}};
    t << Table{"HostPort",
               {{"HOSTNAME", 'C', 64, 0}, {"PORT", 'I', 0, 0}, {"READERTYPE", 'I', 0, 0}},
               0,
               {},
               {"UNIQUE IX_HostPort (HOSTNAME)"}};
    t << Table{"MAXNUM",
               {{"VALUENAME", 'C', 32, 0}, {"INTVALUE", 'I', 0, 0}},
               0,
               {},
               {"UNIQUE IX_MAXNUM (VALUENAME)"}};
    t << Table{"SN",
               {{"SNID", 'I', 0, 0}, {"SNDATE", 'T', 10, 0}, {"MAXNUMBER", 'I', 0, 0}},
               0,
               {},
               {"IX_SN (SNID)"}};
    t << Table{"CardCode",
               {{"CARDTYPE", 'S', 0, 0}, {"KEYCODE", 'I', 0, 0}},
               0,
               {},
               {"UNIQUE IX_CardCode (CARDTYPE)"}};
    t << Table{
        "CardRight",
        {{"CARDTYPE", 'S', 0, 0}, {"UNLOCKFLAG", 'S', 0, 0}, {"NOFLAG", 'S', 0, 0}, {"LIFTFLAG", 'S', 0, 0}},
        0,
        {},
        {"UNIQUE IX_CardRight (CARDTYPE)"}};
    t << Table{"USERS",
               {{"USERNAME", 'C', 16, 0},
                {"FULLNAME", 'C', 16, 0},
                {"USERDESC", 'T', 64, 0},
                {"PASSWORD", 'T', 128, 0},
                {"USERPRIV", 'I', 0, 0},
                {"USERFLAG", 'I', 0, 0},
                {"LANGID", 'I', 0, 0}},
               0,
               {},
               {"UNIQUE IX_USERS (USERNAME)"}};
    t << Table{"USERPRIV",
               {{"PRIV", 'I', 0, 0},
                {"GROUPNAME", 'C', 30, 0},
                {"GROUPDESC", 'T', 64, 0},
                {"PARAMETER", 'T', 255, 0}},
               0,
               {},
               {"UNIQUE IX_USERPRIV (PRIV)"}};
    t << Table{"UserAccessCard",
               {{"USERNAME", 'C', 16, 0}, {"CARDTYPE", 'S', 0, 0}, {"ACCESSMARK", 'I', 0, 0}},
               0,
               {},
               {"IX_UserAccessCard (USERNAME,CARDTYPE)"}};
    t << Table{"USERLOGIN",
               {{"JOBID", 'I', 0, 0},
                {"USERNAME", 'C', 16, 0},
                {"FULLNAME", 'C', 16, 0},
                {"HOSTNAME", 'T', 64, 0},
                {"WINUSER", 'T', 64, 0},
                {"INTIME", 'D', 0, 0},
                {"OUTTIME", 'D', 0, 0},
                {"LOGINFLAG", 'I', 0, 0}},
               0,
               {},
               {"IX_USERLOGIN (JOBID)", "IX_USERLOGIN_INTIME (INTIME)"}};
    t << Table{
        "UserProFile",
        {{"USERNAME", 'C', 16, 0}, {"FORMNAME", 'C', 64, 0}, {"ITEM", 'I', 0, 0}, {"INTVALUE", 'I', 0, 0}},
        0,
        {},
        {"IX_UserProFile (USERNAME,FORMNAME)"}};
    // ---- property
    t << Table{"Floor",
               {{"FLOORID", 'S', 0, 0}, {"CODE", 'C', 4, 0}, {"NAME", 'C', 30, 0}, {"FLOOR", 'S', 0, 0}},
               0,
               {},
               {"UNIQUE IX_Floor (FLOORID)"}};
    t << Table{"RoomType",
               {{"TYPEID", 'S', 0, 0},
                {"CODE", 'C', 4, 0},
                {"NAME", 'C', 30, 0},
                {"BEDS", 'S', 0, 0},
                {"RoomPrice", 'M', 0, 111}},
               0,
               {},
               {"UNIQUE IX_RoomType (TYPEID)"}};
    t << Table{"Department",
               {{"ZONEID", 'S', 0, 0}, {"CODE", 'C', 4, 0}, {"NAME", 'C', 30, 0}},
               0,
               {},
               {"UNIQUE IX_Department (ZONEID)"}};
    // LOCKID and LOCKNO are each unique through the indexes below, and PARENT is 0 unless set.
    t << Table{"Room",
               {{"LOCKID", 'I', 0, 0, "NOT NULL"},
                {"LOCKNO", 'C', 6, 0, "NOT NULL"},
                {"LOCKNAME", 'C', 10, 0},
                {"PARENT", 'I', 0, 0, "NOT NULL DEFAULT 0"},
                {"ROOMTYPE", 'S', 0, 0},
                {"LOCKCARD", 'S', 0, 0},
                {"FLOOR", 'S', 0, 0},
                {"DEPARTMENT", 'S', 0, 0},
                {"STATUS", 'S', 0, 0},
                {"LOCKFLAG", 'B', 0, 0},
                {"AUTOOPENTIME", 'I', 0, 0},
                {"OPENTIME", 'I', 0, 0},
                {"DISABLETIME", 'I', 0, 0},
                {"FIREFLAG", 'S', 0, 0},
                {"DETECTFLAG", 'S', 0, 0},
                {"LOCKKIND", 'S', 0, 0},
                {"PMSNO", 'C', 6, 0}},
               0,
               {},
               {"UNIQUE IX_Room_LOCKNO (LOCKNO)", "UNIQUE IX_Room_LOCKID (LOCKID)", "IX_Room_PARENT (PARENT)",
                "IX_Room_FLOOR (FLOOR)"}};
    // Both zone tables share one layout; only the table name and the index name built from it
    // differ.
    for (const char* zone : {"FloorZone", "MaidZone"})
        t << Table{zone,
                   {{"ZONEID", 'S', 0, 0}, {"CODE", 'C', 4, 0}, {"NAME", 'C', 30, 0}},
                   0,
                   {},
                   {QStringLiteral("UNIQUE IX_%1 (ZONEID)").arg(QLatin1String(zone))}};
    for (const char* zone : {"FloorZoneFloor", "MaidZoneFloor"})
        t << Table{zone,
                   {{"ZONEID", 'S', 0, 0}, {"FLOORID", 'S', 0, 0}},
                   0,
                   {},
                   {QStringLiteral("IX_%1 (ZONEID,FLOORID)").arg(QLatin1String(zone))}};
    t << Table{"CommonDoor",
               {{"DOORID", 'S', 0, 0},
                {"CODE", 'C', 4, 0},
                {"NAME", 'C', 30, 0},
                {"FLOORID", 'S', 0, 0},
                {"DOORS", 'S', 0, 0},
                {"BYTEID", 'S', 0, 0},
                {"BITID", 'S', 0, 0},
                {"DEFAULTFLAG", 'S', 0, 0},
                {"GUESTDISABLE", 'S', 0, 0},
                {"BYTEVALUE", 'S', 0, 0},
                {"LOCKCARD", 'S', 0, 0},
                {"AUTOOPENTIME", 'I', 0, 0},
                {"OPENTIME", 'I', 0, 0},
                {"DISABLETIME", 'I', 0, 0},
                {"FIREFLAG", 'S', 0, 0},
                {"DETECTFLAG", 'S', 0, 0}},
               0,
               {},
               {"UNIQUE IX_CommonDoor (DOORID)", "116:IX_CommonDoor_BIT (BYTEID,BITID)"}};
    t << Table{"CommonDoorZone",
               {{"CODE", 'C', 4, 0}, {"NAME", 'C', 30, 0}},
               0,
               {},
               {"UNIQUE IX_CommonDoorZone (CODE)"}};
    t << Table{"CommonDoorZoneDoor",
               {{"CODE", 'C', 4, 0}, {"DOORID", 'S', 0, 0}},
               0,
               {},
               {"IX_CommonDoorZoneDoor (CODE)"}};
    t << Table{"Lift",
               {{"LIFTID", 'S', 0, 0},
                {"CODE", 'C', 4, 0},
                {"NAME", 'C', 30, 0},
                {"LIFTTYPE", 'S', 0, 0},
                {"StartPort", 'S', 0, 108},
                {"AUTOOPENTIME", 'I', 0, 0},
                {"OPENTIME", 'I', 0, 0},
                {"DISABLETIME", 'I', 0, 0},
                {"FIREFLAG", 'S', 0, 0}},
               0,
               {},
               {"UNIQUE IX_Lift (LIFTID)"}};
    t << Table{"LiftFloor",
               {{"PORT", 'S', 0, 0},
                {"FLOOR", 'S', 0, 0},
                {"BYTEID", 'S', 0, 0},
                {"BITID", 'S', 0, 0},
                {"BYTEVALUE", 'S', 0, 0},
                {"KRKDISABLE", 'S', 0, 0},
                {"DEFAULTFLAG", 'S', 0, 101}},
               0,
               {},
               {"IX_LiftFloor (FLOOR)"}};
    t << Table{"LIFTPARA",
               {{"LIFTPORT", 'S', 0, 0},
                {"CONTROLFLOORS", 'S', 0, 0},
                {"STARTFLOOR", 'S', 0, 0},
                {"STARTPORT", 'S', 0, 0}}};
    t << Table{"LiftZone", {{"CODE", 'C', 4, 0}, {"NAME", 'C', 30, 0}}, 0, {}, {"UNIQUE IX_LiftZone (CODE)"}};
    t << Table{
        "LiftZoneFloor", {{"CODE", 'C', 4, 0}, {"FLOOR", 'S', 0, 0}}, 0, {}, {"IX_LiftZoneFloor (CODE)"}};
    t << Table{"Shift",
               {{"SHIFTID", 'S', 0, 0},
                {"CODE", 'C', 4, 0},
                {"NAME", 'C', 30, 0},
                {"MON", 'I', 0, 0},
                {"TUE", 'I', 0, 0},
                {"WED", 'I', 0, 0},
                {"THU", 'I', 0, 0},
                {"FRI", 'I', 0, 0},
                {"SAT", 'I', 0, 0},
                {"SUN", 'I', 0, 0}},
               0,
               {},
               {"UNIQUE IX_Shift (SHIFTID)"}};
    // ---- cards
    t << Table{"CardInfo",
               {{"CARDNO", 'I', 0, 0, "NOT NULL"},
                {"CARDTYPE", 'S', 0, 0},
                {"CARDKIND", 'S', 0, 0},
                {"CARDID", 'I', 0, 0},
                {"BEDNO", 'S', 0, 0},
                {"FLAG", 'I', 0, 0},
                {"GROUPNO", 'I', 0, 0},
                {"EDITFLAG", 'S', 0, 0},
                {"HOLDER", 'C', 20, 0},
                {"IDNO", 'C', 30, 0},
                {"ISSUER", 'T', 20, 0},
                {"ISSUETIME", 'D', 0, 0},
                {"MODIFIER", 'T', 20, 0},
                {"MODIFYTIME", 'D', 0, 0},
                {"ERASER", 'T', 20, 0},
                {"ERASETIME", 'D', 0, 0},
                {"STATUS", 'S', 0, 0},
                {"UNLOCKFLAG", 'S', 0, 0},
                {"NOFLAG", 'S', 0, 0},
                {"LIFTFLAG", 'S', 0, 0},
                {"ParkFlag", 'S', 0, 107},
                {"BREAKFAST", 'S', 0, 0},
                {"CLOCKFLAG", 'S', 0, 0},
                {"ZXSTATUS", 'S', 0, 0},
                {"DOORBED", 'S', 0, 0},
                {"STARTTIME", 'D', 0, 0},
                {"ENDTIME", 'D', 0, 0},
                {"LINKCARD", 'I', 0, 0},
                {"LOCKNO", 'C', 10, 0},
                {"ZONEID", 'S', 0, 0},
                {"ERASENO", 'I', 0, 0},
                {"DOORERASENO", 'I', 0, 0},
                {"KeyFlag", 'S', 0, 115}},
               0,
               {QStringLiteral("CONSTRAINT UQ_CardInfo_CARDNO UNIQUE (CARDNO)")},
               {"IX_CardInfo_TYPE (CARDTYPE,STATUS)", "IX_CardInfo_STATUS (STATUS,ERASETIME)",
                "IX_CardInfo_ENDTIME (ENDTIME)"}};
    // Each child table that carries this clause deletes its rows together with the card. Deleting
    // a CardInfo row therefore also removes its rows in CardLock, CardFloor, CardDoor, CardLift,
    // CardWriting and CardShift. CardInfo's UQ_CardInfo_CARDNO constraint is the unique target
    // these keys need, and CreateStatements builds CardInfo before them.
    const QString cascade =
        QStringLiteral("FOREIGN KEY (CARDNO) REFERENCES CardInfo (CARDNO) ON DELETE CASCADE");
    t << Table{"CardLock",
               {{"CARDNO", 'I', 0, 0}, {"LOCKID", 'I', 0, 0}},
               0,
               {cascade},
               {"IX_CardLock_CARD (CARDNO)", "IX_CardLock_LOCK (LOCKID)"}};
    t << Table{"CardFloor",
               {{"CARDNO", 'I', 0, 0}, {"FLOORID", 'S', 0, 0}},
               0,
               {cascade},
               {"IX_CardFloor_CARD (CARDNO)", "IX_CardFloor_FLOOR (FLOORID)"}};
    t << Table{"CardDoor",
               {{"CARDNO", 'I', 0, 0}, {"DOORID", 'S', 0, 0}},
               0,
               {cascade},
               {"IX_CardDoor_CARD (CARDNO)", "IX_CardDoor_DOOR (DOORID)"}};
    t << Table{
        "CardLift", {{"CARDNO", 'I', 0, 0}, {"FLOOR", 'S', 0, 0}}, 0, {cascade}, {"IX_CardLift (CARDNO)"}};
    // Card writes in progress: a row from just before the encoder writes a card until the
    // register has been brought in line with it (see data/CardWrites).
    t << Table{"CardWriting",
               {{"CARDNO", 'I', 0, 0, "NOT NULL"},
                {"OPERATION", 'S', 0, 0},
                {"WRITER", 'T', 64, 0},
                {"STARTTIME", 'D', 0, 0}},
               0,
               {cascade},
               {"UNIQUE IX_CardWriting (CARDNO)"}};
    t << Table{"CardShift",
               {{"CARDNO", 'I', 0, 0}, {"SHIFTID", 'S', 0, 0}},
               0,
               {cascade},
               {"IX_CardShift (CARDNO)"}};
    t << Table{"DELETECARD",
               {{"CARDNO", 'I', 0, 0}, {"DELETEDATE", 'D', 0, 0}},
               0,
               {},
               {"IX_DELETECARD (DELETEDATE,CARDNO)", "IX_DELETECARD_CARD (CARDNO)"}};
    t << Table{"DeleteUser", {{"DOORUSERID", 'I', 0, 0}}, 0, {}, {"IX_DeleteUser (DOORUSERID)"}};
    t << Table{"MaxCard", {{"CARDNO", 'I', 0, 0}, {"DOORUSERID", 'I', 0, 0}}};
    t << Table{
        "EraseNo",
        {{"CARDTYPE", 'I', 0, 0}, {"ZONEID", 'I', 0, 0}, {"USERID", 'I', 0, 0}, {"ERASENO", 'I', 0, 0}},
        0,
        {},
        {"UNIQUE IX_EraseNo (CARDTYPE,ZONEID,USERID)"}};
    t << Table{"Breakfast",
               {{"CARDNO", 'I', 0, 0}, {"READTIME", 'D', 0, 0}, {"CARDS", 'I', 0, 0}},
               0,
               {},
               {"IX_Breakfast (CARDNO)", "IX_Breakfast_TIME (READTIME)"}};
    // ---- lock records
    t << Table{"RecordMain",
               {{"READNO", 'I', 0, 0, "NOT NULL"},
                {"CARDORD", 'S', 0, 0},
                {"READTIME", 'D', 0, 0},
                {"LOCKTYPE", 'S', 0, 0},
                {"LOCKNO", 'C', 16, 0},
                {"FLOOR", 'S', 0, 0},
                {"DEPARTMENT", 'S', 0, 0},
                {"POWER", 'S', 0, 0},
                {"POWERPERCENT", 'S', 0, 0},
                {"LOWPOWERFLAG", 'S', 0, 0},
                {"LOCKKIND", 'S', 0, 0},
                {"LOCKID", 'I', 0, 0},
                {"BYTEID", 'I', 0, 0},
                {"BITID", 'S', 0, 0},
                {"DOORID", 'S', 0, 0},
                {"LOCKTIME", 'D', 0, 0},
                {"TIMEVALID", 'S', 0, 0},
                {"RECORDCOUNT", 'S', 0, 0},
                {"VERSTR", 'T', 15, 0},
                {"INFOSTR", 'T', 64, 0},
                {"VALID", 'S', 0, 0},
                {"READID", 'I', 0, 116},
                {"SEALED", 'S', 0, 119}},
               0,
               {QStringLiteral("CONSTRAINT UQ_RecordMain_READNO UNIQUE (READNO)")},
               {"IX_RecordMain_TIME (READTIME)", "116:IX_RecordMain_LOCKNO (LOCKNO)",
                "116:UNIQUE IX_RecordMain_READID (READID)", "IX_RecordMain_KIND (LOCKKIND)"}};
    // Opening records belonged to their read by READNO until the ring renumbered them with
    // it; now they carry the read's READID, which never changes, and the view RecordDetail
    // shows them with the read's current READNO.
    // One opening record with its holder as it was when the read was stored.
    const QList<Column> openingRecord{
        {"RECORDNO", 'S', 0, 0},  {"RECORDSTR", 'T', 16, 0}, {"FLAG", 'S', 0, 0},
        {"CARDNO", 'I', 0, 0},    {"CARDTYPE", 'S', 0, 0},   {"OPENTIME", 'D', 0, 0},
        {"VALID", 'S', 0, 0},     {"STATUS", 'S', 0, 0},     {"HOLDER", 'C', 20, 0},
        {"IDNO", 'C', 30, 0},     {"ISSUER", 'T', 20, 0},    {"ISSUETIME", 'D', 0, 0},
        {"MODIFIER", 'T', 20, 0}, {"MODIFYTIME", 'D', 0, 0}, {"ERASER", 'T', 20, 0},
        {"ERASETIME", 'D', 0, 0}};
    // Opening records as they were before version 116: until 116 keeps the table out of newer
    // builds. ON UPDATE CASCADE makes its READNO follow a renumbered read.
    t << Table{
        "RecordDetail",
        QList<Column>{{"READNO", 'I', 0, 0}} + openingRecord,
        0,
        {QStringLiteral(
            "FOREIGN KEY (READNO) REFERENCES RecordMain (READNO) ON DELETE CASCADE ON UPDATE CASCADE")},
        {"IX_RecordDetail (READNO)", "IX_RecordDetail_CARD (CARDNO)", "IX_RecordDetail_TIME (OPENTIME)"},
        116};
    // Keyed by READID instead, which RecordMain gains at 116 together with a unique index on it;
    // the foreign key needs that index.
    t << Table{"RecordDetailData",
               QList<Column>{{"READID", 'I', 0, 0, "NOT NULL"}} + openingRecord,
               116,
               {QStringLiteral("FOREIGN KEY (READID) REFERENCES RecordMain (READID) ON DELETE CASCADE")},
               {"IX_RecordDetailData (READID,RECORDNO)", "IX_RecordDetailData_CARD (CARDNO)",
                "IX_RecordDetailData_TIME (OPENTIME)",
                // The record query sorts by each of its columns through an index: the first
                // page of a million records then comes without sorting them all.
                "IX_RecordDetailData_FLAG (FLAG)", "IX_RecordDetailData_TYPE (CARDTYPE)",
                "IX_RecordDetailData_HOLDER (HOLDER)", "IX_RecordDetailData_IDNO (IDNO)",
                "IX_RecordDetailData_ISSUER (ISSUER)", "IX_RecordDetailData_ISSUED (ISSUETIME)",
                "IX_RecordDetailData_MODIFIER (MODIFIER)", "IX_RecordDetailData_MODIFIED (MODIFYTIME)"}};
    // Added at version 102. A card holds one row per READNO under the composite primary key, and
    // the card's rows are deleted with it.
    t << Table{"CardRecordMain",
               {{"CARDNO", 'I', 0, 0, "NOT NULL"},
                {"READNO", 'S', 0, 0, "NOT NULL"},
                {"READTIME", 'D', 0, 0, "NOT NULL"}},
               102,
               {QStringLiteral("PRIMARY KEY (CARDNO,READNO)"),
                QStringLiteral(
                    "CONSTRAINT FK_CardRecordMain_CardInfo FOREIGN KEY (CARDNO) REFERENCES CardInfo (CARDNO) "
                    "ON DELETE CASCADE")}};
    t << Table{"CardRecord",
               {{"CARDNO", 'I', 0, 0},
                {"READNO", 'I', 0, 0},
                {"RECORDNO", 'S', 0, 0},
                {"RECORDSTR", 'T', 16, 0},
                {"LOCKKIND", 'S', 0, 0},
                {"LOCKID", 'I', 0, 0},
                {"BYTEID", 'I', 0, 0},
                {"BITID", 'S', 0, 0},
                {"DOORID", 'S', 0, 0},
                {"FLAG", 'S', 0, 0},
                {"OPENTIME", 'D', 0, 0},
                {"VALID", 'S', 0, 0},
                {"LOCKNO", 'C', 16, 0}},
               0,
               {},
               {"IX_CardRecord (CARDNO,READNO)"}};
    // ---- bookings
    t << Table{"Booking",
               {{"SN", 'C', 15, 0},
                {"MAINROOM", 'C', 6, 0},
                {"BOOKINGTIME", 'D', 0, 0},
                {"FIRSTDATE", 'D', 0, 0},
                {"LASTDATE", 'D', 0, 0},
                {"LASTTIME", 'D', 0, 0},
                {"CUSTNAME", 'C', 30, 0},
                {"TELNO", 'T', 20, 0},
                {"MOBILE", 'T', 20, 0},
                {"BOOKINGTYPE", 'T', 20, 0},
                {"SALEFLAG", 'S', 0, 0},
                {"SALES", 'T', 30, 0},
                {"REMARKS", 'T', 50, 0},
                {"GROUPFLAG", 'S', 0, 0},
                {"BREAKFAST", 'S', 0, 0},
                {"STATUS", 'I', 0, 0}},
               0,
               {},
               {"UNIQUE IX_Booking (SN)", "IX_Booking_DATE (FIRSTDATE)"}};
    t << Table{"BookingItem",
               {{"SN", 'C', 15, 0}, {"LOCKNO", 'C', 6, 0}},
               0,
               {},
               {"IX_BookingItem (SN)", "IX_BookingItem_LOCK (LOCKNO)"}};
    return t;
}

const QList<View>& views()
{
    // Joins on READID and takes READNO from RecordMain, so an opening record always shows its
    // read's current READNO.
    static const QList<View> v{
        {"RecordDetail", 116,
         "SELECT RecordMain.READNO AS READNO,d.READID AS READID,d.RECORDNO AS RECORDNO,d.RECORDSTR AS "
         "RECORDSTR,"
         "d.FLAG AS FLAG,d.CARDNO AS CARDNO,d.CARDTYPE AS CARDTYPE,d.OPENTIME AS OPENTIME,d.VALID AS VALID,"
         "d.STATUS AS STATUS,d.HOLDER AS HOLDER,d.IDNO AS IDNO,d.ISSUER AS ISSUER,d.ISSUETIME AS ISSUETIME,"
         "d.MODIFIER AS MODIFIER,d.MODIFYTIME AS MODIFYTIME,d.ERASER AS ERASER,d.ERASETIME AS ERASETIME "
         "FROM RecordDetailData d JOIN RecordMain ON RecordMain.READID=d.READID"},
    };
    return v;
}

QString createView(const View& v)
{
    return QStringLiteral("CREATE VIEW %1 AS %2").arg(QLatin1String(v.name), QLatin1String(v.select));
}

struct IndexSpec
{
    int since = 0;
    bool unique = false;
    QString name, columns;
};
// "116:UNIQUE IX_RecordMain_READID (READID)" gives since 116, unique, name IX_RecordMain_READID
// and columns "(READID)". A text without a prefix gives since 0.
IndexSpec parseIndex(const QString& text)
{
    IndexSpec ix;
    QString rest = text;
    const int colon = rest.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        ix.since = rest.left(colon).toInt();
        rest = rest.mid(colon + 1);
    }
    ix.unique = rest.startsWith(QLatin1String("UNIQUE "));
    // Seven is the length of "UNIQUE ".
    if (ix.unique)
        rest = rest.mid(7);
    const int sp = rest.indexOf(QLatin1Char(' '));
    ix.name = rest.left(sp);
    ix.columns = rest.mid(sp + 1);
    return ix;
}

QString createIndex(const IndexSpec& ix, const char* table)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 %4")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, QLatin1String(table), ix.columns);
}

// 'C' needs the citext extension on PostgreSQL, which is why CreateAll and InitSqlText create it
// first. 'S' and 'B' share one storage on each back end, and an unknown kind falls back to
// INTEGER.
QString columnType(const Column& c, bool pg)
{
    switch (c.kind) {
    case 'I':
        return QStringLiteral("INTEGER");
    case 'S':
        return pg ? QStringLiteral("SMALLINT") : QStringLiteral("INTEGER");
    case 'T':
        return pg ? QStringLiteral("VARCHAR(%1)").arg(c.size) : QStringLiteral("TEXT");
    case 'C':
        return pg ? QStringLiteral("CITEXT") : QStringLiteral("TEXT COLLATE NOCASE");
    case 'D':
        // TIMESTAMP(0) keeps whole seconds; the embedded back end stores dates as text.
        return pg ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("TEXT");
    case 'B':
        return pg ? QStringLiteral("SMALLINT") : QStringLiteral("INTEGER");
    case 'M':
        return pg ? QStringLiteral("NUMERIC(19,4)") : QStringLiteral("NUMERIC");
    }
    return QStringLiteral("INTEGER");
}

QString columnDef(const Column& c, bool pg)
{
    QString name = QLatin1String(c.name);
    // PostgreSQL folds the unquoted names used in queries to lower case, so the columns are
    // created under the folded names.
    if (pg)
        name = name.toLower();
    QString def = name + QLatin1Char(' ') + columnType(c, pg);
    if (*c.extra)
        def += QLatin1Char(' ') + QLatin1String(c.extra);
    return def;
}

QString createTable(const Table& t, bool pg, int version)
{
    QStringList parts;
    for (const Column& c : t.columns)
        if (c.since <= version)
            parts << columnDef(c, pg);
    // Table constraints go in whatever the version being built.
    parts << t.constraints;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), parts.join(QLatin1Char(',')));
}

const Table* findTable(const QList<Table>& all, const char* name)
{
    // Exact, case-sensitive match; nullptr when the name is not in the catalogue.
    for (const Table& t : all)
        if (qstrcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

const Column* findColumn(const Table& t, const char* name)
{
    for (const Column& c : t.columns)
        if (qstrcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

// The definition comes from the catalogue, so a column added by the ladder matches the same column
// in a fresh build. The assert catches a name that is not catalogued.
QString addColumn(bool pg, const char* table, const char* column)
{
    const QList<Table> all = catalogue();
    const Table* t = findTable(all, table);
    const Column* c = t ? findColumn(*t, column) : nullptr;
    Q_ASSERT(c);
    return QStringLiteral("ALTER TABLE %1 ADD %2").arg(QLatin1String(table), columnDef(*c, pg));
}

} // namespace

void Schema::EnsureLaterTables(TMYDATA* db)
{
    const QList<Table> all = catalogue();
    // Tables that later code needs whatever version is recorded. CardWriting has since 0, and no
    // ladder step creates it, so it is made here.
    for (const char* name : {"CardWriting"}) {
        bool ok = false;
        // WHERE 1=0 returns no rows either way; ok is false only when the query fails, which is
        // taken to mean the table is missing.
        db->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1=0").arg(QLatin1String(name)), {}, &ok);
        if (ok)
            continue;
        const Table* t = findTable(all, name);
        // Created at CurrentVersion with all its indexes. The results are not checked, so a
        // failure leaves the table to the next start.
        db->ExecSql(createTable(*t, db->IsPostgres(), CurrentVersion));
        for (const QString& ix : t->indexes)
            db->ExecSql(createIndex(parseIndex(ix), t->name));
    }
}

void Schema::EnsureLaterIndexes(TMYDATA* db)
{
    // Indexes of the record tables that came after their tables: created where missing, on
    // a database that has the tables (an index changes nothing other stations rely on).
    const QList<Table> all = catalogue();
    for (const char* name : {"RecordMain", "RecordDetailData"}) {
        const Table* t = findTable(all, name);
        bool ok = false;
        db->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1=0").arg(QLatin1String(name)), {}, &ok);
        if (!t || !ok)
            continue;
        for (const QString& text : t->indexes) {
            const IndexSpec ix = parseIndex(text);
            // Only plain indexes are created here; unique ones, such as READID's, come from the
            // ladder.
            if (ix.unique)
                continue;
            db->ExecSql(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 %3")
                            .arg(ix.name, QLatin1String(t->name), ix.columns));
        }
    }
}

QStringList Schema::TableNames()
{
    QStringList names;
    // Replaced tables are left out: at the current version RecordDetail is a view, not a table.
    for (const Table& t : catalogue())
        if (t.until == 0)
            names << QLatin1String(t.name);
    return names;
}

QStringList Schema::CreateStatements(bool pg, int version)
{
    QStringList out;
    const QList<Table> all = catalogue();
    // Each table with its indexes, so a later table's foreign key finds a unique index.
    for (const Table& t : all) {
        if (!exists(t, version))
            continue;
        out << createTable(t, pg, version);
        for (const QString& text : t.indexes) {
            const IndexSpec ix = parseIndex(text);
            // Indexes tagged with a later version are skipped. The views are created only after
            // the loop, once every table they select from exists.
            if (ix.since <= version)
                out << createIndex(ix, t.name);
        }
    }
    for (const View& v : views())
        if (v.since <= version)
            out << createView(v);
    return out;
}

QString Schema::InitSqlText()
{
    QString s = QStringLiteral(
        "/* LockDesk database creation script */\nCREATE EXTENSION IF NOT EXISTS citext\nGO\n");
    for (const QString& stmt : CreateStatements(true))
        s += stmt + QStringLiteral("\nGO\n");
    s += QStringLiteral("INSERT INTO Version (DBVER) VALUES (%1)\nGO\n").arg(CurrentVersion);
    return s;
}

bool Schema::CreateAll(TMYDATA* db, int version)
{
    const bool pg = db->IsPostgres();
    // The whole build is one transaction. Any failure rolls it back, and a failing statement is
    // logged through qWarning with the back end's error.
    if (!db->BeginTrans())
        return false;
    if (pg && !db->ExecSql(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"))) {
        db->RollbackTrans();
        return false;
    }
    for (const QString& stmt : CreateStatements(pg, version)) {
        if (!db->ExecSql(stmt)) {
            const QString err = db->LastProviderError();
            db->RollbackTrans();
            qWarning("schema: %s failed: %s", qPrintable(stmt), qPrintable(err));
            return false;
        }
    }
    // The Version row is written only for a build at CurrentVersion or above. A database built at
    // an older version has no row, and UpgradeSchema then inserts CurrentVersion itself.
    if (version >= CurrentVersion &&
        !db->ExecSql(QStringLiteral("INSERT INTO Version (DBVER) VALUES (?)"), {CurrentVersion})) {
        db->RollbackTrans();
        return false;
    }
    return db->CommitTrans();
}

// Each case lists the statements that take a database from below-1 to below: new columns from the
// catalogue through addColumn, then UPDATEs that give existing rows a value. A version without a
// case, such as 114, gets an empty list. The cases are out of order here, but UpgradeSchema asks
// for them in ascending order.
QStringList Schema::LadderStep(bool pg, int below)
{
    switch (below) {
    case 101:
        return {addColumn(pg, "LiftFloor", "DEFAULTFLAG"),
                QStringLiteral("UPDATE LiftFloor SET DEFAULTFLAG=0")};
    case 102: {
        const QList<Table> all = catalogue();
        // Built at CurrentVersion, so any later columns of this table come with it.
        return {createTable(*findTable(all, "CardRecordMain"), pg, CurrentVersion)};
    }
    case 103:
        return {addColumn(pg, "LockPara", "CARDSECTION3"),
                QStringLiteral("UPDATE LockPara SET CARDSECTION3=12")};
    case 104:
        return {addColumn(pg, "SysPara", "KEYRECORDS"), QStringLiteral("UPDATE SysPara SET KEYRECORDS=10")};
    case 105:
        return {addColumn(pg, "LockPara", "KRKRECORD"), QStringLiteral("UPDATE LockPara SET KRKRECORD=0")};
    case 106:
        return {addColumn(pg, "SysPara", "DoorFlag"), addColumn(pg, "SysPara", "LiftFlag"),
                QStringLiteral("UPDATE SysPara SET DoorFlag=0,LiftFlag=0")};
    case 107:
        return {addColumn(pg, "SysPara", "ParkFlag"), addColumn(pg, "CardInfo", "ParkFlag"),
                QStringLiteral("UPDATE SysPara SET ParkFlag=0"),
                QStringLiteral("UPDATE CardInfo SET ParkFlag=0")};
    case 108:
        return {addColumn(pg, "Lift", "StartPort"), QStringLiteral("UPDATE Lift SET StartPort=0")};
    case 109:
        // A data-only step: card type 9 gets UNLOCKFLAG 1.
        return {QStringLiteral("UPDATE CardRight SET UNLOCKFLAG=1 WHERE CARDTYPE=9")};
    case 110:
        return {addColumn(pg, "SysPara", "XSTime"),
                addColumn(pg, "SysPara", "FSTime"),
                addColumn(pg, "SysPara", "XSFlag"),
                addColumn(pg, "SysPara", "FSFlag"),
                addColumn(pg, "SysPara", "SwitchFlag"),
                QStringLiteral("UPDATE SysPara SET XSTime=0"),
                QStringLiteral("UPDATE SysPara SET FSTime=0"),
                QStringLiteral("UPDATE SysPara SET XSFlag=0"),
                QStringLiteral("UPDATE SysPara SET FSFlag=0"),
                QStringLiteral("UPDATE SysPara SET SwitchFlag=0")};
    case 111:
        return {addColumn(pg, "RoomType", "RoomPrice")};
    case 112:
        return {addColumn(pg, "SysPara", "HotelFlag")};
    case 113: {
        QStringList s;
        // Gives the Admin user ACCESSMARK 15 for card types 10, 7 and 2.
        for (int type : {10, 7, 2})
            s << QStringLiteral(
                     "INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES ('Admin',%1,15)")
                     .arg(type);
        return s;
    }
    case 117:
        // The key before the last change, and whether locks want authenticated cards:
        // off for a hotel whose cards predate them, until it turns it on.
        return {addColumn(pg, "LockPara", "OLDKEYSTR"), addColumn(pg, "LockPara", "AUTHCARDS"),
                QStringLiteral("UPDATE LockPara SET AUTHCARDS=0")};
    case 118:
        // The installation secret the card keys are derived from and when it was drawn, what
        // they were derived from before (the key, for the cards written so far) and until when
        // those still count. The secret itself is drawn right after the ladder (EnsureDefaultRows) and
        // bound as a parameter, never written into a statement's text.
        return {addColumn(pg, "LockPara", "CARDSECRET"), addColumn(pg, "LockPara", "OLDCARDROOT"),
                addColumn(pg, "LockPara", "OLDKEYEND"), addColumn(pg, "LockPara", "SECRETTIME")};
    case 119:
        // The changeover after which cards of the first layout are no longer taken, how many
        // days a replaced key or secret keeps counting, and the end of the previous key. The
        // changeover and the previous key's end of an upgraded database are set right after
        // the ladder (EnsureDefaultRows), from the moment of the upgrade.
        // ... and whether a lock's read came sealed by a lock of the installation (1), was
        // stored unsealed on the operator's word (0) or predates the seal (NULL).
        return {addColumn(pg, "RecordMain", "SEALED"), addColumn(pg, "LockPara", "LEGACYEND"),
                addColumn(pg, "LockPara", "OLDKEYDAYS"), addColumn(pg, "LockPara", "OLDKEYSTREND"),
                QStringLiteral("UPDATE LockPara SET OLDKEYDAYS=30")};
    case 115:
        return {addColumn(pg, "SysPara", "ThirdFlag"), addColumn(pg, "SysPara", "ThirdSector"),
                addColumn(pg, "SysPara", "ThirdKey"), addColumn(pg, "SysPara", "ThirdKeyType"),
                addColumn(pg, "CardInfo", "KeyFlag")};
    case 116: {
        // Opening records move to RecordDetailData under the read's fixed READID; the view
        // RecordDetail keeps showing them with READNO. Runs as one transaction.
        const QList<Table> all = catalogue();
        const Table* main = findTable(all, "RecordMain");
        const Table* data = findTable(all, "RecordDetailData");
        // READID starts equal to READNO for each existing read, so copying READNO into READID
        // below attaches the old detail rows to their read.
        QStringList s{addColumn(pg, "RecordMain", "READID"),
                      QStringLiteral("UPDATE RecordMain SET READID=READNO")};
        for (const QString& text : main->indexes)
            if (parseIndex(text).since == 116)
                s << createIndex(parseIndex(text), main->name);
        s << createTable(*data, pg, CurrentVersion);
        QStringList columns;
        for (const Column& c : data->columns)
            if (qstrcmp(c.name, "READID") != 0)
                columns << QLatin1String(c.name);
        // Detail rows whose READNO has no read left in RecordMain are not copied and go with the
        // DROP that follows.
        s << QStringLiteral("INSERT INTO RecordDetailData (READID,%1) SELECT READNO,%1 FROM RecordDetail "
                            "WHERE READNO IN (SELECT READNO FROM RecordMain)")
                 .arg(columns.join(QLatin1Char(',')));
        s << QStringLiteral("DROP TABLE RecordDetail");
        for (const QString& text : data->indexes)
            s << createIndex(parseIndex(text), data->name);
        // CommonDoor's index tagged 116 is created here too. The view comes last because it takes
        // the name of the table just dropped.
        s << createIndex(parseIndex(QStringLiteral("IX_CommonDoor_BIT (BYTEID,BITID)")), "CommonDoor");
        for (const View& v : views())
            if (v.since == 116)
                s << createView(v);
        return s;
    }
    }
    return {};
}

int Schema::TextWidth(const char* table, const char* column)
{
    // Built once, on the first call.
    static const QList<Table> all = catalogue();
    const Table* t = findTable(all, table);
    if (!t)
        return 0;
    for (const Column& c : t->columns)
        if (qstricmp(c.name, column) == 0)
            return c.kind == 'T' || c.kind == 'C' ? c.size : 0;
    return 0;
}

QString Schema::FitText(const QString& text, int width)
{
    if (width <= 0)
        return text;
    // Both back ends count characters (code points), not UTF-16 units.
    int units = 0;
    // Counts width code points and keeps a surrogate pair whole: width 3 on "a😀bc" advances 1, 2
    // and 1 units and keeps "a😀b", four units.
    for (int n = 0; n < width && units < text.size(); ++n)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

bool Schema::AtomicLadderStep(int below)
{
    // Only step 116 moves data, so only it runs as one batch.
    return below == 116;
}

bool UpgradeSchema()
{
    // Lets pending events be handled before the first query.
    QCoreApplication::processEvents();
    TMYDATA* db = MYDATA;
    const int rows = db->OpenQuery(db->q_version, QStringLiteral("SELECT * FROM Version"));
    if (rows < 0) {
        Feedback::hideWait();
        Feedback::error(QueryErrorText());
        return false;
    }
    int version;
    // An empty Version table is taken to mean a database at the current version; the result of the
    // insert is not checked.
    if (rows == 0) {
        db->ExecSql(QStringLiteral("INSERT INTO Version (DBVER) VALUES (?)"), {Schema::CurrentVersion});
        version = Schema::CurrentVersion;
    } else {
        version = db->q_version.toInt(QStringLiteral("DBVER"));
    }
    db->q_version.close();
    // Runs before the version check, so databases already at the current version also get
    // CardWriting.
    Schema::EnsureLaterTables(db);
    if (version >= Schema::CurrentVersion) {
        Schema::EnsureLaterIndexes(db);
        return true;
    }
    // Every step is best-effort: a change that is already there fails and is skipped. A step
    // that moves data runs as one transaction instead; when it fails the ladder stops below
    // it, nothing of it stays, and the next start tries again.
    int reached = Schema::CurrentVersion;
    for (int below = 101; below <= Schema::CurrentVersion; ++below) {
        if (version >= below)
            continue;
        const QStringList step = Schema::LadderStep(db->IsPostgres(), below);
        if (Schema::AtomicLadderStep(below)) {
            QList<QPair<QString, SqlArgs>> batch;
            for (const QString& stmt : step)
                batch << qMakePair(stmt, SqlArgs());
            if (!db->ExecBatch(batch)) {
                Feedback::hideWait();
                Feedback::error(UpdateErrorText());
                reached = below - 1;
                break;
            }
            continue;
        }
        // Results are ignored, so a column that already exists does not stop the ladder.
        for (const QString& stmt : step)
            db->ExecSql(stmt);
    }
    // DBVER moves only forward. A database at 115 whose step 116 fails stays at 115, and the next
    // start retries from 116.
    if (reached > version)
        db->ExecSql(QStringLiteral("UPDATE Version SET DBVER=?"), {reached});
    // Upgraded databases also get the record-table indexes.
    Schema::EnsureLaterIndexes(db);
    return true;
}
