// Flashes a firmware image over a pseudo-terminal into the simulated module with line timing on
// and prints the measured time against what the protocol cannot avoid: the line time of every
// byte each way plus the pauses it requires.
//   bench_firmware_flash [KiB (64)] [baud (115200)]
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

#include <cstdio>

namespace {

struct Cost {
    qint64 bytes = 0;  // both directions
    qint64 pauseMs = 0;
};

// What FWritePO puts on the line when every attempt succeeds.
Cost protocolCost(const TDataToWrite &pieces, quint32 baud)
{
    const int pause = pauseBeforeSendMs(baud);
    Cost c;
    auto command = [&] { c.bytes += 5 + 6; c.pauseMs += pause; }; // a 0x6C request and its status answer
    command();               // Get Device Status
    command();               // Begin Programming
    c.pauseMs += 1000;       // the module erases
    for (const firmware::Block &b : firmware::planBlocks(pieces)) {
        c.bytes += (b.size + 10) + 10;  // Write Program and its echo
        c.bytes += 10 + (b.size + 10);  // Read Program and the data read back
        c.pauseMs += 4 * pause;         // before and after each of the two requests
    }
    command();               // End Programming
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int kib = argc > 1 ? std::atoi(argv[1]) : 64;
    const quint32 baud = argc > 2 ? quint32(std::atol(argv[2])) : 115200;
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

    TPortProperties p;
    p.ComPort = sim.endpoint();
    p.RTU = o.address;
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

    QElapsedTimer timer;
    timer.start();
    const bool ok = FWritePO(link, pieces);
    const double measured = double(timer.nsecsElapsed()) / 1e9;
    port->close();

    const bool same = sim.module().program(0x00080000, image.size()) == image;
    const Cost cost = protocolCost(pieces, baud);
    const double lineTime = double(cost.bytes) * o.bitsPerChar / double(baud);
    const double required = lineTime + double(cost.pauseMs) / 1000.0;
    std::printf("firmware flash: %d KiB at %u baud, %s, image %s\n", kib, baud, ok ? "written" : "FAILED",
                same ? "verified" : "DIFFERS");
    std::printf("  bytes on the line      %lld\n", static_cast<long long>(cost.bytes));
    std::printf("  line time              %.3f s\n", lineTime);
    std::printf("  protocol pauses        %.3f s\n", double(cost.pauseMs) / 1000.0);
    std::printf("  measured               %.3f s\n", measured);
    std::printf("  ratio measured/required %.3f\n", measured / required);
    std::printf("  errors %d, good %d\n", link.errorCount(), link.goodCount());
    return ok && same ? 0 : 1;
}
