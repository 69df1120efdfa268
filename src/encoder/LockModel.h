#pragma once
#include "encoder/CardLayout.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <functional>

// Our stand-in for a door lock. It is configured with what the register knows about it,
// reads a card image like the real lock (through the card layout, with the installation's
// keys), decides, remembers the highest erase number per (family, zone, slot), logs every
// attempt, writes a card-held record onto the log ring of a staff-type card that opened it,
// and hands its log to a data card. Setting cards program it: a system card enrols it (card
// codes, system erase number, settings), clock and parameter cards set its clock and times,
// erase, stop, meeting, reference and remote-control cards change what it accepts.
struct LockConfig
{
    enum Kind
    {
        RoomLock = 0,
        Passage = 1
    };
    int kind = RoomLock;
    uint16_t lockId = 0;            // room lock: Room.LOCKID
    uint8_t floorId = 0;            // Floor.FLOORID of the room or the passage
    uint8_t departmentId = 0;       // room lock: Department.ZONEID
    uint8_t byteId = 0;             // passage: byte of the card's door bit map ...
    uint8_t byteValue = 0;          // ... and the bit(s) in it
    uint8_t bitId = 0;              // passage: BITID (for its records)
    uint8_t doorNo = 1;             // passage: door number within the passage ...
    uint8_t doors = 1;              // ... of its doors
    uint16_t disableTime = 0;       // TimeRange: cards other than master cards are refused in it
    QString name;                   // room number or passage code, for messages
    CardConfig card;                // installation identity, key sectors and key
    QHash<int, uint16_t> cardCodes; // card code per card type 1..18 (types sharing a nibble differ)
    // Refuse cards without an authentication code (the first layout): the register's
    // "authenticated cards only" until a system card enrols the lock with its own.
    bool authenticatedOnly = false;
};

class LockModel
{
public:
    enum class Reason
    {
        None,
        Unreadable, // damaged card or key sectors we cannot open
        BlankCard,
        OtherSystem, // a card of another installation
        OtherHotel,  // same group, another hotel
        TypeNotAllowed,
        WrongCardCode,
        NotThisLock,
        NotThisFloor,
        BeforeStart,
        AfterEnd,
        OutsideHours, // the card's daily time range
        LockDisabled, // the lock's disabled time range
        Erased,       // a newer card of the same holder slot was used here
        Deadlocked,   // bolted from inside: only a card that may unlock a deadlock opens
        Stopped,      // a stop card stopped the lock: only master cards open
        OlderSystemCard,
        BadPayload,        // a setting card whose payload the lock cannot take
        FloorCardFirst,    // a meeting card not right after a floor card of this floor
        BackupNotInUse,    // backup cards without a reference card that takes them in
        ErasedByEraseCard, // an erase card by type refused the cards of earlier days
        ReplacedByNewer,   // a backup card that started before a card that opened here since
        NotAuthentic,      // its code does not verify, or it has none and the lock wants one
        EraseOutOfRange,   // an erase number no card of the register can carry yet
        ReplayedSetting,   // a setting card that would take the lock back (a stale clock)
    };
    // How far back a clock card may move the lock's clock when it is not newer than every
    // moment the lock has seen (a clock drifts; a replayed card is days old).
    static constexpr int ClockToleranceSecs = 30 * 60;
    // How many days beyond the lock's day an erase number may reach: the ceiling is the date
    // stamp of the lock's day plus this many days (counted in days, so a card issued on
    // 1 January still opens at a lock whose clock says 31 December). The register hands out
    // at least the day's stamp and one more per new card of a slot on the same day, so only a
    // slot re-issued about this many times more than once a day gets there.
    static constexpr int EraseHeadroomDays = 64;
    static uint16_t eraseCeiling(const QDate& lockDay);
    // Lock events in the log besides card attempts.
    enum Event
    {
        CardEvent = 0,
        DeadlockOn = 136,  // bolted from inside
        DeadlockOff = 137, // the bolt withdrawn by a card
    };
    static QString reasonText(Reason r);

