#include "exchange/TcpTransport.h"

#include "exchange/Link.h"
#include "exchange/TimedRead.h"

#include <QTcpSocket>
#include <QUrl>

namespace {
constexpr int kConnectTimeoutMs = 3000;
}

TcpTransport::TcpTransport() = default;
TcpTransport::~TcpTransport() { close(); }

bool TcpTransport::parse(const QString &name, QString *host, quint16 *port)
{
    if (!name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(name, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
        return false;
    *host = url.host();
    *port = quint16(url.port());
    return true;
}

bool TcpTransport::open(const TPortProperties &p)
{
    // Closing and clearing the error first means a failed open reports only its own reason.
    close();
    setOpenError(QString());
    QString host;
    quint16 port = 0;
    if (!parse(p.ComPort, &host, &port)) {
        setOpenError(QStringLiteral("not a tcp://host:port address"));
        return false;
    }
    m_sock = std::make_unique<QTcpSocket>();
    m_sock->connectToHost(host, port);
    if (!m_sock->waitForConnected(kConnectTimeoutMs)) {
        detailedLog(QStringLiteral("%1: %2").arg(p.ComPort, m_sock->errorString()));
        // Three common failures get short reasons; any other uses Qt's error text.
        switch (m_sock->error()) {
        case QAbstractSocket::HostNotFoundError: setOpenError(QStringLiteral("host not found")); break;
        case QAbstractSocket::ConnectionRefusedError: setOpenError(QStringLiteral("connection refused")); break;
        case QAbstractSocket::SocketTimeoutError: setOpenError(QStringLiteral("connection timed out")); break;
        default: setOpenError(m_sock->errorString()); break;
        }
        m_sock.reset();
        return false;
    }
    // Turns off Nagle batching so short requests are sent at once.
    m_sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!apply(p)) {
        close();
        return false;
    }
    purge(true, false);   // what a device server still held for an earlier client is not ours
    return true;
}

bool TcpTransport::apply(const TPortProperties &p)
{
    if (!isOpen())
        return false;
    m_timeouts = p.Timeouts;
    return true;
}

void TcpTransport::close()
{
    if (!m_sock)
        return;
    m_sock->abort();
    m_sock.reset();
}

bool TcpTransport::isOpen() const { return m_sock && m_sock->state() == QAbstractSocket::ConnectedState; }

qint64 TcpTransport::write(QByteArrayView bytes)
{
    if (!isOpen())
        return -1;
    const qint64 n = m_sock->write(bytes.data(), bytes.size());
    // A partial write is reported as -1, just like a failure.
    if (n != bytes.size())
        return -1;
    m_sock->flush();   // usually goes out whole here, without a wait
    return timedFlush(*m_sock, n, m_timeouts, cancelFlag()) ? n : -1;
}

QByteArray TcpTransport::read(int count)
{
    if (!isOpen())
        return {};
    return timedRead(*m_sock, count, m_timeouts, cancelFlag());
}

// Only the receive side is purged; the transmit flag is ignored.
void TcpTransport::purge(bool rx, bool)
{
    if (!rx || !isOpen())
        return;
    m_sock->waitForReadyRead(0);   // pull in what the kernel holds, then drop it all
    m_sock->readAll();
}

bool TcpTransport::setBreak(bool)
{
    return isOpen();
}
