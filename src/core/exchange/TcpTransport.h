#pragma once
#include "exchange/Transport.h"

#include <memory>

class QTcpSocket;

// Raw RTU frames to a serial device server at "tcp://host:port". The line settings belong to the
// server; only the time-outs apply here. There is no line to hold in break.
class TcpTransport : public Transport {
public:
    TcpTransport();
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
    static bool parse(const QString &name, QString *host, quint16 *port);

private:
    std::unique_ptr<QTcpSocket> m_sock;
    TCommTimeouts m_timeouts;
};
