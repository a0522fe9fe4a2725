// Flashes a firmware image over a pseudo-terminal into the simulated module with line timing on
// and prints the measured time against what the protocol cannot avoid, counted the way the
// protocol spends it. For every request: the pause before sending, then its bytes and its
// answer's bytes on the line. Write Program and Read Program pause again before reading; that
// pause is measured from the end of the write call, which returns once the driver has the bytes,
// so it runs while the request is still on the line and counts only where it outlasts the
// request and its answer: max(pause, request + answer line time). Then the 1000 ms the module
// is given to erase after Begin Programming. The module's own turnaround counts as nothing.
//   bench_firmware_flash [KiB (64; 16 with WG_BENCH_QUICK=1)] [baud (115200)]
// Runs: 3 (1 with WG_BENCH_QUICK=1), each a whole flash; min / median / max.
#include "BenchKit.h"

#include "exchange/Frame.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "exchange/Transport.h"
#include "firmware/FirmwarePlan.h"
#include "service/Log.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Bound {
    qint64 bytes = 0;         // both directions
    double pausesS = 0;       // pauses before sending, and the erase
    double hiddenPauseS = 0;  // pauses after sending that ran under the line time
    double seconds = 0;       // the whole bound
};

// What FWritePO puts on the line when every attempt succeeds.
Bound protocolBound(const TDataToWrite &pieces, quint32 baud, int bitsPerChar)
{
    const double pause = pauseBeforeSendMs(baud) / 1000.0;
    const double charS = double(bitsPerChar) / double(baud);
    Bound b;
    auto request = [&](int out, int in, bool pauseAfter) {
        b.bytes += out + in;
        const double line = (out + in) * charS;
        b.pausesS += pause;
        double after = line;
        if (pauseAfter) {
            after = std::max(pause, line);
            b.hiddenPauseS += std::min(pause, line);
        }
        b.seconds += pause + after;
    };
    request(5, 6, false);     // Get Device Status
    request(5, 6, false);     // Begin Programming
    b.seconds += 1.0;         // the module erases
    b.pausesS += 1.0;
    for (const firmware::Block &blk : firmware::planBlocks(pieces)) {
        request(blk.size + 10, 10, true);   // Write Program and its echo
        request(10, blk.size + 10, true);   // Read Program and the data read back
    }
    request(5, 6, false);     // End Programming
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = benchkit::quick();
    const int kib = argc > 1 ? std::atoi(argv[1]) : (quick ? 16 : 64);
    const quint32 baud = argc > 2 ? quint32(std::atol(argv[2])) : 115200;
    const int runs = quick ? 1 : 3;
    LogHub::setFileEnabled(false);
    LogHub::setDetailed(false);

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

    QByteArray image(kib * 1024, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 131 + 17) & 0xFF);
    const TDataToWrite pieces = {{0, 4, QByteArray("\x00\x08", 2)}, {0, 0, image}};
    const Bound bound = protocolBound(pieces, baud, o.bitsPerChar);

    TPortProperties p;
    p.ComPort = sim.endpoint();
    p.RTU = o.address;
    p.Dcb.BaudRate = baud;
    std::vector<double> measured, ratio;
    bool allOk = true;
    int errors = 0;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<Transport> port = makeTransport(p.ComPort);
        if (!port->open(p)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(p.ComPort));
            return 1;
        }
        ExchangeEvents events;
        Link link(port.get(), events);
        link.setSettings(p);
        link.setAttemptCounts(p.TryCntRead, p.TryCntWrite);
        QElapsedTimer timer;
        timer.start();
        const bool ok = FWritePO(link, pieces);
        const double s = double(timer.nsecsElapsed()) / 1e9;
        port->close();
        const bool same = sim.module().program(0x00080000, image.size()) == image;
        allOk = allOk && ok && same;
        errors += link.errorCount();
        measured.push_back(s);
        ratio.push_back(s / bound.seconds);
    }

    std::printf("firmware flash: %d KiB at %u baud, %s\n", kib, baud, allOk ? "written and verified" : "FAILED");
    std::printf("  bound counts: per request the pause before sending, its bytes and its answer's on the line;\n"
                "  the pause after a Write/Read Program request runs from the end of the write call, while the\n"
                "  request is still on the line, so only max(pause, line time) counts; plus the 1 s erase.\n");
    std::printf("  bytes on the line %lld, line time %.3f s, pauses %.3f s (%.3f s more ran under the line time)\n",
                static_cast<long long>(bound.bytes), double(bound.bytes) * o.bitsPerChar / double(baud), bound.pausesS,
                bound.hiddenPauseS);
    std::printf("  bound %.3f s\n", bound.seconds);
    benchkit::printRow("measured", measured, "s");
    benchkit::printRow("ratio measured/bound", ratio, "");
    std::printf("  errors counted %d\n", errors);
    return allOk ? 0 : 1;
}
