/*
 * Edits lift zones, which are named sets of floor sequence numbers; the static Register gives the
 * base zone form the LiftZone and LiftZoneFloor tables, the change message and the listing query.
 * Members arrive by two paths. Typed text is parsed into numbers and only new ones are appended,
 * while the floor chooser replaces the whole list. Both paths turn numbers into shown entries
 * through entriesFor. A failed lookup shows the query error and leaves the member list untouched.
 */
#include "property/Tf_liftzone.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/MemberParsers.h"
#include "property/Tf_selfloor.h"

#include <QMap>
#include <QSqlQuery>

namespace {
// The grid's code column is captioned in this window's context too.
[[maybe_unused]] const char* const CodeCaption = QT_TRANSLATE_NOOP("Tf_liftzone", "代码");
const TMemberList::Captions Captions{
    "Tf_liftzone",
    {QT_TRANSLATE_NOOP("Tf_liftzone", "楼层"), QT_TRANSLATE_NOOP("Tf_liftzone", "楼层名称")},
    QT_TRANSLATE_NOOP("Tf_liftzone", "楼层序号"),
    QT_TRANSLATE_NOOP("Tf_liftzone", "添加楼层"),
    QT_TRANSLATE_NOOP("Tf_liftzone", "删除选中的楼层"),
    QT_TRANSLATE_NOOP("Tf_liftzone", "选择楼层")};
} // namespace

// The listing query joins each member number to Floor on FLOOR, so a zone lists the codes of its
// floors in code order.
const ZoneRegister Tf_liftzone::Register{
    "LiftZone",
    "CODE",
    0,
    Msg::LiftZonesChanged,
    MemberTable{QStringLiteral("LiftZoneFloor"), QStringLiteral("CODE"), QStringLiteral("FLOOR")},
    QT_TRANSLATE_NOOP("Tf_liftzone", "电梯区域"),
    QT_TRANSLATE_NOOP("Tf_liftzone", "楼层"),
    "SELECT m.CODE,f.CODE FROM LiftZoneFloor m,Floor f WHERE f.FLOOR=m.FLOOR ORDER BY m.CODE,f.CODE",
    0,
    nullptr,
    QT_TRANSLATE_NOOP("Tf_liftzone", "请选择楼层！"),
    nullptr,
    nullptr};

Tf_liftzone::Tf_liftzone(QWidget* parent)
    : TZoneForm("Tf_liftzone", QT_TRANSLATE_NOOP("Tf_liftzone", "电梯区域"), Captions, 20, true, parent)
{
    setObjectName(QStringLiteral("Tf_liftzone"));
    setZoneColumns();
    retranslatePanel();
}

// Builds the entries in two passes: a map seeded with every requested number, then one query that
// appends each floor's text to its number.
bool Tf_liftzone::entriesFor(const QVariantList& keys, QList<TMemberList::Entry>* out)
{
    // One entry per number: "code-name" of every floor with that number (none: empty).
    out->clear();
    // Seeding the map means a number with no Floor row still gets an entry, with empty name text.
    QMap<int, QStringList> names;
    for (const QVariant& k : keys)
        names[k.toInt()];
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(
            q, QStringLiteral("SELECT FLOOR,CODE,NAME FROM Floor WHERE FLOOR IN (?) ORDER BY FLOOR,CODE"),
            {QVariant(keys)})) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    // Several floors can share one sequence number. Rows (3,"3F","Third") and (3,"3M","Mezz") give
    // number 3 the text "3F-Third 3M-Mezz", in code order.
    while (q.next())
        names[q.value(0).toInt()] << q.value(1).toString().trimmed() + QLatin1Char('-') +
                                         q.value(2).toString().trimmed();
    // Entries follow the order and count of keys, not of the query rows.
    for (const QVariant& k : keys)
        out->append({k.toInt(), {QString::number(k.toInt()), names.value(k.toInt()).join(QLatin1Char(' '))}});
    return true;
}

void Tf_liftzone::addMembers(const QString& text)
{
    const MemberParse parse = ParseFloorNumbers(text);
    // Numbers already in the list are dropped, so existing entries keep their place and are not
    // looked up again.
    QVariantList fresh;
    for (int n : parse.numbers)
        if (!memberList()->contains(n))
            fresh << n;
    QList<TMemberList::Entry> entries;
    // No query runs when nothing is new. A failed lookup returns before the refusal report.
    if (!fresh.isEmpty() && !entriesFor(fresh, &entries))
        return;
    for (const TMemberList::Entry& e : entries)
        memberList()->add(e);
    // Runs even when every parsed number was already present, so parse refusals are still
    // reported.
    showRefusal(parse);
}

void Tf_liftzone::chooseMembers()
{
    // The current members seed the chooser's selection. A cancelled chooser returns before
    // anything changes.
    QList<int> numbers;
    for (const QVariant& k : memberList()->keys())
        numbers << k.toInt();
    if (!Tf_selfloor::Choose(Tf_selfloor::BySequence, &numbers, this))
        return;
    QVariantList keys;
    for (int n : numbers)
        keys << n;
    QList<TMemberList::Entry> entries;
    // setEntries replaces the list, so floors unticked in the chooser leave the zone.
    if (entriesFor(keys, &entries))
        memberList()->setEntries(entries);
}
