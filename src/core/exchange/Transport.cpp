#include "exchange/Transport.h"

#include "exchange/Link.h"
#include "exchange/SerialTransport.h"
#include "exchange/TcpTransport.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QSerialPortInfo>

#include <utility>

namespace {

// The TCP link's module, looked for beside the program (build tree, portable copy) and in the
// program's library folder of an installation (../lib/.../wgconf/modules); loaded once, never
// unloaded.
struct TcpModule {
    WgMakeTcpTransport make = nullptr;
    QString error;
};

const TcpModule &tcpModule()
{
    // A function-local static: the search runs once, on first use, and its result, success or
    // failure, is kept for the rest of the process; destroying a QLibrary does not unload it, so
    // the module stays loaded.
    static const TcpModule module = [] {
        TcpModule m;
        QStringList dirs;
        // Without a QCoreApplication no folder is searched, and the not-found message stands.
        if (QCoreApplication::instance()) {
            const QString exe = QCoreApplication::applicationDirPath();
            dirs << exe;
#ifdef WGCONF_MODULE_DIR_FROM_BIN
            dirs << exe + QStringLiteral("/" WGCONF_MODULE_DIR_FROM_BIN);
#endif
        }
        m.error = QStringLiteral("the module wgtcp was not found");
        for (const QString &dir : std::as_const(dirs)) {
            QLibrary lib(dir + QStringLiteral("/wgtcp"));
            if (!lib.load()) {
                // Each failing folder overwrites the reason, so the reason reported is the last
                // folder's.
                m.error = lib.errorString();
                continue;
            }
            m.make = reinterpret_cast<WgMakeTcpTransport>(lib.resolve(kMakeTcpTransportSymbol));
            if (m.make)
                break;
            m.error = lib.errorString();
        }
        return m;
    }();
    return module;
}

// Stands in for the TCP link when its module cannot be loaded: opening fails with the reason.
class MissingTcpTransport : public Transport {
public:
    explicit MissingTcpTransport(QString reason) : m_reason(std::move(reason)) {}
    bool open(const TPortProperties &) override
    {
        setOpenError(QStringLiteral("TCP links are not available (%1)").arg(m_reason));
        return false;
    }
    bool apply(const TPortProperties &) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    qint64 write(QByteArrayView) override { return -1; }
    QByteArray read(int, std::optional<quint32>) override { return {}; }
    void purge(Buffer) override {}
    bool setBreak(bool) override { return false; }

private:
    QString m_reason;
};

} // namespace

std::unique_ptr<Transport> makeTransport(const QString &portName)
{
    if (portName.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const TcpModule &tcp = tcpModule();
        if (!tcp.make)
            return std::make_unique<MissingTcpTransport>(tcp.error);
        // The module hands back a raw pointer; the unique_ptr takes ownership here.
        return std::unique_ptr<Transport>(tcp.make(&detailedLog));
    }
    return std::make_unique<SerialTransport>();
}

int ExtractPortNumber(const QString &name)
{
    qint64 n = 0;
    bool seen = false;
    for (QChar c : name) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            seen = true;
            // Clamped to the int maximum so a long digit run cannot overflow; "a12b34" gives 12,
            // since the loop stops at the first non-digit after a digit.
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
        // On Windows names are rebuilt as COM<n>, and the case-insensitive check drops duplicates.
        const QString name = QStringLiteral("COM%1").arg(ExtractPortNumber(info.portName()));
#else
        const QString name = info.systemLocation();
#endif
        if (!list.contains(name, Qt::CaseInsensitive))
            list << name;
    }
    return !list.isEmpty();
}
