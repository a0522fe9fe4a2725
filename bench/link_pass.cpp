// One identification + status pass over a pseudo-terminal at 115200 baud against the simulated
// WG-43 with line timing on, printed against what the protocol cannot avoid (the line time of
// every byte both ways at 10 bits per byte plus the pause before each request); then the CPU the
// exchange loop uses while it polls, as a share of one core. The pass bound counts per request
// the pause before sending and the line time of its bytes and its answer's. Passes are timed one
// by one: min / median / max.
#include "BenchKit.h"

#include "exchange/Frame.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "exchange/TReadThread.h"
#include "exchange/Transport.h"
#include "service/Log.h"
#include "sim/SimServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr quint32 kBaud = 115200;

// Counts the bytes and requests that cross the port.
class CountingTransport : public Transport {
public:
    explicit CountingTransport(std::unique_ptr<Transport> inner) : m_inner(std::move(inner)) {}
    bool open(const TPortProperties &p) override { return m_inner->open(p); }
    bool apply(const TPortProperties &p) override { return m_inner->apply(p); }
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    qint64 write(QByteArrayView b) override
    {
        bytes += b.size();
        ++requests;
        return m_inner->write(b);
    }
    QByteArray read(int count, std::optional<quint32> totalWaitMs) override
    {
        QByteArray r = m_inner->read(count, totalWaitMs);
        bytes += r.size();
        return r;
    }
    void purge(Buffer which) override { m_inner->purge(which); }
    bool setBreak(bool on) override { return m_inner->setBreak(on); }

    qint64 bytes = 0;
    int requests = 0;

private:
    std::unique_ptr<Transport> m_inner;
};

// CPU time of every thread named like a QThread (the exchange loop), from the scheduler's own
// nanosecond account; the process figure also carries the main thread.
double qthreadCpuMs()
{
    double ms = 0;
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("QThread"))
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
        if (stat.open(QIODevice::ReadOnly))
            ms += stat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return ms;
}

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

TPortProperties settingsFor(const QString &endpoint)
{
    TPortProperties p;
    p.ComPort = endpoint;
    p.RTU = 247;
    p.Dcb.BaudRate = kBaud;
    return p;
}

bool passTime()
{
    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG43;
    o.baud = kBaud;
    wgsim::SimServer sim(o);
    QString err;
    if (!sim.startPty(&err)) {
        std::printf("link_pass: no pseudo-terminal: %s\n", qPrintable(err));
        return false;
    }
    const TPortProperties p = settingsFor(sim.endpoint());
    CountingTransport port(makeTransport(p.ComPort));
    if (!port.open(p)) {
        std::printf("link_pass: cannot open %s\n", qPrintable(p.ComPort));
        return false;
    }
    ExchangeEvents events;
    Link link(&port, events);
    link.setSettings(p);
    IdentStore ident;
    std::vector<quint16> status;
    FReadDeviceId(link, ident);   // warm-up
    FReadStatus(link, ident.ModuleType, status);

    constexpr int kPasses = 40;
    port.bytes = 0;
    port.requests = 0;
    int ok = 0;
    std::vector<double> passMs, ratio;
    for (int i = 0; i < kPasses; ++i) {
        const qint64 bytes0 = port.bytes;
        const int requests0 = port.requests;
        QElapsedTimer t;
        t.start();
        ok += FReadDeviceId(link, ident) && FReadStatus(link, ident.ModuleType, status);
        passMs.push_back(double(t.nsecsElapsed()) / 1e6);
        const double bound = double(port.bytes - bytes0) * 10.0 * 1000.0 / kBaud
                             + double(port.requests - requests0) * pauseBeforeSendMs(kBaud);
        ratio.push_back(passMs.back() / bound);
    }
    const double lineMs = double(port.bytes) * 10.0 * 1000.0 / kBaud / kPasses;
    const double pauseMs = double(port.requests) * pauseBeforeSendMs(kBaud) / kPasses;
    std::printf("identification + status pass, WG-43 over a pty at %u baud (%d/%d passes good):\n", kBaud, ok, kPasses);
    std::printf("  %.1f bytes and %.1f requests per pass; bound: line time %.2f ms + pauses %.2f ms = %.2f ms\n",
                double(port.bytes) / kPasses, double(port.requests) / kPasses, lineMs, pauseMs, lineMs + pauseMs);
    benchkit::printRow("pass", passMs, "ms", 2);
    benchkit::printRow("ratio pass/bound", ratio, "");
    return true;
}

void loopCpu(double seconds)
{
    // The module runs as its own process so that the CPU counted here is the exchange loop's.
    const QString wgsimPath = QStringLiteral(WG_BIN_DIR "/wgsim");
    QProcess proc;
    std::unique_ptr<wgsim::SimServer> inProcess;
    QString endpoint;
    bool separate = false;
    if (QFileInfo::exists(wgsimPath)) {
        proc.start(wgsimPath, {"--type", "WG-43", "--pty", "--baud", QString::number(kBaud)});
        if (proc.waitForStarted(3000) && proc.waitForReadyRead(3000)) {
            endpoint = QString::fromLocal8Bit(proc.readLine()).trimmed();
            separate = !endpoint.isEmpty();
        }
    }
    if (!separate) {
        wgsim::SimOptions o;
        o.moduleType = ModuleType::WG43;
        o.baud = kBaud;
        inProcess = std::make_unique<wgsim::SimServer>(o);
        QString err;
        if (!inProcess->startPty(&err)) {
            std::printf("link_pass: no pseudo-terminal: %s\n", qPrintable(err));
            return;
        }
        endpoint = inProcess->endpoint();
    }
    {
        TReadThread thread;
        if (!thread.startAndWait(settingsFor(endpoint))) {
            std::printf("link_pass: cannot open %s\n", qPrintable(endpoint));
            return;
        }
        thread.waitForPass(3000);
        const double cpu0 = cpuMs();
        const double loop0 = qthreadCpuMs();
        const quint64 passes0 = thread.snapshot()->passes;
        QElapsedTimer t;
        t.start();
        QThread::msleep(ulong(seconds * 1000));
        const double cpu = cpuMs() - cpu0;
        const double loop = qthreadCpuMs() - loop0;
        const double wall = double(t.elapsed());
        const auto s = thread.snapshot();
        std::printf("exchange loop polling for %.1f s%s: %llu passes, good %d, errors %d\n", wall / 1000.0,
                    separate ? "" : " (simulator in this process: its CPU is included)",
                    (unsigned long long)(s->passes - passes0), s->goodCount, s->errorCount);
        std::printf("  process CPU %.1f ms, %.1f ms per minute = %.3f%% of a core\n", cpu, cpu * 60000.0 / wall,
                    cpu * 100.0 / wall);
        std::printf("  exchange thread CPU %.1f ms, %.1f ms per minute = %.3f%% of a core\n", loop,
                    loop * 60000.0 / wall, loop * 100.0 / wall);
    }
    if (separate) {
        proc.terminate();
        proc.waitForFinished(3000);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LogHub::setFileEnabled(false);
    // Arguments: [seconds of polling, default 10] [--loop-only]
    double seconds = 10.0;
    bool loopOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--loop-only"))
            loopOnly = true;
        else
            seconds = std::max(0.5, a.toDouble());
    }
    if (!loopOnly && !passTime())
        return 1;
    loopCpu(seconds);
    return 0;
}
