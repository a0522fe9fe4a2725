// CPU per polling request: wgconf-cli `status --watch` against mbpoll (a plain Modbus master
// polling 16 registers every 10 ms), each against its own wgsim on a pseudo-terminal at 115200
// baud with line timing, both at once. CPU comes from the scheduler's account of every thread
// (/proc/PID/task/*/schedstat), requests from each wgsim's --verbose trace. The figure to watch
// is the ratio of the two CPU costs per request (target: at most 1.0). The run is cut into
// consecutive windows, both programs measured in each: min / median / max over the windows.
// WG_BENCH_QUICK=1: a short run (well under 20 s).
#include "BenchKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

constexpr int kBaud = 115200;

// Nanoseconds on a CPU of every thread of the process so far (threads that ended are lost, so
// a sample is taken while the programs run).
qint64 cpuNs(qint64 pid)
{
    qint64 ns = 0;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(base + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toLongLong();
    }
    return ns;
}

// A wgsim on a pseudo-terminal whose --verbose trace goes to a file: "<<" lines are requests.
struct Sim {
    QProcess process;
    QString trace;
    QString endpoint;

    bool start(const QString &dir, const QString &name)
    {
        trace = dir + QLatin1Char('/') + name + QStringLiteral(".trace");
        process.setStandardErrorFile(trace);
        process.start(QStringLiteral(WG_BIN_DIR "/wgsim"),
                      {"--type", "WG-43", "--pty", "--baud", QString::number(kBaud), "--verbose"});
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!process.canReadLine() && t.elapsed() < 10000)
            process.waitForReadyRead(200);
        endpoint = QString::fromUtf8(process.readLine()).trimmed();
        return !endpoint.isEmpty();
    }

    qint64 requests() const
    {
        QFile f(trace);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        qint64 n = 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            n += line.startsWith("<<") ? 1 : 0;
        return n;
    }
};

void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

struct Sample {
    qint64 cpu = 0;
    qint64 requests = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = qEnvironmentVariableIsSet("WG_BENCH_QUICK");
    const QString mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
    if (mbpoll.isEmpty()) {
        std::printf("polling_cpu: mbpoll not found (Debian package mbpoll); skipped\n");
        return 0;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    Sim simCli, simPoll;
    if (!simCli.start(dir.path(), QStringLiteral("cli")) || !simPoll.start(dir.path(), QStringLiteral("mbpoll"))) {
        std::printf("polling_cpu: wgsim did not start\n");
        return 1;
    }

    // wgconf-cli with settings and data of its own, so the user's saved link is never touched.
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("WGCONF_HOME"), dir.path() + QStringLiteral("/data"));
    cli.setProcessEnvironment(env);
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QProcess::nullDevice());
    cli.start(QStringLiteral(WG_BIN_DIR "/wgconf-cli"), {"-p", simCli.endpoint, "-a", "247", "-b", QString::number(kBaud),
                                                        "--parity", "none", "status", "--watch"});

    QProcess poll;
    poll.setStandardOutputFile(QProcess::nullDevice());
    poll.setStandardErrorFile(QProcess::nullDevice());
    poll.start(mbpoll, {"-m", "rtu", "-a", "247", "-b", QString::number(kBaud), "-P", "none", "-0", "-r", "0", "-c", "16",
                        "-l", "10", "-o", "0.5", simPoll.endpoint});
    if (!cli.waitForStarted(10000) || !poll.waitForStarted(10000)) {
        std::printf("polling_cpu: a master did not start\n");
        return 1;
    }

    QThread::msleep(quick ? 1500 : 3000);   // past start-up: the port opened, the module found
    auto sample = [](QProcess &p, const Sim &s) { return Sample{cpuNs(p.processId()), s.requests()}; };
    const int windows = quick ? 3 : 6;
    const int windowMs = quick ? 2500 : 5000;
    std::vector<double> cliUs, pollUs, ratio;
    qint64 cliRequests = 0, pollRequests = 0;
    Sample cli0 = sample(cli, simCli), poll0 = sample(poll, simPoll);
    for (int w = 0; w < windows; ++w) {
        QThread::msleep(windowMs);
        const Sample cli1 = sample(cli, simCli), poll1 = sample(poll, simPoll);
        const qint64 nc = cli1.requests - cli0.requests, np = poll1.requests - poll0.requests;
        if (nc > 0 && np > 0) {
            cliUs.push_back(double(cli1.cpu - cli0.cpu) / 1000.0 / double(nc));
            pollUs.push_back(double(poll1.cpu - poll0.cpu) / 1000.0 / double(np));
            ratio.push_back(cliUs.back() / pollUs.back());
        }
        cliRequests += nc;
        pollRequests += np;
        cli0 = cli1;
        poll0 = poll1;
    }
    const bool running = cli.state() == QProcess::Running && poll.state() == QProcess::Running;

    stop(cli);
    stop(poll);
    stop(simCli.process);
    stop(simPoll.process);

    if (!running || ratio.empty()) {
        std::printf("polling_cpu: no requests measured (wgconf-cli %lld, mbpoll %lld)\n", cliRequests, pollRequests);
        return 1;
    }
    std::printf("polling at %d baud, line timing, both at once, %d windows of %.1f s\n", kBaud, windows, windowMs / 1000.0);
    std::printf("  wgconf-cli status --watch: %lld requests; mbpoll (16 regs / 10 ms): %lld requests\n", cliRequests,
                pollRequests);
    benchkit::printRow("wgconf-cli CPU per request", cliUs, "us", 1);
    benchkit::printRow("mbpoll CPU per request", pollUs, "us", 1);
    benchkit::printRow("ratio wgconf-cli / mbpoll", ratio, "(bound <= 1.0)", 2);
    return 0;
}
