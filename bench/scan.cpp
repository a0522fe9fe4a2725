// A scan of 247 addresses at one rate over a pseudo-terminal against the simulated WG-43 with
// line timing on (only address 247 answers), printed against its line-time bound: for every
// request the pause before it and its bytes on the line, the answer bytes on the line, and the
// full answer wait of every probe nobody answered. WG_BENCH_QUICK=1 scans 40 addresses.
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
    const bool quick = qEnvironmentVariableIntValue("WG_BENCH_QUICK") == 1;
    const int count = quick ? 40 : 247;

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
    plan.parities = {0};
    for (int a = 1; a <= count; ++a)
        plan.addresses.push_back(quint8(a));
    Counts c;
    const Counts *counter = &c;   // outlives the port, which the scan closes at its end
    ModuleScanner scanner(plan, [&](const QString &name) { return std::make_unique<CountingTransport>(makeTransport(name), c); });
    QElapsedTimer timer;
    timer.start();
    if (!scanner.run(&why)) {
        std::fprintf(stderr, "scan: %s\n", qPrintable(why));
        return 1;
    }
    const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    sim.stop();

    const double charMs = 10.0 * 1000.0 / kBaud;
    const int waitMs = probeWaitMs(kBaud, 10);
    const double boundMs = counter->requests * double(pauseBeforeSendMs(kBaud)) + counter->bytesOut * charMs
                           + counter->bytesIn * charMs + counter->timeouts * double(waitMs);
    std::printf("scan of %d addresses at %u baud: %d requests, %d unanswered (answer wait %d ms), %zu found\n", count,
                kBaud, counter->requests, counter->timeouts, waitMs, scanner.modules().size());
    std::printf("elapsed %.0f ms, line-time bound %.0f ms, ratio %.3f (target <= 1.10)\n", elapsedMs, boundMs,
                elapsedMs / boundMs);
    return scanner.modules().size() == 1 ? 0 : 1;
}
