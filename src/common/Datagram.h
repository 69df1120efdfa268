#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QUdpSocket;

// Station datagrams: 32 ASCII characters, no terminator: the change code as 8 upper-case
// hexadecimal digits, the parameter as 8, then 16 characters "0".
QByteArray EncodeDatagram(int code, quint32 param);
// Reads a received datagram (at most 1024 bytes, trimmed; 32 characters). Unreadable numbers
// count as 0; false when the code is 0 or the length is wrong (malformed datagrams are dropped).
bool DecodeDatagram(const QByteArray& data, int* code, quint32* param);

// Sends the station codes of this station to the others (server database only).
class StationSender
{
public:
    StationSender();
    ~StationSender();
    // Port NetPort; the caller passes the broadcast address setting (255.255.255.255 when none).
    void configure(int port, const QHostAddress& address = QHostAddress());
    // Failures are ignored: the other stations simply re-read later.
    bool send(int code, quint32 param);
    int port() const { return m_port; }
    QHostAddress address() const { return m_address; }

private:
    QUdpSocket* m_socket;
    int m_port = 0;
    QHostAddress m_address;
};

// Listens for the datagrams of other stations while a view that shows shared data is
// open. A datagram never does more than ask for a re-read: repeats of the previous
// datagram (same code and non-zero parameter) and code 0 are dropped, and a burst
// results in at most one refreshRequested() per half second.
class StationListener : public QObject
{
    Q_OBJECT
public:
    explicit StationListener(QObject* parent = nullptr);
    // Binds the port (shared with other programs on the machine). False when it cannot.
    bool listen(int port, const QHostAddress& address = QHostAddress::AnyIPv4);
    void close();
    int acceptedCount() const { return m_accepted; }
    int lastCode() const { return m_lastCode; }
    quint32 lastParam() const { return m_lastParam; }
    // Handles one datagram as if received (the socket path uses it too).
    void handle(const QByteArray& data);

    static constexpr int RefreshIntervalMs = 500;

signals:
    void refreshRequested();
    // Every accepted datagram, for views that filter the codes and fold refreshes themselves.
    void datagram(int code, quint32 param);

private:
    void readPending();
    void requestRefresh();

    QUdpSocket* m_socket = nullptr;
    int m_lastCode = 0;
    quint32 m_lastParam = 0;
    int m_accepted = 0;
    QElapsedTimer m_sinceRefresh;
    QTimer m_pending;
};
