#pragma once
#include "exchange/Transport.h"

#include <QUrl>

#include <memory>

class QTcpSocket;

// Raw RTU frames to a serial device server at "tcp://host:port". The line settings belong to the
// server; only the time-outs apply here. There is no line to hold in break.
// It lives in a module of its own (wgtcp), loaded by makeTransport on the first tcp:// link, so
// that Qt Network and the libraries it brings stay out of a process that never opens one.
class TcpTransport : public Transport {
public:
    using LogFunction = void (*)(const QString &);
    explicit TcpTransport(LogFunction detailedLog);
    ~TcpTransport() override;

    bool open(const TPortProperties &p) override;
    bool apply(const TPortProperties &p) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(QByteArrayView bytes) override;
    QByteArray read(int count, std::optional<quint32> totalWaitMs = std::nullopt) override;
    void purge(Buffer which) override;
    bool setBreak(bool on) override;

    // "tcp://host:port" -> host and port; false when it is not such a name.
    static bool parse(const QString &name, QString *host, quint16 *port)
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

private:
    LogFunction m_log;
    std::unique_ptr<QTcpSocket> m_sock;
    TCommTimeouts m_timeouts;
};

// The module's one entry: a new TCP transport that writes its detailed log lines through `log`.
using WgMakeTcpTransport = Transport *(*)(TcpTransport::LogFunction log);
inline constexpr char kMakeTcpTransportSymbol[] = "wgMakeTcpTransport";
