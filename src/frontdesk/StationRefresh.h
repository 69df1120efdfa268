#pragma once
#include <QObject>
#include <QTimer>

class TMYDATA;

// Folds refresh requests from datagrams, notifications and relays: the first refreshes at
// once, every request during the following interval folds into one refresh at its end.
class RefreshCoalescer : public QObject
{
    Q_OBJECT
public:
    explicit RefreshCoalescer(QObject* parent = nullptr, int intervalMs = 1000);
    void request();
    bool pending() const { return m_pending; }
    // Ends the current interval now (what the timer does when it runs out).
    void endInterval();
    void stop();

signals:
    void refresh();

private:
    QTimer m_window;
    bool m_pending = false;
};

// Stations on one PostgreSQL database also tell each other through NOTIFY on this channel,
// for networks where broadcasts do not reach the other stations. The payload is the datagram text.
inline constexpr const char* StationChannel = "lockdesk_station";
// Sends the datagram text of (code, param) as a notification (PostgreSQL only; false elsewhere).
bool NotifyStations(TMYDATA* db, int code, quint32 param);

// Subscribes to the station channel on a connection and hands on what other connections
// sent; the connection's own notifications are ignored.
class StationNotifications : public QObject
{
    Q_OBJECT
public:
    explicit StationNotifications(QObject* parent = nullptr);
    ~StationNotifications() override;
    bool subscribe(TMYDATA* db); // false when the connection cannot subscribe
    void unsubscribe();
    bool active() const { return m_db != nullptr; }

signals:
    void received(const QByteArray& datagram);

private:
    TMYDATA* m_db = nullptr;
    QMetaObject::Connection m_connection;
};
