#pragma once
// wgsim: a software WG module answering Modbus RTU on a pseudo-terminal, a serial device or TCP.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "service/ModuleTypes.h"

#include <memory>

namespace wgsim {

// One injected misbehaviour. Grammar of a fault text (parseFault), case-insensitive:
//   KIND[:PARAM][@FUNC[.SUB]][#N]
//   KIND   silence    no answer, the request is not acted on
//          short      answer without its last PARAM bytes (default 1)
//          badcrc     answer with a wrong CRC
//          addr       answer from another address (valid CRC)
//          func       answer with another function code (valid CRC)
//          exception  exception answer with code PARAM (default 4), the request is not acted on
//          garbage    PARAM random bytes (default 8) instead of the answer
//          gap        a pause of PARAM ms (default 50) in the middle of the answer
//          late       the answer PARAM ms late (default 800)
//          refuse     0x6C/0x66 answered with status byte PARAM (default 1), the request is not acted on
//   PARAM  decimal or 0x.. integer
//   FUNC   only requests with this function code (decimal or 0x..); SUB: only this 0x6C sub-code
//          or 0x2B read code (e.g. "exception@0x2B.2": the regular identification stream is refused)
//   N      only the first N matching requests
// Examples: "silence", "short:3", "badcrc@0x03", "addr", "func", "exception:2@0x2B", "garbage:5",
//           "gap:50", "late:800", "badcrc#2", "refuse@0x6C.4", "exception:2@0x2B.2".
// Faults apply only to requests the module would answer (its address, good CRC); several may apply at once.
struct Fault {
    enum Kind { Silence, Short, BadCrc, WrongAddress, WrongFunction, Exception, Garbage, Gap, Late, Refuse };
    Kind kind = Silence;
    int param = 0;       // 0 = the default of the kind
    quint8 function = 0; // 0 = any function
    int firstN = -1;     // -1 = every time
    int subCode = -1;    // 0x6C sub-code or 0x2B read code, -1 = any
};

Fault parseFault(const QString &text, bool *ok);

struct SimOptions {
    ModuleType moduleType = ModuleType::WG43;
    quint8 address = 247;
    QString appName;
    quint32 baud = 0; // 0 = answer as fast as possible; else bytes in and out take their line time
    QList<Fault> faults;
    int bitsPerChar = 10; // line time of a character: start + 8 data + stop; 11 with parity or two stop bits
    char parity = 'N';    // 'N', 'E' or 'O': set on a serial device
    bool verbose = false; // frames to stderr
    // Answer only when the master's rate and parity, as set on the pseudo-terminal, are `baud` and
    // `parity` (a real module hears noise at any other setting). Needs baud != 0; a pty only.
    bool strictLine = false;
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
    // Another module on the same line (an RS-485 bus): it answers requests to its own address.
    // Faults apply to the first module only. Call before start.
    Module &addModule(ModuleType moduleType, quint8 address, const QString &appName = {});
    void setFaults(const QList<Fault> &faults);

    // A serial device (--device) went away; the server no longer answers. Reason in the system's words.
    bool lineLost(QString *reason = nullptr) const;
    quint64 requestsSeen() const;   // frames received, for any address, valid or not
    QList<QByteArray> takeRequests(); // those frames in order since the last call (the first 100000)
    quint64 breaksSeen() const; // a pty cannot carry a break; counted only where termios reports one

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace wgsim