    struct Decision
    {
        bool open = false;
        Reason reason = Reason::None;
        int family = 0, zone = 0, slot = 0; // the erase counter that was checked (family 0: none)
        int cardType = 0;                   // the card type the card code named (0: unknown)
        bool set = false;                   // a setting card that the lock took
        QString what;                       // what the lock did with it
        QString text() const
        {
            return set    ? QStringLiteral("SET: ") + what
                   : open ? QStringLiteral("OPEN")
                          : QStringLiteral("DENIED: ") + reasonText(reason);
        }
    };

    struct Attempt
    {
        QDateTime at;
        QByteArray keyData; // 3 bytes; zeros when the card could not be read or for an event
        bool open = false;
        Reason reason = Reason::None;
        int event = CardEvent; // a card, or an event of the lock itself: its kind (FLAG)
        int flag = 0;          // FLAG of the opening record: 0x41 / 0x01 normally-open on / off; stop
                               // and meeting cards 1 on, 0 off
        bool record = false;   // a setting card whose entry data cards carry (stop, meeting)
        QString what;          // what a setting card did
        bool logged() const { return open || record || event != CardEvent; } // handed to data cards
    };

    explicit LockModel(const LockConfig& cfg = LockConfig());
    const LockConfig& config() const { return m_cfg; }
    void setConfig(const LockConfig& cfg) { m_cfg = cfg; }

    // Decides whether a door-opening card opens, without changing anything. `at` is the
    // moment of presentation; the lock judges by its own clock.
    Decision decide(const MifareCard& card, const QDateTime& at) const;
    // A card held to the lock: decides, remembers, logs, and on opening writes a card-held
    // record onto a staff-type card (the image changes then). A setting card is applied
    // (Decision::set) or refused; a data card collects the log.
    Decision present(MifareCard* card, const QDateTime& at);
    // The same card held to the lock twice in a row: the second opening toggles the
    // normally-open state when the card may set it (flag bit 6); both record kinds carry
    // FLAG 0x41 entering it, 0x01 leaving it. *toggled tells whether it did.
    Decision presentTwice(MifareCard* card, const QDateTime& at, bool* toggled);

    // The bolt thrown from inside (on) or withdrawn by hand (off); logged as lock events.
    void setDeadlock(bool on, const QDateTime& at);
    bool deadlocked() const { return m_deadlocked; }
    bool normallyOpen() const { return m_normallyOpen; }
    // An event of the lock itself (door button, mechanical key, remote control, ...): an entry
    // without card (type nibble 0) with the event kind as FLAG, handed to data cards with the
    // openings. A remote-control opening (160) carries the remote's number (1..15) in bits
    // 16..19 of the card number.
    void logEvent(int kind, int remote, const QDateTime& at);

    // The card type a card's nibble and card code stand for at this lock; 0 when none.
    int cardTypeOf(int nibble, uint16_t cardCode) const { return cardTypeOf(codes(), nibble, cardCode); }
    static int cardTypeOf(const QHash<int, uint16_t>& codes, int nibble, uint16_t cardCode);
    // The card codes the lock goes by: those of its system card once enrolled, else the
    // register's.
    const QHash<int, uint16_t>& codes() const { return m_set.enrolled ? m_codes : m_cfg.cardCodes; }

