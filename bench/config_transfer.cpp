// Full configuration write and read of the WG-43 template over a pseudo-terminal into the
// simulated module with line timing on, each printed against what the protocol cannot avoid. The
// bound counts, for every request the module saw, the pause before sending and the line time of
// its bytes and its answer's (10 bits a byte); the module's turnaround counts as nothing.
// Runs: 5 (1 with WG_BENCH_QUICK=1), write and read alternating; min / median / max.
#include "BenchKit.h"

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
#include <tuple>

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

double boundSeconds(const Cost &c, quint32 baud, int bitsPerChar)
{
    return double(c.bytes) * bitsPerChar / double(baud) + double(c.pauseMs) / 1000.0;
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
    const int runs = benchkit::quick() ? 1 : 5;
    std::vector<double> writeS, readS, writeRatio, readRatio;
    Cost writeCost, readCost;
    bool allOk = true, same = true;
    for (int run = 0; run < runs; ++run) {
        sim.takeRequests();
        QElapsedTimer t;
        t.start();
        const bool wrote = FWriteCfg(link, image);
        writeS.push_back(double(t.nsecsElapsed()) / 1e9);
        writeCost = lineCost(sim.takeRequests(), baud);
        writeRatio.push_back(writeS.back() / boundSeconds(writeCost, baud, o.bitsPerChar));

        TDataw ranges = image;
        t.restart();
        const bool read = FReadCfg(link, ranges, ModuleType::WG43, DescriptorCounts::Ask, QStringLiteral("WG-43"));
        readS.push_back(double(t.nsecsElapsed()) / 1e9);
        readCost = lineCost(sim.takeRequests(), baud);
        readRatio.push_back(readS.back() / boundSeconds(readCost, baud, o.bitsPerChar));
        allOk = allOk && wrote && read;
        same = same && ranges == image;
    }
    std::printf("bound counts: per request the pause before sending, its bytes and its answer's on the line\n");
    for (const auto &[what, cost, secs, ratios] :
         {std::tuple{"configuration write", writeCost, writeS, writeRatio}, std::tuple{"configuration read", readCost, readS, readRatio}}) {
        std::printf("%s: %d requests, %lld bytes on the line, bound %.3f s\n", what, cost.requests,
                    static_cast<long long>(cost.bytes), boundSeconds(cost, baud, o.bitsPerChar));
        benchkit::printRow("measured", secs, "s");
        benchkit::printRow("ratio measured/bound", ratios, "");
    }
    std::printf("all transfers %s, registers read back %s; errors %d, good %d\n", allOk ? "OK" : "FAILED",
                same ? "the same as written" : "DIFFERENT", link.errorCount(), link.goodCount());
    const bool wrote = allOk, read = same;
    port->close();
    sim.stop();
    return wrote && read ? 0 : 1;
}
