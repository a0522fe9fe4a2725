#include "exchange/Transport.h"

#include "exchange/SerialTransport.h"
#include "exchange/TcpTransport.h"

#include <QSerialPortInfo>

std::unique_ptr<Transport> makeTransport(const QString &portName)
{
    if (portName.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive))
        return std::make_unique<TcpTransport>();
    return std::make_unique<SerialTransport>();
}

int ExtractPortNumber(const QString &name)
{
    qint64 n = 0;
    bool seen = false;
    for (QChar c : name) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            seen = true;
            n = std::min<qint64>(n * 10 + (c.unicode() - '0'), 0x7FFFFFFF);
        } else if (seen) {
            break;
        }
    }
    return int(n);
}

QString serialDevicePath(const QString &portName)
{
#ifdef Q_OS_WIN
    // COM10 and above are only reachable through the device namespace.
    if (portName.size() > 4 && !portName.startsWith(QLatin1String("\\\\.\\")))
        return QStringLiteral("\\\\.\\") + portName;
#endif
    return portName;
}

bool EnumComPorts(QStringList &list)
{
    list.clear();
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString name = QStringLiteral("COM%1").arg(ExtractPortNumber(info.portName()));
#else
        const QString name = info.systemLocation();
#endif
        if (!list.contains(name, Qt::CaseInsensitive))
            list << name;
    }
    return !list.isEmpty();
}