    // What setting cards gave the lock.
    struct Settings
    {
        bool enrolled = false;
        uint16_t systemEraseNo = 0;
        QByteArray system = QByteArray(7, '\0'); // card sector, bolt and deadbolt times and flags, modes
        qint64 clockOffset = 0;                  // seconds the lock's clock runs ahead
        bool stopped = false;
        bool meeting = false;             // normally open by a meeting card
        bool backupInUse = false;         // backup cards taken in by a reference card
        uint16_t backupFrom = 0;          // ... from this erase number on
        QDateTime latestStart;            // latest start of a guest or backup card that opened
                                          // while backup cards are taken in
        QMap<int, uint16_t> erasedBefore; // card type -> erase numbers below are refused
        QMap<int, int> remotes;           // remote number -> times replaced
        uint16_t openTime = 0, autoOpenTime = 0;
        int detectFire = 0;             // passage: detect flag + fire flag x 16
        bool authenticatedOnly = false; // from the system card (block A byte 7 bit 0)
        // Set for good by the first system card with a verified code: from then on the lock
        // takes no card without a code, setting cards included; clearing keeps it.
        bool sawAuthenticSystem = false;
        // The newest moment the lock has seen: the clocks it was set to and the starts of
        // the authenticated cards held to it. A clock before it by more than the tolerance is
        // a replayed or stale clock card.
        QDateTime newestSeen;
        // The highest sequence number applied per kind of setting card (sequenceKey): one
        // not newer is a replay. Cards without a number count as 0. Clearing keeps them.
        QMap<QString, uint32_t> sequences;
    };
    // Which sequence a setting card of this type is numbered in: its type; an erase card for
    // one card also by the target's type and slots (erase cards for several targets are held
    // in any order). Empty for the cards that are held again by design: meeting and stop
    // cards toggle, data cards collect.
    static QString sequenceKey(int type, const CardContent& c);
    // Whether the lock refuses cards without an authentication code.
    bool authenticatedOnly() const
    {
        return m_set.sawAuthenticSystem ||
               (m_set.enrolled ? m_set.authenticatedOnly : m_cfg.authenticatedOnly);
    }
    const Settings& settings() const { return m_set; }
    // The lock's own clock at the moment `at` of the world.
    QDateTime lockTime(const QDateTime& at) const { return at.addSecs(m_set.clockOffset); }

    // Hands the log to a data card: 0, or 0xFFFF1001 when the card is not a data card with
    // the code the lock goes by, NotAuthentic when its record carries no code that verifies
    // (a data card of the first layout included), or the card's read error; the log then stays
    // uncollected. A data card whose bed byte has bit 4 set gets
    // the whole log, otherwise only the openings since the last collection.
    uint32_t collect(MifareCard* card, const QDateTime& now);
    // What a collector (a data card, the handheld programmer) takes: the information block
    // at the lock's clock and the logged entries, all of them or those since the last
    // collection. markCollected once the collector kept them.
    struct Handover
    {
        QByteArray info;
        QList<QByteArray> records;
        int entries = 0; // logged entries up to the newest taken
    };
    Handover handOver(const QDateTime& now, bool all) const;
    void markCollected(const Handover& h) { m_collected = h.entries; }

    // The 32-byte lock information block, the 8-byte opening record and card-held record.
    QByteArray infoBlock(const QDateTime& now, int recordCount) const;
    static QByteArray openingRecord(const Attempt& a);
    QByteArray cardHeldRecord(const QDateTime& at, int flag = 0) const;

    uint16_t highestErase(int family, int zone, int slot) const;
    const QList<Attempt>& log() const { return m_log; }
    int battery() const { return m_batteryTenths; }
    void setBattery(int tenthsOfVolt, int percent);

    QJsonObject saveState() const;
    void loadState(const QJsonObject& o);

private:
    Decision check(const MifareCard& card, const QDateTime& at, CardContent* content) const;
    Decision presentWithFlag(MifareCard* card, const QDateTime& at,
                             const std::function<int(const CardContent&, const Decision&)>& flagOf);
    // A setting card read as `c` (its type named by the card code): applied or refused.
    Decision applySetting(MifareCard* card, const CardContent& c, int type, const QDateTime& at);
    void append(const Attempt& a);
    bool staleClock(const QDateTime& t, const QDateTime& lockNow) const;
    void noteSeen(const QDateTime& t);
    // Raises a counter, never above the ceiling of the lock's day.
    void remember(int family, int zone, int slot, uint16_t eraseNo, const QDate& lockDay);

    LockConfig m_cfg;
    QMap<QString, uint16_t> m_seen; // "family:zone:slot" -> highest erase number
    QList<Attempt> m_log;
    int m_collected = 0;       // logged entries already handed to a data card
    uint32_t m_logCounter = 0; // logs handed to data cards, sealed into each
    bool m_deadlocked = false;
    bool m_normallyOpen = false;
    int m_batteryTenths = 60;
    int m_batteryPercent = 100;
    Settings m_set;
    QHash<int, uint16_t> m_codes; // learnt from the system card
    bool m_floorCardLast = false; // the last card was a floor card of this floor that opened
};
