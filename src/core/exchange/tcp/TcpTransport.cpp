// The TCP link, built as the module wgtcp (see TcpTransport.h).
#include "exchange/TcpTransport.h"

#include "exchange/TimedRead.h"

#include <QTcpSocket>

namespace {
constexpr int kConnectTimeoutMs = 3000;
}

// The C-linkage entry that makeTransport resolves by kMakeTcpTransportSymbol; the caller owns the
// returned object.
extern "C" Q_DECL_EXPORT Transport *wgMakeTcpTransport(TcpTransport::LogFunction log)
{
    return new TcpTransport(log);
}

TcpTransport::TcpTransport(LogFunction detailedLog) : m_log(detailedLog) {}
TcpTransport::~TcpTransport() { close(); }

bool TcpTransport::open(const TPortProperties &p)
{
    // Reopening drops any earlier connection and clears the last error before the new attempt.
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
    // Connecting blocks for at most three seconds. On failure the common causes get short fixed
    // reasons and the others the socket's own text, and the socket is discarded so that isOpen
    // stays false.
    if (!m_sock->waitForConnected(kConnectTimeoutMs)) {
        if (m_log)
            m_log(QStringLiteral("%1: %2").arg(p.ComPort, m_sock->errorString()));
        switch (m_sock->error()) {
        case QAbstractSocket::HostNotFoundError: setOpenError(QStringLiteral("host not found")); break;
        case QAbstractSocket::ConnectionRefusedError: setOpenError(QStringLiteral("connection refused")); break;
        case QAbstractSocket::SocketTimeoutError: setOpenError(QStringLiteral("connection timed out")); break;
        default: setOpenError(m_sock->errorString()); break;
        }
        m_sock.reset();
        return false;
    }
    // Disables send coalescing, so a short request frame goes out at once rather than waiting to
    // be merged.
    m_sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!apply(p)) {
        close();
        return false;
    }
    purge(Buffer::Received);   // what a device server still held for an earlier client is not ours
    return true;
}

bool TcpTransport::apply(const TPortProperties &p)
{
    if (!isOpen())
        return false;
    // Only the time-outs are kept; rate, parity and the other line settings are the server's.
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
    return timedWrite(*m_sock, bytes, m_timeouts, cancelFlag());
}

QByteArray TcpTransport::read(int count, std::optional<quint32> totalWaitMs)
{
    if (!isOpen())
        return {};
    // No character time is passed, so timedRead waits in slices instead of one sleep for the rest
    // of a frame.
    return timedRead(*m_sock, count, m_timeouts, cancelFlag(), totalWaitMs);
}

void TcpTransport::purge(Buffer which)
{
    if (which != Buffer::Received || !isOpen())
        return;
    m_sock->waitForReadyRead(0);   // pull in what the kernel holds, then drop it all
    m_sock->readAll();
}

bool TcpTransport::setBreak(bool)
{
    // Reports success whenever connected, although nothing is sent.
    return isOpen();
}
