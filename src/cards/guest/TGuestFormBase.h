#pragma once
#include "cards/guest/CardFormBase.h"
#include "cards/guest/GuestIssue.h"
#include "common/Messages.h"

class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// What the guest-card and group-card windows share: the room list with its menu and the
// room choice, the card count, breakfast and parking choices, the door, door-zone, lift-floor
// and lift-zone lists with their menus, the button bar and its keys, the close query and the
// refills on data changes. Codes travel as item data; labels are only shown.
class QSplitter;

class TGuestFormBase : public CardFormBase
{
    Q_OBJECT
public:
    // Columns of the room list; the third one differs between the windows.
    enum Column
    {
        ColRoom = 0,
        ColType = 1,
        ColThird = 2,
        ColInHouse = 3,
        ColCards = 4,
        ColPrice = 5
    };

    QTreeWidget* roomList() const { return m_rooms; }
    QComboBox* roomChoice() const { return cb_krk_room; }
    QComboBox* cardCount() const { return cb_card_num; }
    QListWidget* doorList() const { return cl_door; }
    QListWidget* liftList() const { return cl_lift; }
    QListWidget* doorZoneList() const { return cl_doorzone; }
    QListWidget* liftZoneList() const { return cl_liftzone; }
    QGroupBox* doorPanel() const { return pn_door; }
    QGroupBox* liftPanel() const { return pn_lift; }
    QWidget* accessPane() const { return m_accessPane; }
    QPushButton* issueButton() const { return B_ISSUE; }

    // The rooms listed and their counts, in list order.
    QList<GuestRoomRequest> listedRooms() const;
    QStringList listedRoomNumbers() const;
    // Adds a room by number (padded), telling the operator why when it cannot be listed.
    bool addRoomByNumber(const QString& typed);
    // The count chosen for new rooms: 1..5, or 0 for "按床位".
    int defaultCount() const;
    void setRowCount(QTreeWidgetItem* row, int cards);
    void clearRooms();

protected:
    TGuestFormBase(const char* roomListName, QWidget* parent);
    // Before issuing for a booking: false after "此预订已发卡！" (its cards were issued
    // meanwhile, perhaps at another station) or the query-failure text. True without one.
    bool bookingStillOpen(const QString& bookingSerial);

    // The booking a request from reception or the room view brought in. It stays through a
    // cancelled or failed issue; a card issued for its guest and one of its rooms marks it
    // arrived.
    struct BookingLink
    {
        QString serial;
        QString guest;
        QStringList rooms;
    };
    void linkBooking(const IssueRequest& request);
    void unlinkBooking() { m_link = BookingLink(); }
    // The linked booking's serial when the window holds its guest and one of its rooms, else empty.
    QString bookingFor(const QString& holder) const;
    BookingLink m_link;

    // Called by the subclasses once their own controls are in place.
    // releaseKey: F9 is taken (see CardFormBase::setCardButtons).
    void finishLayout(QWidget* fields, bool withModifyButtons, bool releaseKey = false);
    void retranslateBase();
    virtual void updateButtons() = 0;
    virtual bool familyTicked() const { return false; }
    virtual QString thirdColumnText(const GuestRoom& room) const = 0;

    // Step of opening: the lists and the count rules.
    void fillAll();
    void fillRoomChoice();
    void fillPark();
    void fillDoors();
    void fillDoorZones();
    void fillLifts();
    void fillLiftZones();
    void applyCountRules();
    void addRoomRow(const GuestRoom& room, int cards);
    // Ticks the doors / lift floors whose id is in ids.
    void tickDoors(const QList<int>& ids, bool clearOthers);
    void tickLifts(const QList<int>& ids, bool clearOthers);
    // The input common to both windows: rooms, doors, lifts, parking, breakfast.
    void collectCommon(GuestIssueInput* in) const;
    // Builds and issues; returns the cards issued, or -1 when the build stopped (refused: told;
    // the operator declined an occupied room: the room list is cleared).
    int runIssue(const GuestIssueInput& in);
    void b_seleroomClick();

    bool eventFilter(QObject* watched, QEvent* e) override;
    void dataChanged(int code) override;

    QGridLayout* m_top = nullptr; // the subclass's fields go here
    QTreeWidget* m_rooms;
    QComboBox* cb_krk_room;
    QPushButton* b_seleroom;
    QLabel* lb_room;
    QLabel* lb_card_num;
    QComboBox* cb_card_num;
    QLabel* lb_zc_num;
    QComboBox* cb_zc_num;
    QLabel* lb_park;
    QComboBox* cb_park;
    QGroupBox* pn_door;
    QListWidget* cl_door;
    QListWidget* cl_doorzone;
    QGroupBox* pn_lift;
    QWidget* m_accessPane = nullptr; // pn_door and pn_lift, hidden with both
    QSplitter* m_split = nullptr;
    void showAccessPane();
    QListWidget* cl_lift;
    QListWidget* cl_liftzone;
    QPushButton* B_ISSUE;
    QPushButton* B_READ;
    QPushButton* B_MODIFY = nullptr;
    QPushButton* B_ERASE = nullptr;
    QPushButton* B_EXIT;
    QLabel* m_title;
    QMenu* m_roomMenu;
    QMenu* m_countMenu;
    int m_breakfast = 0;            // the count when the breakfast list shows nothing
    bool m_roomCounts = true;       // rooms carry a card count (the count choice and menu)
    bool m_skipMaintenance = false; // the room choice leaves out rooms under maintenance

private:
    void roomMenuRequested(const QPoint& pos);
    void accessMenuRequested(QListWidget* list, const QPoint& pos);
    void zoneTicked(QListWidgetItem* item, bool door);
    void roomChoiceEntered();
};
