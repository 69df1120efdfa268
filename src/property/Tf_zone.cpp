/*
 * A two-page zone form: the first page edits floor zones, the second cleaning zones, and each zone
 * holds a list of floors. Register maps a page to its ZoneRegister, which holds the zone table,
 * the member table that links ZONEID to FLOORID, the captions, the query for member names, the
 * 32-floor capacity and the query that counts cards still using a zone. TZoneForm asks zone() for
 * the current page's register. Floors can be added by typing codes into addMembers or by picking
 * them in the floor chooser through chooseMembers, and both turn rows of the Floor table into
 * member entries.
 */
#include "property/Tf_zone.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Counters.h"
#include "data/Database.h"
#include "property/MemberParsers.h"
#include "property/Tf_selfloor.h"

#include <QSqlQuery>

namespace {
// Captions shared by both pages: the member grid columns, the code input label, and the add,
// remove and choose buttons.
const TMemberList::Captions FloorCaptions{
    "Tf_zone",
    {QT_TRANSLATE_NOOP("Tf_zone", "代码"), QT_TRANSLATE_NOOP("Tf_zone", "名称")},
    QT_TRANSLATE_NOOP("Tf_zone", "楼层代码"),
    QT_TRANSLATE_NOOP("Tf_zone", "添加楼层"),
    QT_TRANSLATE_NOOP("Tf_zone", "删除选中的楼层"),
    QT_TRANSLATE_NOOP("Tf_zone", "选择楼层")};

// Index 0 is floor zones and index 1 is cleaning zones, matching Register. The two entries differ
// only in their tables, captions, change message and the CARDTYPE in the delete check.
const ZoneRegister Zones[2] = {
    {"FloorZone", "ZONEID", IdKind::FloorZone, Msg::FloorZonesChanged,
     MemberTable{QStringLiteral("FloorZoneFloor"), QStringLiteral("ZONEID"), QStringLiteral("FLOORID")},
     QT_TRANSLATE_NOOP("Tf_zone", "楼层区域"), QT_TRANSLATE_NOOP("Tf_zone", "楼层"),
     "SELECT m.ZONEID,f.NAME FROM FloorZoneFloor m,Floor f WHERE m.FLOORID=f.FLOORID ORDER BY "
     "m.ZONEID,f.CODE",
     32, QT_TRANSLATE_NOOP("Tf_zone", "楼层数量超过区域容量！"), QT_TRANSLATE_NOOP("Tf_zone", "请选择楼层！"),
     QT_TRANSLATE_NOOP("Tf_zone", "区域数量达到系统容量！"),
     "SELECT COUNT(*) AS RecCount FROM CardInfo WHERE CARDTYPE=5 AND ZONEID=?"},
    {"MaidZone", "ZONEID", IdKind::MaidZone, Msg::MaidZonesChanged,
     MemberTable{QStringLiteral("MaidZoneFloor"), QStringLiteral("ZONEID"), QStringLiteral("FLOORID")},
     QT_TRANSLATE_NOOP("Tf_zone", "清洁区域"), QT_TRANSLATE_NOOP("Tf_zone", "楼层"),
     "SELECT m.ZONEID,f.NAME FROM MaidZoneFloor m,Floor f WHERE m.FLOORID=f.FLOORID ORDER BY m.ZONEID,f.CODE",
     32, QT_TRANSLATE_NOOP("Tf_zone", "楼层数量超过区域容量！"), QT_TRANSLATE_NOOP("Tf_zone", "请选择楼层！"),
     QT_TRANSLATE_NOOP("Tf_zone", "区域数量达到系统容量！"),
     "SELECT COUNT(*) AS RecCount FROM CardInfo WHERE CARDTYPE=6 AND ZONEID=?"},
};

// Expects the columns FLOORID, CODE, NAME, in that order. The key is the integer FLOORID, and code
// and name are trimmed.
TMemberList::Entry floorEntry(const QSqlQuery& q)
{
    return {q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toString().trimmed()}};
}
} // namespace

const ZoneRegister& Tf_zone::Register(int page)
{
    // Any page other than MaidZones, including a negative one, falls back to floor zones.
    return Zones[page == MaidZones ? 1 : 0];
}

Tf_zone::Tf_zone(QWidget* parent)
    : TZoneForm("Tf_zone", QT_TRANSLATE_NOOP("Tf_zone", "区域管理"), FloorCaptions, 50, false, parent)
{
    setObjectName(QStringLiteral("Tf_zone"));
    setPages({QT_TRANSLATE_NOOP("Tf_zone", "楼层区域"), QT_TRANSLATE_NOOP("Tf_zone", "清洁区域")});
}

// The entries come back ordered by floor code, whatever the order of the keys. A failed query
// shows the error and leaves out empty.
bool Tf_zone::entriesFor(const QVariantList& keys, QList<TMemberList::Entry>* out)
{
    out->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q,
                     QStringLiteral("SELECT FLOORID,CODE,NAME FROM Floor WHERE FLOORID IN (?) ORDER BY CODE"),
                     {QVariant(keys)})) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    while (q.next())
        out->append(floorEntry(q));
    return true;
}

void Tf_zone::addMembers(const QString& text)
{
    const MemberParse parse = ParseFloorCodes(text);
    // The codes are looked up one at a time. The first query error or unknown code stops the loop:
    // floors already added stay in the list, and showRefusal is not reached.
    for (const QString& code : parse.codes) {
        QSqlQuery q(MYDATA->SQLDATA());
        q.setForwardOnly(true);
        if (!MYDATA->Run(q, QStringLiteral("SELECT FLOORID,CODE,NAME FROM Floor WHERE CODE=?"), {code})) {
            MsgBox::error(QueryErrorText(), this);
            return;
        }
        if (!q.next()) {
            MsgBox::info(tr("楼层 %1 不存在！").arg(code), this);
            return;
        }
        // The entry is added as it is. Duplicates and the 32-floor capacity are left to
        // memberList()->add and the zone's own save checks.
        memberList()->add(floorEntry(q));
    }
    // Reports what ParseFloorCodes refused in the typed text, once all valid codes have been
    // added.
    showRefusal(parse);
}

void Tf_zone::chooseMembers()
{
    QList<int> ids;
    for (const QVariant& k : memberList()->keys())
        ids << k.toInt();
    // ById mode keeps the chooser within the 32-floor limit. The current members are passed in as
    // chosen, and a cancel leaves the list unchanged.
    if (!Tf_selfloor::Choose(Tf_selfloor::ById, &ids, this))
        return;
    QVariantList keys;
    for (int id : ids)
        keys << id;
    QList<TMemberList::Entry> entries;
    // The chosen identifiers are reloaded from Floor so each entry gets its current code and name.
    // The list takes Floor's code order, not the dialog's order.
    if (entriesFor(keys, &entries))
        memberList()->setEntries(entries);
}
