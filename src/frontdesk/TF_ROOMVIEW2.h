#pragma once
#include "frontdesk/RoomState.h"

#include <QListWidget>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class RefreshCoalescer;
class StationListener;
class StationNotifications;

// The icon list with its cells placed by hand.
class TRoomIconList : public QListWidget
{
public:
    using QListView::setPositionForIndex;
    using QListWidget::QListWidget;
};

// "房态查询": one icon per guest room (or office) in hand-placed cells, showing whether it is
// empty, occupied, due out today, under maintenance or booked for today. Refreshes on its
// buttons, the main window's relays, other stations' datagrams and notifications, and at midnight.
class TF_ROOMVIEW2 : public QWidget
{
    Q_OBJECT
public:
    // roomType: the main window's room-type choice (0 all rooms, 99 offices, else a type id).
    explicit TF_ROOMVIEW2(QWidget* parent = nullptr, int roomType = 0);
    ~TF_ROOMVIEW2() override;

    static constexpr int CellSize = 60;

    // Reads the rooms and redraws, unless suspended; a refresh asked for while one runs
    // (or shows its error) runs once after it.
    void Refresh();
    void setRoomTypeFilter(int filter) { m_roomType = filter; }
    int roomTypeFilter() const { return m_roomType; }
    void setStateFilter(int state);
    int stateFilter() const { return m_stateFilter; }
    int floorFilter() const { return m_floorId; }
    const QList<RoomViewRow>& shownRows() const { return m_shown; }
    int refreshCount() const { return m_refreshes; }
    int lastUpdates() const { return m_lastUpdates; }
    bool listening() const { return m_listening; }
    TRoomIconList* list() const { return LV_ROOM; }
    QComboBox* floorList() const { return CB_FLOOR; }
    QSpinBox* columnsSpin() const { return SE_COLS; }
    QCheckBox* floorBreakBox() const { return CK_FLOORBREAK; }
    QRadioButton* sortByFloor() const { return RB_FLOOR; }
    QPushButton* stateButton(int state) const; // RoomState::All: "全部"
    QPushButton* refreshButton() const { return B_REFRESH; }
    QLabel* titleLabel() const { return LB_TITLE; }
    RefreshCoalescer* coalescer() const { return m_coalescer; }
    int msecsToMidnightRefresh() const;
    StationListener* listener() const { return m_listener; }
    // The shortcut menu of the room icon with this number, as it would open (for tests).
    RoomMenu menuFor(const QString& lockNo);
    // Menu commands on a room.
    void IssueCards(const QString& lockNo, bool group);
    void SetState(const QString& lockNo, int newState);
    void ReadCardFor(const QString& lockNo, int mode);
    // Station input: a datagram's text (also what a notification carries).
    void StationText(const QByteArray& text);
    void ReloadFloors();
    void ChooseFloor(int index);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void showStateFilter(); // checks the button of the state shown
    static QString stateText(int state);
    void FormShow();
    void rebuildIcons();
    void layoutChanged();
    void sortChanged();
    void armMidnight();
    void contextMenu(const QPoint& pos);
    const RoomViewRow* rowOf(const QString& lockNo) const;
    void retranslateUi();

    QLabel* LB_TITLE;
    QPushButton* B_STATEALL;
    QPushButton* B_STATE[5];
    QButtonGroup* m_stateButtons;
    QPushButton* B_REFRESH;
    QLabel* LB_FLOOR;
    QComboBox* CB_FLOOR;
    QLabel* LB_SORT;
    QRadioButton* RB_NUMBER;
    QRadioButton* RB_FLOOR;
    QLabel* LB_COLS;
    QSpinBox* SE_COLS;
    QCheckBox* CK_FLOORBREAK;
    TRoomIconList* LV_ROOM;
    QMenu* PM_ROOM;
    QTimer* m_midnight;
    RefreshCoalescer* m_coalescer;
    StationListener* m_listener;
    StationNotifications* m_notifications;

    bool m_opened = false;
    bool m_suspended = true;
    bool m_settingControls = false;
    bool m_refreshing = false;
    bool m_afterCardWrite = false; // a refresh waits for another window's card change
    bool m_again = false;
    bool m_listening = false;
    int m_roomType = 0;
    int m_stateFilter = RoomState::All;
    int m_floorId = 0;
    int m_refreshes = 0;
    int m_lastUpdates = 0;
    QList<RoomViewRow> m_rows;
    QList<RoomViewRow> m_shown;
};
