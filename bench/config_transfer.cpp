// Full configuration write and read of the WG-43 template over a pseudo-terminal into the
// simulated module with line timing on, each printed against what the protocol cannot avoid:
// the line time of every byte both ways plus the pause before each request.
#include "config/ConfigText.h"
#include "exchange/ConfigTransfer.h"
#include "exchange/Frame.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "exchange/Transport.h"
#include "service/Log.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

struct Cost {
    qint64 bytes = 0;
    qint64 pauseMs = 0;
    int requests = 0;
};

// The frames the module saw, with the answer each one needs (0x10: 8 bytes, 0x03: 5 + 2n).
Cost lineCost(const QList<QByteArray> &frames, quint32 baud)
{
    Cost c;
    for (const QByteArray &f : frames) {
        if (f.size() < 8)
            continue;
        const int n = (quint8(f[4]) << 8) | quint8(f[5]);
        const quint8 fn = quint8(f[1]);
        c.bytes += f.size() + (fn == 0x10 ? 8 : 5 + 2 * n);
        c.pauseMs += pauseBeforeSendMs(baud);
        ++c.requests;
    }
    return c;
}

void report(const char *what, bool ok, double measured, const Cost &c, quint32 baud, int bitsPerChar)
{
    const double lineTime = double(c.bytes) * bitsPerChar / double(baud);
    const double required = lineTime + double(c.pauseMs) / 1000.0;
    std::printf("%s: %s, %d requests\n", what, ok ? "OK" : "FAILED", c.requests);
    std::printf("  bytes on the line       %lld\n", static_cast<long long>(c.bytes));
    std::printf("  line time               %.3f s\n", lineTime);
    std::printf("  protocol pauses         %.3f s\n", double(c.pauseMs) / 1000.0);
    std::printf("  measured                %.3f s\n", measured);
    std::printf("  ratio measured/required %.3f\n", measured / required);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LogHub::setFileEnabled(false);
    const quint32 baud = 115200;

    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG43;
    o.address = 1;
    o.baud = baud;
    wgsim::SimServer sim(o);
    QString error;
    if (!sim.startPty(&error)) {
        std::fprintf(stderr, "cannot start the simulated module: %s\n", qPrintable(error));
        return 1;
    }

    TDataw image;
    const ConfigReadResult r = ReadConfigFile(QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg"), image);
    if (!r.ok) {
        std::fprintf(stderr, "template: %s\n", qPrintable(r.error));
        return 1;
    }
    // A full module: 112 IO Scanner descriptors and 63 IOSSD descriptors.
    for (TDatawRec &b : image) {
        if (b.Start == 0xC100)
            b.Values[1] = 0x0370;
        if (b.Start == 0xE800)
            b.Values[0] = 63;
    }

    TPortProperties p;
    p.ComPort = sim.endpoint();
    p.RTU = 1;
    p.Dcb.BaudRate = baud;
    std::unique_ptr<Transport> port = makeTransport(p.ComPort);
    if (!port->open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.ComPort));
        return 1;
    }
    ExchangeEvents events;
    Link link(port.get(), events);
    link.setSettings(p);
    link.setAttemptCounts(p.TryCntRead, p.TryCntWrite);

    std::printf("WG-43 template, %zu registers, %u baud\n", ImageValueCount(image), baud);
    sim.takeRequests();
    QElapsedTimer t;
    t.start();
    const bool wrote = FWriteCfg(link, image);
    const double writeTime = double(t.nsecsElapsed()) / 1e9;
    report("configuration write", wrote, writeTime, lineCost(sim.takeRequests(), baud), baud, o.bitsPerChar);

    TDataw ranges = image;
    t.restart();
    const bool read = FReadCfg(link, ranges, ModuleType::WG43, DescriptorCounts::Ask, QStringLiteral("WG-43"));
    const double readTime = double(t.nsecsElapsed()) / 1e9;
    report("configuration read", read, readTime, lineCost(sim.takeRequests(), baud), baud, o.bitsPerChar);
    std::printf("  registers read          %zu, same as written: %s\n", ImageValueCount(ranges),
                ranges == image ? "yes" : "no");
    std::printf("errors %d, good %d\n", link.errorCount(), link.goodCount());
    port->close();
    sim.stop();
    return wrote && read ? 0 : 1;
}
