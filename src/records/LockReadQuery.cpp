/*
 * Queries for the open-record windows. readChoices and newestReadTime list the stored reads in
 * RecordMain. loadLockPanel turns one RecordMain row, plus its floor and department names, into
 * LockPanel texts and red flags through lockPanelOf. The add functions add the record query's
 * room, read-number and time conditions to a QueryConditions.
 */
#include "records/LockReadQuery.h"

#include "data/Database.h"
#include "records/CardLogQuery.h"
#include "records/RecordTexts.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Only gives tr() the LockReadQuery translation context.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(LockReadQuery)
};

int intOf(const QSqlRecord& r, const char* field)
{
    return r.value(QLatin1String(field)).toInt();
}

QString nameOf(const QString& sql, int id, bool* ok)
{
    // An id of 0 needs no lookup: the name is empty and *ok keeps its value.
    if (id == 0)
        return QString();
    bool fine = false;
    // *ok is only ever cleared, so once a lookup fails the result stays false, while the lookups
    // that follow still run.
    const QVariant v = MYDATA->Scalar(sql, {id}, &fine);
    *ok = *ok && fine;
    return v.toString().trimmed();
}
} // namespace

namespace LockReadQuery {

bool readChoices(QStringList* entries)
{
    entries->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, QStringLiteral("SELECT READNO,READTIME FROM RecordMain ORDER BY READNO DESC"), {}))
        return false;
    while (q.next())
        *entries << CardLogQuery::readChoiceText(q.value(0).toInt(), SqlToDateTime(q.value(1)));
    return true;
}

// The subquery picks the highest READNO, so the time comes from the newest read. With no rows the
// null value gives an invalid QDateTime.
QDateTime newestReadTime(bool* ok)
{
    bool fine = false;
    const QVariant v = MYDATA->Scalar(
        QStringLiteral("SELECT READTIME FROM RecordMain WHERE READNO=(SELECT MAX(READNO) FROM RecordMain)"),
        {}, &fine);
    if (ok)
        *ok = fine;
    return SqlToDateTime(v);
}

LockPanel lockPanelOf(const QSqlRecord& r, const QString& floorName, const QString& departmentName)
{
    LockPanel p;
    p.found = true;
    const int power = intOf(r, "POWER");
    const bool low = intOf(r, "LOWPOWERFLAG") != 0;
    const int valid = intOf(r, "VALID");
    p.lockNo = r.value(QStringLiteral("LOCKNO")).toString().trimmed();
    p.kind = RecordTexts::lockKindText(intOf(r, "LOCKKIND"), intOf(r, "DOORID"));
    p.version = r.value(QStringLiteral("VERSTR")).toString().trimmed();
    // POWER is in tenths of a volt: 36 shows as "3.6V".
    p.voltage = QStringLiteral("%1.%2V").arg(power / 10).arg(power % 10);
    p.clock = RecordTexts::dateTimeText(SqlToDateTime(r.value(QStringLiteral("LOCKTIME"))));
    p.clockRed = intOf(r, "TIMEVALID") == 0;
    p.charge = QString::number(intOf(r, "POWERPERCENT")) + QLatin1Char('%');
    // The replace-battery note is appended to the charge text only when LOWPOWERFLAG is non-zero,
    // and the same flag turns the charge red.
    if (low)
        p.charge += Text::tr(" 请更换电池");
    p.powerRed = low;
    p.floor = floorName;
    // VALID bit 0 covers the floor and bit 1 the department. VALID 1 leaves the floor normal and
    // shows the department in red.
    p.floorRed = (valid & 1) == 0;
    p.department = departmentName;
    p.departmentRed = (valid & 2) == 0;
    p.info = r.value(QStringLiteral("INFOSTR")).toString().trimmed();
    p.cardOrder = RecordTexts::cardOrderText(intOf(r, "CARDORD"));
    const QVariant sealed = r.value(QStringLiteral("SEALED"));
    // A NULL SEALED leaves the text empty and not red. Any stored value other than 1 shows in red.
    if (!sealed.isNull()) {
        p.sealed = RecordTexts::sealedText(sealed);
        p.sealedRed = sealed.toInt() != 1;
    }
    return p;
}

bool loadLockPanel(int readNo, LockPanel* panel)
{
    *panel = LockPanel();
    QSqlQuery q(MYDATA->SQLDATA());
    if (!MYDATA->Run(q, QStringLiteral("SELECT * FROM RecordMain WHERE READNO=?"), {readNo}))
        return false;
    // A read number with no row still returns true, and the panel keeps found false.
    if (!q.next())
        return true;
    const QSqlRecord r = q.record();
    // Both name lookups always run. A failure in either makes the result false, yet the panel is
    // still filled.
    bool ok = true;
    const QString floor =
        nameOf(QStringLiteral("SELECT NAME FROM Floor WHERE FLOORID=?"), intOf(r, "FLOOR"), &ok);
    const QString department =
        nameOf(QStringLiteral("SELECT NAME FROM Department WHERE ZONEID=?"), intOf(r, "DEPARTMENT"), &ok);
    *panel = lockPanelOf(r, floor, department);
    return ok;
}

// " 101, ,102" gives ["101", "102"], bound as one list for IN (?).
void addRoomList(QueryConditions& c, const QString& field, const QString& text)
{
    QVariantList rooms;
    for (const QString& piece : text.split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            rooms << piece.trimmed();
    if (!rooms.isEmpty())
        c.add(field + QStringLiteral(" IN (?)"), {QVariant(rooms)});
}

void addReadRange(QueryConditions& c, const QString& field, int a, int b)
{
    // Arguments 20 and 5 give field>=5 AND field<=20, so the two bounds can come in either order.
    c.add(QStringLiteral("%1>=? AND %1<=?").arg(field), {qMin(a, b), qMax(a, b)});
}

void addTimeRange(QueryConditions& c, const QString& field, const QDateTime& from, const QDateTime& to)
{
    // The upper bound is the next second and is exclusive. With to 18:00:00, any time up to but
    // not including 18:00:01 matches.
    c.add(QStringLiteral("%1>=? AND %1<?").arg(field), {from, to.addSecs(1)});
}

} // namespace LockReadQuery
