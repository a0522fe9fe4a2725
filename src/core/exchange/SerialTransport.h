#pragma once
#include "exchange/Transport.h"

#include <memory>

class QSerialPort;

// The serial port through QSerialPort: Windows COM ports and Linux ttys/pseudo-terminals alike.
// Create, open and use it on one thread (QSerialPort has thread affinity).
class SerialTransport : public Transport {
public:
    SerialTransport();
    ~SerialTransport() override;

    bool open(const TPortProperties &p) override;
    bool apply(const TPortProperties &p) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(QByteArrayView bytes) override;
    QByteArray read(int count, std::optional<quint32> totalWaitMs = std::nullopt) override;
    void purge(Buffer which) override;
    bool setBreak(bool on) override;

private:
    std::unique_ptr<QSerialPort> m_port;
    TCommTimeouts m_timeouts;
    qint64 m_charTimeUs = 0;
    bool m_pty = false;   // pseudo-terminals ignore or refuse some line settings
};
