#pragma once
// A bare master end for talking to wgsim: a pty slave or a TCP socket, raw bytes, reads with a deadline.

#include "sim/Module.h"

#include <QByteArray>
#include <QString>

#include <chrono>

class SimLine {
public:
    SimLine() = default;
    ~SimLine();
    SimLine(const SimLine &) = delete;
    SimLine &operator=(const SimLine &) = delete;

    bool open(const QString &endpoint); // a device path or tcp://host:port
    void close();
    bool write(const QByteArray &bytes);
    // Up to `count` bytes, whatever came before the deadline.
    QByteArray read(int count, int timeoutMs);
    // A request, then its answer of `count` bytes.
    QByteArray transact(const QByteArray &request, int count, int timeoutMs = 1000);
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
