#include "common/Datagram.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

QByteArray EncodeDatagram(int code, quint32 param)
{
    QByteArray out = QByteArray::number(quint32(code), 16).toUpper().rightJustified(8, '0');
    out += QByteArray::number(param, 16).toUpper().rightJustified(8, '0');
    out += QByteArray(16, '0');
    return out;
}

namespace {
quint32 hexField(const QByteArray& text)
{
    bool ok = false;
    const quint32 v = text.toUInt(&ok, 16);
    return ok ? v : 0;
}
} // namespace

bool DecodeDatagram(const QByteArray& data, int* code, quint32* param)
{
    // A sender that pads its buffer with zero bytes: the text ends at the first one.
    QByteArray text = data.left(1024);
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    text = text.trimmed();
    // A station always sends exactly 32 characters; anything else is not one of ours.
    if (text.size() != 32)
        return false;
    const quint32 c = hexField(text.mid(0, 8));
    const quint32 p = hexField(text.mid(8, 8));
    // Codes are 16 bits wide; anything else did not come from a station.
    if (c == 0 || c > 0xFFFF)
        return false;
    *code = int(c);
    *param = p;
    return true;
}

StationSender::StationSender() : m_socket(new QUdpSocket) {}

StationSender::~StationSender()
{
    delete m_socket;
}

void StationSender::configure(int port, const QHostAddress& address)
{
    m_port = port;
    m_address = address;
    if (m_address.isNull())
        m_address = QHostAddress::Broadcast;
}

bool StationSender::send(int code, quint32 param)
{
    if (m_port <= 0 || m_port > 65535)
        return false;
    const QByteArray d = EncodeDatagram(code, param);
    return m_socket->writeDatagram(d, m_address, quint16(m_port)) == d.size();
}

StationListener::StationListener(QObject* parent) : QObject(parent)
{
    m_pending.setSingleShot(true);
    connect(&m_pending, &QTimer::timeout, this, [this] {
        m_sinceRefresh.start();
        emit refreshRequested();
    });
}

bool StationListener::listen(int port, const QHostAddress& address)
{
    close();
    if (port <= 0 || port > 65535)
        return false;
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(address, quint16(port), QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        close();
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &StationListener::readPending);
    return true;
}

void StationListener::close()
{
    delete m_socket;
    m_socket = nullptr;
}

void StationListener::readPending()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram(1024);
        handle(d.data());
    }
}

void StationListener::handle(const QByteArray& data)
{
    int code = 0;
    quint32 param = 0;
    if (!DecodeDatagram(data, &code, &param))
        return;
    if (param != 0 && code == m_lastCode && param == m_lastParam)
        return;
    // Only a pair with a parameter is remembered: a code without one never hides the next.
    if (param != 0) {
        m_lastCode = code;
        m_lastParam = param;
    }
    ++m_accepted;
    emit datagram(code, param);
    requestRefresh();
}

void StationListener::requestRefresh()
{
    if (m_pending.isActive())
        return; // a refresh is already due: this datagram is covered by it
    if (!m_sinceRefresh.isValid() || m_sinceRefresh.elapsed() >= RefreshIntervalMs) {
        m_sinceRefresh.start();
        emit refreshRequested();
        return;
    }
    m_pending.start(int(RefreshIntervalMs - m_sinceRefresh.elapsed()));
}
