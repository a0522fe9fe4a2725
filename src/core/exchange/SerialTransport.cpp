#include "exchange/SerialTransport.h"

#include "exchange/Link.h"
#include "exchange/TimedRead.h"

#include <QFileInfo>
#include <QSerialPort>

namespace {
bool isPseudoTerminal(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.startsWith(QLatin1String("/dev/pts/")) || real == QLatin1String("/dev/ptmx");
#endif
}

// The reason a port did not open, as far as the file system tells it apart.
QString openFailureReason(const QString &path, const QSerialPort &port)
{
    const QFileInfo info(path);
#ifndef Q_OS_WIN
    if (!info.exists())
        return QStringLiteral("no such device");
    if (info.isDir() || info.isFile())
        return QStringLiteral("not a serial device");
    if (!info.isReadable() || !info.isWritable())
        return QStringLiteral("permission denied");
#endif
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("no such device");
    case QSerialPort::UnsupportedOperationError: return QStringLiteral("not a serial device");
    default: return QString();   // busy, or a reason the system does not name
    }
}

// The one place where the settings' parity and stop bits become the port's; a number outside
// the lists (from a hand-edited settings file) is refused.
QSerialPort::Parity toParity(SerialParity p, bool *ok)
{
    *ok = true;
    switch (p) {
    case SerialParity::None: return QSerialPort::NoParity;
    case SerialParity::Odd: return QSerialPort::OddParity;
    case SerialParity::Even: return QSerialPort::EvenParity;
    case SerialParity::Mark: return QSerialPort::MarkParity;
    case SerialParity::Space: return QSerialPort::SpaceParity;
    }
    *ok = false;
    return QSerialPort::NoParity;
}

QSerialPort::StopBits toStopBits(SerialStopBits s, bool *ok)
{
    *ok = true;
    switch (s) {
    case SerialStopBits::One: return QSerialPort::OneStop;
    case SerialStopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case SerialStopBits::Two: return QSerialPort::TwoStop;
    }
    *ok = false;
    return QSerialPort::OneStop;
}
} // namespace

SerialTransport::SerialTransport() = default;
SerialTransport::~SerialTransport() { close(); }

bool SerialTransport::open(const TPortProperties &p)
{
    close();
    setOpenError(QString());
    const QString path = serialDevicePath(p.ComPort);
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(path);
    m_pty = isPseudoTerminal(m_port->portName().startsWith(QLatin1Char('/')) ? m_port->portName() : path);
    if (!m_port->open(QIODevice::ReadWrite)) {
        detailedLog(QStringLiteral("%1: %2").arg(p.ComPort, m_port->errorString()));
        setOpenError(openFailureReason(path, *m_port));
        m_port.reset();
        return false;
    }
    if (!apply(p)) {
        close();
        setOpenError(QStringLiteral("the port refuses the line settings"));
        return false;
    }
    // Bytes still waiting from an earlier user of the port are not answers to us.
    m_port->clear(QSerialPort::Input);
    return true;
}

bool SerialTransport::apply(const TPortProperties &p)
{
    if (!isOpen())
        return false;
    m_timeouts = p.Timeouts;
    const int bits = 1 + p.Dcb.ByteSize + (p.Dcb.Parity != SerialParity::None ? 1 : 0)
                     + (p.Dcb.StopBits != SerialStopBits::One ? 2 : 1);
    m_charTimeUs = p.Dcb.BaudRate ? qint64(bits) * 1'000'000 / p.Dcb.BaudRate : 0;
    bool parityOk = false, stopOk = false;
    const QSerialPort::Parity parity = toParity(p.Dcb.Parity, &parityOk);
    const QSerialPort::StopBits stop = toStopBits(p.Dcb.StopBits, &stopOk);
    const bool bitsOk = p.Dcb.ByteSize >= 5 && p.Dcb.ByteSize <= 8;
    if (!parityOk || !stopOk || !bitsOk || p.Dcb.BaudRate == 0)
        return false;
    struct Step {
        const char *what;
        bool ok;
    };
    const Step steps[] = {
        {"BaudRate", m_port->setBaudRate(qint32(p.Dcb.BaudRate))},
        {"ByteSize", m_port->setDataBits(QSerialPort::DataBits(p.Dcb.ByteSize))},
        {"Parity", m_port->setParity(parity)},
        {"StopBits", m_port->setStopBits(stop)},
        {"FlowControl", m_port->setFlowControl(QSerialPort::NoFlowControl)},
    };
    bool all = true;
    for (const Step &s : steps) {
        if (s.ok)
            continue;
        // A pseudo-terminal refuses some line settings that mean nothing to it; carry on.
        detailedLog(QStringLiteral("%1: %2: %3").arg(p.ComPort, QLatin1String(s.what), m_port->errorString()));
        m_port->clearError();
        if (!m_pty)
            all = false;
    }
    return all;
}

void SerialTransport::close()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}

// A removed adapter leaves the handle open with a resource error: only a reopen helps then.
bool SerialTransport::isOpen() const
{
    return m_port && m_port->isOpen() && m_port->error() != QSerialPort::ResourceError;
}

qint64 SerialTransport::write(QByteArrayView bytes)
{
    if (!isOpen())
        return -1;
    return timedWrite(*m_port, bytes, m_timeouts, cancelFlag());
}

QByteArray SerialTransport::read(int count, std::optional<quint32> totalWaitMs)
{
    if (!isOpen())
        return {};
    return timedRead(*m_port, count, m_timeouts, cancelFlag(), totalWaitMs, m_charTimeUs);
}

void SerialTransport::purge(Buffer which)
{
    if (!isOpen())
        return;
    if (which == Buffer::Sent)
        m_port->clear(QSerialPort::Output);
    else
        m_port->clear(QSerialPort::Input);   // also drops what QSerialPort already buffered
}

bool SerialTransport::setBreak(bool on)
{
    if (!isOpen())
        return false;
    if (m_port->setBreakEnabled(on))
        return true;
    detailedLog(QStringLiteral("%1: BREAK: %2").arg(m_port->portName(), m_port->errorString()));
    m_port->clearError();
    return m_pty;   // a pseudo-terminal has no line to hold in break
}
