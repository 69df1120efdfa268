/*
 * Folds refresh requests with a single-shot timer and carries station datagrams over PostgreSQL
 * NOTIFY and LISTEN. NotifyStations sends the encoded datagram through pg_notify, and
 * StationNotifications listens on the same channel through the connection's QSqlDriver, dropping
 * what its own connection sent.
 */
#include "frontdesk/StationRefresh.h"

#include "common/Datagram.h"
#include "data/Database.h"

#include <QSqlDriver>

RefreshCoalescer::RefreshCoalescer(QObject* parent, int intervalMs) : QObject(parent)
{
    m_window.setSingleShot(true);
    m_window.setInterval(intervalMs);
    connect(&m_window, &QTimer::timeout, this, &RefreshCoalescer::endInterval);
}

void RefreshCoalescer::request()
{
    // Inside the window only the flag is set: with the default 1000 ms, requests at 0, 200 and 700
    // ms give one refresh at 0 and one at 1000.
    if (m_window.isActive()) {
        m_pending = true;
        return;
    }
    m_window.start();
    emit refresh();
}

void RefreshCoalescer::endInterval()
{
    m_window.stop();
    if (!m_pending)
        return;
    m_pending = false;
    // The window restarts after a folded refresh, so requests that come after it wait for the next
    // window end.
    m_window.start();
    emit refresh();
}

void RefreshCoalescer::stop()
{
    m_window.stop();
    m_pending = false;
}

bool NotifyStations(TMYDATA* db, int code, quint32 param)
{
    if (!db || !db->IsPostgres())
        return false;
    return db->ExecAutoSql(
        QStringLiteral("SELECT pg_notify(?,?)"),
        {QString::fromLatin1(StationChannel), QString::fromLatin1(EncodeDatagram(code, param))});
}

StationNotifications::StationNotifications(QObject* parent) : QObject(parent) {}

StationNotifications::~StationNotifications()
{
    unsubscribe();
}

bool StationNotifications::subscribe(TMYDATA* db)
{
    // Unsubscribing first keeps each object on at most one channel subscription and one signal
    // connection.
    unsubscribe();
    if (!db || !db->IsPostgres())
        return false;
    QSqlDriver* driver = db->SQLDATA().driver();
    if (!driver || !driver->subscribeToNotification(QString::fromLatin1(StationChannel)))
        return false;
    m_db = db;
    m_connection =
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload) {
                    if (source == QSqlDriver::SelfSource || name != QLatin1String(StationChannel))
                        return;
                    emit received(payload.toString().toLatin1());
                });
    return true;
}

void StationNotifications::unsubscribe()
{
    if (!m_db)
        return;
    disconnect(m_connection);
    if (QSqlDriver* driver = m_db->SQLDATA().driver())
        driver->unsubscribeFromNotification(QString::fromLatin1(StationChannel));
    m_db = nullptr;
}
