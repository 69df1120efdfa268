#pragma once
#include <QList>
#include <QString>

// The lift controller's port plan (LIFTPARA) and port map (LiftFloor): which floor
// sequence number each port serves, whether guest cards are barred from it and whether
// card windows grant it by default. Ports come in boards of 16: 1..16 the main board,
// 16n+1..16n+16 sub-board n.
struct LiftPlan
{
    int ports = 0;      // 0 (no controller), 16, 32, 48 or 64
    int floors = 16;    // controlled floors, 0..128
    int firstPort = 1;  // 1..128
    int firstFloor = 1; // floor sequence number of the first port, 1..128
};

enum class LiftPlanCheck
{
    Ok,
    TooManyFloors, // more floors than ports, or the last port beyond the port count
    PortBeyond     // the first port beyond the port count
};
LiftPlanCheck CheckLiftPlan(const LiftPlan& plan);

// False when the read fails; *exists tells whether the row is there.
bool LoadLiftPlan(LiftPlan* plan, bool* exists);
enum class ApplyResult
{
    Applied,
    PlanFailed,
    MapFailed
};
// Stores the plan and rebuilds the whole port map from it, in one transaction.
ApplyResult ApplyLiftPlan(const LiftPlan& plan);

struct PortRow
{
    int port = 0;
    int floor = 0; // 0: none
    bool guestDisabled = false;
    bool byDefault = false;
};
bool LoadPortMap(QList<PortRow>* rows); // by port
// Writes the rows that differ from the stored ones, matched by port, in one transaction;
// a port without floor stores both flags as 0.
bool SavePortMap(const QList<PortRow>& rows);

QString PortBoardText(int port); // "主控板" or "子板 %d"
int PortOnBoard(int port);       // 1..16
