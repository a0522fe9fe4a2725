/*
 * Builds the link for one command and waits on its exchange thread. open layers the saved link
 * settings, the command-line overrides and, with --simulate, a simulated module's endpoint. It
 * then starts a TReadThread whose events are printed to stderr from that thread. firstPass and
 * waitFor bound each wait by passBudgetMs, while waitRequest polls a posted request until it
 * leaves Pending or the thread stops. The destructor stops the loop between passes and releases
 * the thread before the simulator.
 */
#include "CliSession.h"

#include "CliCommand.h"
#include "exchange/Transport.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/RegStore.h"
#ifdef WGCONF_WITH_SIMULATOR
#include "sim/SimServer.h"
#endif

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {
// Called from the exchange thread: plain stdio is safe to share between threads.
void printErr(const QString &text)
{
    // Flushed right away so each line reaches the terminal as soon as it is printed.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// The product's text with the system's reason; the guess about another process only when
// the system names none.
QString portOpenFailure(const QString &port, const QString &reason)
{
    if (reason.isEmpty())
        return QStringLiteral("Ошибка при открытии порта: %1\nВероятно порт занят другим процессом").arg(port);
    return QStringLiteral("Ошибка при открытии порта: %1: %2").arg(port, reason);
}

bool parseUInt(const QString &s, qint64 lo, qint64 hi, qint64 *v)
{
    bool ok = false;
    // Base 0 takes C prefixes: "0x1F" gives 31 and a leading 0 reads as octal. Surrounding spaces
    // are trimmed. Text that is out of range or unparsable leaves *v untouched.
    const qint64 n = s.trimmed().toLongLong(&ok, 0);
    if (!ok || n < lo || n > hi)
        return false;
    *v = n;
    return true;
}
} // namespace

bool applyLinkOptions(const QCommandLineParser &parser, TPortProperties &p, QString *why)
{
    // Each option changes p only when it is given, so unset ones keep the saved or built-in value.
    // Checks run in order and stop at the first bad value; fields set before that value stay
    // changed in p.
    auto fail = [&](const QString &m) {
        *why = m;
        return false;
    };
    qint64 v = 0;
    if (parser.isSet(QStringLiteral("port")))
        p.ComPort = parser.value(QStringLiteral("port"));
    if (parser.isSet(QStringLiteral("address"))) {
        if (!parseUInt(parser.value(QStringLiteral("address")), 0, 255, &v))
            return fail(QStringLiteral("--address must be 0..255"));
        p.RTU = quint8(v);
    }
    if (parser.isSet(QStringLiteral("baud"))) {
        // The range check runs first, so a huge or negative number fails before the narrowing cast
        // to uint32 used for the table lookup.
        if (!parseUInt(parser.value(QStringLiteral("baud")), 1, 4000000, &v)
            || std::find(kBaudRates.begin(), kBaudRates.end(), std::uint32_t(v)) == kBaudRates.end())
            return fail(QStringLiteral("--baud must be one of the rates 115200 ... 75"));
        p.Dcb.BaudRate = quint32(v);
    }
    if (parser.isSet(QStringLiteral("parity"))) {
        // The list order must match SerialParity's values, because the index found is cast
        // straight to it: "even" gives 2. Matching is case-insensitive through toLower.
        const QStringList names = {"none", "odd", "even", "mark", "space"};
        const int i = int(names.indexOf(parser.value(QStringLiteral("parity")).toLower()));
        if (i < 0)
            return fail(QStringLiteral("--parity must be none|odd|even|mark|space"));
        p.Dcb.Parity = SerialParity(i);
    }
    if (parser.isSet(QStringLiteral("data-bits"))) {
        if (!parseUInt(parser.value(QStringLiteral("data-bits")), 5, 8, &v))
            return fail(QStringLiteral("--data-bits must be 5..8"));
        p.Dcb.ByteSize = quint8(v);
    }
    if (parser.isSet(QStringLiteral("stop-bits"))) {
        const QString s = parser.value(QStringLiteral("stop-bits"));
        if (s == QLatin1String("1"))
            p.Dcb.StopBits = SerialStopBits::One;
        else if (s == QLatin1String("1.5"))
            p.Dcb.StopBits = SerialStopBits::OneAndHalf;
        else if (s == QLatin1String("2"))
            p.Dcb.StopBits = SerialStopBits::Two;
        else
            return fail(QStringLiteral("--stop-bits must be 1|1.5|2"));
    }
    if (parser.isSet(QStringLiteral("timeout"))) {
        // The value becomes the constant part of the read timeout, which passBudgetMs also builds
        // on.
        if (!parseUInt(parser.value(QStringLiteral("timeout")), 1, 600000, &v))
            return fail(QStringLiteral("--timeout must be 1..600000 ms"));
        p.Timeouts.ReadTotalTimeoutConstant = quint32(v);
    }
    if (parser.isSet(QStringLiteral("retries-read"))) {
        if (!parseUInt(parser.value(QStringLiteral("retries-read")), 1, 32767, &v))
            return fail(QStringLiteral("--retries-read must be 1..32767"));
        p.TryCntRead = qint16(v);
    }
    if (parser.isSet(QStringLiteral("retries-write"))) {
        if (!parseUInt(parser.value(QStringLiteral("retries-write")), 1, 32767, &v))
            return fail(QStringLiteral("--retries-write must be 1..32767"));
        p.TryCntWrite = qint16(v);
    }
    return true;
}

bool resolveDefaultPort(TPortProperties &p, QString *why)
{
    // A port from the options or from the saved settings wins; ports are enumerated only when both
    // are empty.
    if (!p.ComPort.isEmpty())
        return true;
    QStringList ports;
    EnumComPorts(ports);
    if (ports.isEmpty()) {
        *why = QStringLiteral("no serial port found and none saved: name one with -p PORT (e.g. -p /dev/ttyUSB0 or "
                              "-p tcp://host:port)");
        return false;
    }
    // The first port listed is taken without asking.
    p.ComPort = ports.first();
    return true;
}

std::unique_ptr<CliSession> CliSession::open(const QCommandLineParser &parser, QString *why, int *exitCode)
{
    // The exit code starts as kExitUsage, so option errors and an unknown --simulate type return
    // it. Later failures switch it to kExitFailed.
    std::unique_ptr<CliSession> s(new CliSession);
    *exitCode = kExitUsage;
    // The window's saved link settings are the defaults; a bad stored value falls back to the built-in ones.
    TPortProperties saved;
    if (ReadPortFromReg(saved))
        s->m_props = saved;
    if (!applyLinkOptions(parser, s->m_props, why))
        return nullptr;

#ifdef WGCONF_WITH_SIMULATOR
    if (parser.isSet(QStringLiteral("simulate"))) {
        wgsim::SimOptions o;
        const std::optional<ModuleType> type = ParseModuleType(parser.value(QStringLiteral("simulate")));
        if (!type || *type == ModuleType::Undefined) {
            *why = QStringLiteral("--simulate: unknown module type '%1'").arg(parser.value(QStringLiteral("simulate")));
            return nullptr;
        }
        o.moduleType = *type;
        // The simulator answers at the address the options chose.
        o.address = s->m_props.RTU;
        s->m_sim = std::make_unique<wgsim::SimServer>(o);
        QString err;
        if (!s->m_sim->startPty(&err)) {
            *why = QStringLiteral("cannot start the simulated module: ") + err;
            *exitCode = kExitFailed;
            return nullptr;
        }
        // With the endpoint set, resolveDefaultPort below keeps it and enumerates nothing.
        s->m_props.ComPort = s->m_sim->endpoint();
    }
#endif
    if (!resolveDefaultPort(s->m_props, why)) {
        *exitCode = kExitFailed;
        return nullptr;
    }

    s->m_thread = std::make_unique<TReadThread>();
    s->m_thread->setAttemptCounts(s->m_props.TryCntRead, s->m_props.TryCntWrite);
    ExchangeEvents &ev = s->m_thread->events();
    // Direct connections run these handlers on the exchange thread that emits them. That is why
    // they print through printErr and why m_printInfo is atomic.
    QObject::connect(&ev, &ExchangeEvents::requestDropped, &ev,
                     [](RequestKind, const QString &caption, const QString &text) { printErr(caption + QStringLiteral(": ") + text); },
                     Qt::DirectConnection);
    QObject::connect(&ev, &ExchangeEvents::requestFinished, &ev,
                     [session = s.get()](const RequestOutcome &o) {
                         if (!o.memoryTestReport.isEmpty() && session->m_printInfo.load())
                             printErr(QStringLiteral("Тест DataFRAM: ") + o.memoryTestReport);
                     },
                     Qt::DirectConnection);
    QObject::connect(&ev, &ExchangeEvents::exchangeFailed, &ev,
                     [](const QString &message) { printErr(QStringLiteral("exchange stopped: ") + message); },
                     Qt::DirectConnection);
    QObject::connect(&ev, &ExchangeEvents::configurationRead, &ev,
                     [](const QString &text) {
                         // Configuration text is printed only when detailed logging is on.
                         if (LogHub::detailed())
                             printErr(text);
                     },
                     Qt::DirectConnection);

    // A false result means the port did not open. openError, which is empty when the system gave
    // no reason, chooses which message form is used.
    if (!s->m_thread->startAndWait(s->m_props)) {
        *why = portOpenFailure(s->m_props.ComPort, s->m_thread->openError());
        *exitCode = kExitFailed;
        return nullptr;
    }
    *exitCode = kExitOk;
    return s;
}

CliSession::~CliSession()
{
    // m_thread is null when open failed before starting it, so there is nothing to stop.
    if (m_thread)
        stopLoop();
    m_thread.reset(); // bounded shutdown: the port closes before the simulator goes away
#ifdef WGCONF_WITH_SIMULATOR
    if (m_sim)
        m_sim->stop();
#endif
}

int CliSession::passBudgetMs() const
{
    // identification (up to two requests) + status (TryCntRead attempts), each at most one answer wait
    const int wait = int(m_props.Timeouts.ReadTotalTimeoutConstant) + 300;
    // With ReadTotalTimeoutConstant 1000 and TryCntRead 3: wait is 1300 and the budget is
    // (2+3)*1300+2000 = 8500 ms. A TryCntRead of 0 or less still counts as one attempt.
    return (2 + qMax<int>(1, m_props.TryCntRead)) * wait + 2000;
}

std::shared_ptr<const Snapshot> CliSession::waitFor(const std::function<bool(const Snapshot &)> &condition)
{
    // One bad answer (a line glitch, a module still starting) is not the module's last word.
    auto snap = firstPass();
    // At most kOnlinePasses passes in all, counting the first. The loop ends early when the
    // condition holds or the thread has stopped, and the last snapshot is returned either way.
    for (int pass = 1; pass < kOnlinePasses && !condition(*snap) && m_thread->isRunning(); ++pass) {
        m_thread->waitForPass(passBudgetMs());
        snap = m_thread->snapshot();
    }
    return snap;
}

void CliSession::stopLoop()
{
    // Let the pass under way finish its requests: an answer cut off here would wait in the
    // port's buffer for the next command to take it as its own.
    m_thread->Stop();
    QElapsedTimer t;
    t.start();
    // Polls in 50 ms steps for at most one pass budget. A thread still running after that is left
    // to the reset in the destructor.
    while (m_thread->isRunning() && t.elapsed() < passBudgetMs())
        m_thread->waitForPass(50);
}

std::shared_ptr<const Snapshot> CliSession::firstPass()
{
    auto snap = m_thread->snapshot();
    // Zero passes means no pass has completed yet. One budget is waited, and the snapshot returned
    // may still show zero if that budget ran out.
    if (snap->passes == 0)
        m_thread->waitForPass(passBudgetMs());
    return m_thread->snapshot();
}

bool CliSession::requireOnline(QTextStream &err)
{
    if (waitFor([](const Snapshot &s) { return s.online; })->online)
        return true;
    // The message names the port and the address so the user can check both.
    err << "wgconf-cli: Контроллер не на связи! (" << m_props.ComPort << ", адрес " << m_props.RTU << ")\n";
    err.flush();
    return false;
}

bool CliSession::waitRequest(RequestId id, QTextStream &err, Progress shown)
{
    const bool showProgress = shown == Progress::Shown;
    CliProgress progress(err);
    RequestResult r = RequestResult::Pending;
    // Polls every 100 ms and refreshes the progress from the snapshot between polls. If the thread
    // stops while the request is still pending, the loop ends and false is returned.
    while ((r = m_thread->wait(id, 100)) == RequestResult::Pending) {
        if (showProgress)
            progress.update(m_thread->snapshot()->progress);
        if (!m_thread->isRunning())
            break;
    }
    // finish runs on every exit, including when the thread stopped.
    progress.finish();
    return r == RequestResult::Ok;
}

CliSession *CliContext::onlineSession()
{
    CliSession *s = session();
    // A null session passes through with errorKind unchanged; only a session that stays offline
    // sets errorKind.
    if (s && !s->requireOnline(err)) {
        errorKind = QStringLiteral("offline");
        return nullptr;
    }
    return s;
}

std::optional<ModuleType> parseTypeOption(const QString &text)
{
    // Every type's templateBase is checked for an exact match first; ParseModuleType sees the text
    // only when none matches.
    for (int t = 0; t < kModuleTypeCount; ++t)
        if (ModuleInfo(moduleType(t)).templateBase == text)
            return moduleType(t);
    return ParseModuleType(text);
}
