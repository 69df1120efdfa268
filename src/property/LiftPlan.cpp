/*
 * Reads and writes the lift controller's plan row (LIFTPARA) and its per-port floor map
 * (LiftFloor) on the shared MYDATA connection. ApplyLiftPlan stores the plan and rebuilds the map
 * from nothing, so flags set through SavePortMap are lost on every apply. SavePortMap then only
 * rewrites rows that already exist, matched by port.
 */
#include "property/LiftPlan.h"

#include "data/Database.h"
#include "property/RegisterStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

LiftPlanCheck CheckLiftPlan(const LiftPlan& p)
{
    // A plan without a controller passes, whatever its other fields hold.
    if (p.ports <= 0)
        return LiftPlanCheck::Ok;
    // The checks run in this order. Example: 16 ports, first port 10 and 8 floors pass the first
    // two checks, then 10+8-1 = 17 > 16 gives TooManyFloors.
    if (p.ports < p.floors)
        return LiftPlanCheck::TooManyFloors;
    if (p.ports < p.firstPort)
        return LiftPlanCheck::PortBeyond;
    // A card's lift map holds 64 ports: the last one used must lie on the controller.
    if (p.firstPort + p.floors - 1 > p.ports)
        return LiftPlanCheck::TooManyFloors;
    return LiftPlanCheck::Ok;
}

bool LoadLiftPlan(LiftPlan* plan, bool* exists)
{
    *exists = false;
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, QStringLiteral("SELECT LIFTPORT,CONTROLFLOORS,STARTPORT,STARTFLOOR FROM LIFTPARA"),
                     {}))
        return false;
    // Only the first row is read; without one, the plan keeps its incoming values and the call
    // still succeeds.
    if (q.next()) {
        *exists = true;
        plan->ports = q.value(0).toInt();
        plan->floors = q.value(1).toInt();
        plan->firstPort = q.value(2).toInt();
        plan->firstFloor = q.value(3).toInt();
    }
    return true;
}

ApplyResult ApplyLiftPlan(const LiftPlan& p)
{
    Transaction t;
    if (!t.ok())
        return ApplyResult::PlanFailed;
    bool ok = false;
    // The row count chooses UPDATE or INSERT; a failed count stops before anything is written.
    const int rows = MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM LIFTPARA"), {}, &ok).toInt();
    const SqlArgs args{p.ports, p.floors, p.firstPort, p.firstFloor};
    if (!ok ||
        !MYDATA->ExecSql(
            rows > 0
                ? QStringLiteral("UPDATE LIFTPARA SET LIFTPORT=?,CONTROLFLOORS=?,STARTPORT=?,STARTFLOOR=?")
                : QStringLiteral("INSERT INTO LIFTPARA (LIFTPORT,CONTROLFLOORS,STARTPORT,STARTFLOOR) "
                                 "VALUES (?,?,?,?)"),
            args))
        return ApplyResult::PlanFailed;
    if (!MYDATA->ExecSql(QStringLiteral("DELETE FROM LiftFloor")))
        return ApplyResult::MapFailed;
    if (p.ports > 0) {
        // Ports and floors count up together: first port 3, first floor 10 and 4 floors give ports
        // 3..6 serving floors 10..13, with both flags 0. With 0 ports the map stays empty.
        for (int i = 0; i < p.floors; ++i) {
            const int port = p.firstPort + i;
            QVariantMap bits;
            MapBitColumns(port, &bits);
            if (!MYDATA->ExecSql(
                    QStringLiteral("INSERT INTO LiftFloor (PORT,FLOOR,BYTEID,BITID,BYTEVALUE,KRKDISABLE,"
                                   "DEFAULTFLAG) VALUES (?,?,?,?,?,0,0)"),
                    {port, p.firstFloor + i, bits.value(QStringLiteral("BYTEID")),
                     bits.value(QStringLiteral("BITID")), bits.value(QStringLiteral("BYTEVALUE"))}))
                return ApplyResult::MapFailed;
        }
    }
    return t.commit() ? ApplyResult::Applied : ApplyResult::MapFailed;
}

bool LoadPortMap(QList<PortRow>* rows)
{
    rows->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(
            q, QStringLiteral("SELECT PORT,FLOOR,KRKDISABLE,DEFAULTFLAG FROM LiftFloor ORDER BY PORT"), {}))
        return false;
    while (q.next())
        rows->append(
            {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt() == 1, q.value(3).toInt() == 1});
    return true;
}

bool SavePortMap(const QList<PortRow>& rows)
{
    QList<PortRow> stored;
    Transaction t;
    // The stored rows are read inside the writing transaction, so the comparison sees the map that
    // is being written over.
    if (!t.ok() || !LoadPortMap(&stored))
        return false;
    QHash<int, PortRow> byPort;
    for (const PortRow& r : stored)
        byPort.insert(r.port, r);
    for (PortRow r : rows) {
        // Flags are cleared before the comparison, so moving a flagged port to no floor counts as
        // a change.
        if (r.floor == 0)
            r.guestDisabled = r.byDefault = false;
        const auto it = byPort.constFind(r.port);
        if (it == byPort.cend())
            return false; // the map was rebuilt meanwhile
        // Unchanged rows are skipped, so saving exactly what LoadPortMap gave writes nothing.
        if (it->floor == r.floor && it->guestDisabled == r.guestDisabled && it->byDefault == r.byDefault)
            continue;
        if (!MYDATA->ExecSql(
                QStringLiteral("UPDATE LiftFloor SET FLOOR=?,KRKDISABLE=?,DEFAULTFLAG=? WHERE PORT=?"),
                {r.floor, r.guestDisabled ? 1 : 0, r.byDefault ? 1 : 0, r.port}))
            return false;
    }
    return t.commit();
}

QString PortBoardText(int port)
{
    // Port 16: 15/16 = 0, the main board; port 17: 16/16 = 1, sub-board 1.
    const int board = (port - 1) / 16;
    if (board == 0)
        return QCoreApplication::translate("LiftPlan", "主控板");
    return QCoreApplication::translate("LiftPlan", "子板 %1").arg(board);
}

int PortOnBoard(int port)
{
    // Port 17: 16 % 16 + 1 = 1, the first port on its board.
    return (port - 1) % 16 + 1;
}
