#pragma once
#include "service/PortProperties.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

// The one serial conversation: a port opened with the link settings, whole-request writes and
// fixed-count blocking reads that come back short when the answer wait runs out.
class Transport {
public:
    virtual ~Transport() = default;
    // Opens, then apply(); closes again when apply() fails.
    virtual bool open(const TPortProperties &p) = 0;
    // Rate, data bits, parity, stop bits and the five time-outs.
    virtual bool apply(const TPortProperties &p) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // One synchronous write of the whole request; returns the bytes written, -1 on failure.
    virtual qint64 write(QByteArrayView bytes) = 0;
    // Blocks until `count` bytes arrived; returns fewer when ReadTotalTimeoutConstant (or, when
    // given, `totalWaitMs` in its place for this read) + count * ReadTotalTimeoutMultiplier runs
    // out, or when a non-zero ReadIntervalTimeout gap passes.
    virtual QByteArray read(int count, std::optional<quint32> totalWaitMs = std::nullopt) = 0;
    // Drops what the line holds in one direction.
    enum class Buffer { Received, Sent };
    virtual void purge(Buffer which) = 0;
    virtual bool setBreak(bool on) = 0;
    // Makes blocking reads give up early once *flag is true (bounded shutdown).
    virtual void setCancelFlag(const std::atomic<bool> *flag) { m_cancel = flag; }
    // Why the last open() failed, in the system's words ("no such device", "connection refused");
    // empty when the reason is not known.
    QString openError() const { return m_openError; }

protected:
    void setOpenError(const QString &reason) { m_openError = reason; }

    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    const std::atomic<bool> *cancelFlag() const { return m_cancel; }

private:
    const std::atomic<bool> *m_cancel = nullptr;
    QString m_openError;
};

// "tcp://host:port" gives the TCP transport (RTU frames to a serial device server), anything else
// the serial port. The transport must be created and used on one thread (the exchange thread).
std::unique_ptr<Transport> makeTransport(const QString &portName);

// Serial ports present, in the order found: device paths on Linux ("/dev/ttyUSB0"),
// "COM<n>" on Windows (normalised with ExtractPortNumber), no duplicates.
bool EnumComPorts(QStringList &list);

// First run of decimal digits in the name ("COM3:" -> 3); 0 when there is none.
int ExtractPortNumber(const QString &name);

// The device path used to open a serial port: on Windows names longer than 4 characters
// ("COM10" and up) need the "\\.\" prefix; elsewhere the name is the device path.
QString serialDevicePath(const QString &portName);
