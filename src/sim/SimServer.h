#pragma once
// wgsim: a software WG module answering Modbus RTU on a pseudo-terminal, a serial device or TCP.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace wgsim {

// One injected misbehaviour. Grammar of a fault spec (parseFault):
//   KIND[:PARAM][@FUNC][#N]
//   KIND  silence | short | badcrc | addr | func | exception | garbage | gap | late
//   PARAM integer (decimal or 0x..): short = bytes dropped from the end (default 1),
//         exception = exception code (default 4), garbage = number of random bytes (default 8),
//         gap = ms pause in the middle of the answer (default 50), late = ms before answering (default 500)
//   FUNC  only requests with this function code (decimal or 0x..), default any
//   N     only the first N matching requests, default every time
// Examples: "silence", "short:3", "badcrc@0x03", "addr", "func", "exception:2@0x2B", "garbage:5",
//           "gap:50", "late:800", "badcrc#2".
struct Fault {
    enum Kind { Silence, Short, BadCrc, WrongAddress, WrongFunction, Exception, Garbage, Gap, Late };
    Kind kind = Silence;
    int param = 0;
    quint8 function = 0; // 0 = any function
    int firstN = -1;     // -1 = every time
};

Fault parseFault(const QString &spec, bool *ok);

struct SimOptions {
    int moduleType = 5;
    quint8 address = 247;
    QString appName;
    quint32 baud = 0; // 0 = answer as fast as possible
    QList<Fault> faults;
};

class Module; // sim/Module.h

class SimServer {
public:
    explicit SimServer(const SimOptions &options);
    ~SimServer();
    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    bool startPty(QString *error);                        // endpoint() = the slave path for the master to open
    bool startDevice(const QString &path, QString *error);
    bool startTcp(quint16 port, QString *error);          // 0 = pick a free port; endpoint() = "tcp://127.0.0.1:<port>"
    QString endpoint() const;
    void stop();

    Module &module();
    void setFaults(const QList<Fault> &faults);

    quint64 requestsSeen() const;
    quint64 breaksSeen() const; // a pty cannot carry a break; counted only where termios reports one

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace wgsim
