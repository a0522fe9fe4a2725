// job: a production pass, unit after unit.
#include "CliCommand.h"
#include "CliSession.h"

#include "field/ProductionJob.h"
#include "service/ModuleTypes.h"

#include <QJsonDocument>

#include <atomic>
#include <csignal>

namespace {

// Set by the signal handler and read by the loop, runUnit and waitForNextUnit. The static_assert
// checks that the atomic is lock-free, which keeps the store in the handler permitted.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// C linkage matches what std::signal expects. The handler only stores the flag.
extern "C" void requestStop(int) { g_stopRequested.store(true); }

// Ctrl+C (and a service manager's SIGTERM) ask the job to stop at the next safe point instead of
// killing it in the middle of a write.
class StopOnSignals {
public:
    // Clears any stop left over from an earlier run, then installs the handler for both signals
    // and keeps the previous handlers.
    StopOnSignals()
    {
        g_stopRequested = false;
        m_int = std::signal(SIGINT, requestStop);
        m_term = std::signal(SIGTERM, requestStop);
    }
    // Restores the previous handlers on every path out of runJob, including the early returns
    // inside the loop.
    ~StopOnSignals()
    {
        std::signal(SIGINT, m_int);
        std::signal(SIGTERM, m_term);
    }
private:
    void (*m_int)(int);
    void (*m_term)(int);
};

// Failed, and any value not listed, falls through to БРАК.
QString verdict(const UnitReport &r)
{
    switch (r.result) {
    case UnitResult::Passed: return QStringLiteral("ГОДЕН");
    case UnitResult::Aborted: return QStringLiteral("ПРЕРВАН");
    case UnitResult::Failed: break;
    }
    return QStringLiteral("БРАК");
}

QString summary(const UnitReport &r)
{
    QStringList steps;
    // Each step prints as its name, its milliseconds and ОШИБКА when it failed, for example flash
    // 1200 мс ОШИБКА.
    for (const JobStep &s : r.steps)
        steps << QStringLiteral("%1 %2 мс%3").arg(s.step).arg(s.ms).arg(s.ok ? QString() : QStringLiteral(" ОШИБКА"));
    // Example: ГОДЕН 0001 WG-43 (flash 1200 мс, verify 80 мс). A unit that did not pass adds ': '
    // and the failure text. An empty serial or product code prints as -.
    return QStringLiteral("%1 %2 %3 (%4)%5")
        .arg(verdict(r), r.serial.isEmpty() ? QStringLiteral("-") : r.serial,
             r.productCode.isEmpty() ? QStringLiteral("-") : r.productCode, steps.join(QStringLiteral(", ")),
             r.passed() ? QString() : QStringLiteral(": ") + r.failure);
}

int runJob(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return ctx.usageError(QStringLiteral("one JOB.json is expected"));
    JobSpec spec;
    QString why;
    if (!LoadJobFile(ctx.args.first(), &spec, &why)) {
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitUsage;
    }
    // Everything the job reads and the database are checked before the link is opened.
    auto job = std::make_unique<ProductionJob>(spec);
    CliProgress progress(ctx.err);
    // notice ends the progress line before printing, so a message never lands in the middle of the
    // bar.
    job->notice = [&](const QString &text) {
        progress.finish();
        ctx.err << "wgconf-cli: " << text << "\n";
        ctx.err.flush();
    };
    bool usage = false;
    // prepare sets usage when the fault lies in the job's input, which exits with kExitUsage. Any
    // other failure exits with kExitFailed.
    if (!job->prepare(ctx.value(QStringLiteral("database")), &why, &usage)) {
        ctx.err << "wgconf-cli: " << why << "\n";
        return usage ? kExitUsage : kExitFailed;
    }
    // Unlike the one-shot commands, the job takes ctx.session rather than ctx.onlineSession.
    CliSession *session = ctx.session();
    if (!session)
        return kExitFailed;
    job->setThread(session->thread());
    job->tick = [&](double p) { progress.update(p); };
    job->stepStarted = [&](const QString &) { progress.finish(); };
    const bool repeat = ctx.isSet(QStringLiteral("repeat"));
    const bool json = ctx.isSet(QStringLiteral("json"));
    // The handlers are installed only here, after every check has passed, and they stay until
    // runJob returns.
    StopOnSignals stopOnSignals;
    int rc = kExitOk;
    for (;;) {
        // runUnit receives the stop flag. If the unit ends as Aborted, the loop stops below.
        const UnitReport r = job->runUnit(&g_stopRequested);
        progress.finish();
        // Printed only now: a unit is "ГОДЕН" once its record is committed.
        if (json)
            ctx.out << QJsonDocument(r.toJson()).toJson(QJsonDocument::Compact) << "\n";
        else
            ctx.out << summary(r) << "\n";
        ctx.out.flush();
        // A failed report export ends the whole job as failed, even with --repeat. The unit's
        // record stays in the database.
        if (!job->reportError().isEmpty()) {
            ctx.err << "wgconf-cli: the report export did not take the unit (its record is in the database): "
                    << job->reportError() << "\n";
            return kExitFailed;
        }
        // rc keeps a failure for the exit code even when later units pass.
        if (r.result == UnitResult::Failed)
            rc = kExitFailed;
        if (!repeat || r.result == UnitResult::Aborted || g_stopRequested.load())
            break;
        ctx.err << "wgconf-cli: ожидание следующего модуля...\n";
        ctx.err.flush();
        // waitForNextUnit receives the last report and the stop flag. A false return ends the
        // loop.
        if (!job->waitForNextUnit(r, g_stopRequested))
            break;
    }
    // A stop is reported once here, whether it came during a unit or while waiting. It does not
    // change rc.
    if (g_stopRequested.load()) {
        ctx.err << "wgconf-cli: задание остановлено\n";
        ctx.err.flush();
    }
    return rc;
}

} // namespace

WG_CLI_COMMAND(job, "job JOB.json [--repeat] [--json] [--database URL]",
               "Production pass per unit: identify (and check the type), write the OS and user task, write the "
               "configuration, give the unit its serial number from the production database, verify. Every unit is "
               "recorded (SQLite in the data directory, or --database / the job's \"database\" / WGCONF_DATABASE, "
               "e.g. postgresql://user@/dbname?host=/run/postgresql); \"report\" gets a JSON line per unit. --repeat "
               "waits for the next unit until Ctrl+C.",
               runJob, {{"repeat"}, "After a unit, wait for the next one (another module, or a failed one brought back)."},
               {{"json"}, "Print each unit's report line."},
               {{"database"}, "Production database: postgresql://user@/dbname?host=/path or a SQLite file.", "URL"})
