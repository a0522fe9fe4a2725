// A scan of 247 addresses at one rate over a pseudo-terminal against the simulated WG-43 with
// line timing on (only the last address answers), printed against its bound, which counts: for
// every request the pause before it and its bytes on the line, the answer bytes on the line, and
// for every probe nobody answered the wait for an answer's first byte (request line time, the
// module's turnaround, margin). Also what the same scan costs when every silent probe waits for
// the whole longest answer. Runs: 3 (1 of 40 addresses with WG_BENCH_QUICK=1); min / median / max.
#include "BenchKit.h"

#include "exchange/Frame.h"
#include "field/ModuleScan.h"
#include "sim/SimServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr quint32 kBaud = 115200;

// Counts what crosses the port: requests, bytes both ways, reads that ran out of time.
struct Counts {
    qint64 bytesOut = 0, bytesIn = 0;
    int requests = 0, timeouts = 0;
};

class CountingTransport : public Transport {
public:
    CountingTransport(std::unique_ptr<Transport> inner, Counts &c) : m_inner(std::move(inner)), m_c(c) {}
    bool open(const TPortProperties &p) override { return m_inner->open(p); }
    bool apply(const TPortProperties &p) override { return m_inner->apply(p); }
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    qint64 write(QByteArrayView b) override
    {
        m_c.bytesOut += b.size();
        ++m_c.requests;
        return m_inner->write(b);
    }
    QByteArray read(int count, std::optional<quint32> totalWaitMs) override
    {
        QByteArray r = m_inner->read(count, totalWaitMs);
        m_c.bytesIn += r.size();
        if (r.size() < count)
            ++m_c.timeouts;
        return r;
    }
    void purge(Buffer which) override { m_inner->purge(which); }
    bool setBreak(bool on) override { return m_inner->setBreak(on); }

private:
    std::unique_ptr<Transport> m_inner;
    Counts &m_c;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = benchkit::quick();
    const int count = quick ? 40 : 247;
    const int runs = quick ? 1 : 3;

    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG43;
    o.address = quint8(count);   // the last address asked
    o.baud = kBaud;
    wgsim::SimServer sim(o);
    QString why;
    if (!sim.startPty(&why)) {
        std::fprintf(stderr, "wgsim: %s\n", qPrintable(why));
        return 1;
    }

    ScanPlan plan;
    plan.base.ComPort = sim.endpoint();
    plan.base.Dcb.BaudRate = kBaud;
    plan.bauds = {kBaud};
    plan.parities = {SerialParity::None};
    for (int a = 1; a <= count; ++a)
        plan.addresses.push_back(quint8(a));

    const double charMs = 10.0 * 1000.0 / kBaud;
    const int startWaitMs = answerStartWaitMs(kBaud, 10);
    const int wholeWaitMs = probeWaitMs(kBaud, 10);
    std::vector<double> elapsed, ratio;
    Counts last;
    std::size_t found = 0;
    double boundMs = 0, wholeBoundMs = 0;
    for (int run = 0; run < runs; ++run) {
        Counts c;
        ModuleScanner scanner(plan, [&](const QString &name) { return std::make_unique<CountingTransport>(makeTransport(name), c); });
        QElapsedTimer timer;
        timer.start();
        if (!scanner.run(&why)) {
            std::fprintf(stderr, "scan: %s\n", qPrintable(why));
            return 1;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // Reads that ran out of time: the first-byte wait of each silent probe.
        const int silent = count - int(scanner.modules().size());
        // A silent probe's wait already holds its request's line time.
        const double lineMs = c.requests * double(pauseBeforeSendMs(kBaud)) + (c.bytesOut - 7 * silent) * charMs
                              + c.bytesIn * charMs;
        boundMs = lineMs + silent * double(startWaitMs);
        wholeBoundMs = lineMs + silent * (7 * charMs + double(wholeWaitMs));
        elapsed.push_back(ms);
        ratio.push_back(ms / boundMs);
        last = c;
        found = scanner.modules().size();
    }
    sim.stop();

    std::printf("scan of %d addresses at %u baud: %d requests, %zu found, %d silent probes\n", count, kBaud,
                last.requests, found, count - int(found));
    std::printf("  answer wait of a silent probe: %d ms for the first byte (the whole longest answer: %d ms)\n",
                startWaitMs, wholeWaitMs);
    std::printf("  bound %.0f ms; with the whole-answer wait it would be %.0f ms\n", boundMs, wholeBoundMs);
    benchkit::printRow("elapsed", elapsed, "ms", 0);
    benchkit::printRow("ratio elapsed/bound", ratio, "(target <= 1.10)");
    return found == 1 ? 0 : 1;
}
