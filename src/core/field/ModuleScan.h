#pragma once
#include "field/DirectLink.h"
#include "service/ModuleTypes.h"
#include "service/PortProperties.h"

#include <QString>

#include <functional>
#include <vector>

// Finding a module on a line: for each rate and parity, for each address, one identification
// request with an answer wait fitted to the rate. A module that answers is identified in full.
struct ScanPlan {
    TPortProperties base;             // port, data and stop bits; its rate, parity and address go first
    std::vector<quint32> bauds;       // empty: the saved rate, then the common ones
    std::vector<SerialParity> parities; // empty: the saved parity, then none and even
    std::vector<quint8> addresses;    // empty: the saved address, then 1..247
    bool firstOnly = false;           // stop at the first module found
    int answerWaitMs = 0;             // 0: derived from the rate (answerStartWaitMs, probeWaitMs)
};

struct FoundModule {
    quint8 address = 0;
    quint32 baud = 0;
    SerialParity parity = SerialParity::None;
    ModuleType moduleType = ModuleType::Undefined;
    QString productCode;
    QString modelName;
    QString appName;
};

// The rates tried after the saved one when none are given.
inline const std::vector<quint32> kCommonBauds = {115200, 57600, 38400, 19200, 9600};

// The answer wait of one probe: the line time of the longest identification answer at this rate
// (255 characters) plus a margin for the module's turnaround and the operating system.
int probeWaitMs(quint32 baud, int bitsPerChar);
// The slowest a module may be to start its answer once the request's last byte is in.
inline constexpr int kModuleTurnaroundMs = 20;
// How long a probe waits for the first byte of an answer on a serial line: the request's own line
// time (the write returns once the driver has the bytes, not once they are sent) and the first
// answer byte's, the module's turnaround and a margin for the operating system. Once a byte is
// in, the rest is read by length within probeWaitMs, so only silence is cut short.
int answerStartWaitMs(quint32 baud, int bitsPerChar);
int bitsPerChar(const TPortProperties &p);
QString parityName(SerialParity parity);   // "none", "odd", "even", "mark", "space"
// "1-10,20,30-32" -> addresses; false on a bad list (addresses outside 0..255).
bool parseAddressList(const QString &text, std::vector<quint8> *out);

class ModuleScanner {
public:
    explicit ModuleScanner(ScanPlan plan, DirectLink::TransportFactory factory = {});

    // The (rate, parity, address) triples in the order they are probed.
    struct Probe {
        quint32 baud;
        SerialParity parity;
        quint8 address;
    };
    std::vector<Probe> probes() const;

    std::function<void(int done, int total)> progress;
    std::function<void(const FoundModule &)> found;

    // False when the port did not open (*error says why); otherwise true, whatever was found.
    bool run(QString *error);
    void cancel() { m_link.cancel(); }
    const std::vector<FoundModule> &modules() const { return m_found; }
    int probesSent() const { return m_sent; }

private:
    ScanPlan m_plan;
    DirectLink m_link;
    std::vector<FoundModule> m_found;
    int m_sent = 0;
};
