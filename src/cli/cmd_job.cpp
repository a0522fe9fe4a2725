// job: a production pass, unit after unit.
#include "CliCommand.h"
#include "CliSession.h"

#include "field/ProductionJob.h"
#include "service/ModuleTypes.h"

#include <QJsonDocument>

#include <atomic>

namespace {

QString summary(const UnitReport &r)
{
    QStringList steps;
    for (const JobStep &s : r.steps)
        steps << QStringLiteral("%1 %2 мс%3").arg(s.step).arg(s.ms).arg(s.ok ? QString() : QStringLiteral(" ОШИБКА"));
    return QStringLiteral("%1 %2 %3 (%4)%5")
        .arg(r.passed ? QStringLiteral("ГОДЕН") : QStringLiteral("БРАК"), r.serial.isEmpty() ? QStringLiteral("-") : r.serial,
             r.productCode.isEmpty() ? QStringLiteral("-") : r.productCode, steps.join(QStringLiteral(", ")),
             r.passed ? QString() : QStringLiteral(": ") + r.failure);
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
    CliSession *session = ctx.session();
    if (!session)
        return kExitFailed;
    ProductionJob job(spec, session->thread());
    if (!job.prepare(&why)) {
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitUsage;
    }
    CliProgress progress(ctx.err);
    job.tick = [&](double p) { progress.update(p); };
    job.stepStarted = [&](const QString &) { progress.finish(); };
    const bool repeat = ctx.isSet(QStringLiteral("repeat"));
    const bool json = ctx.isSet(QStringLiteral("json"));
    std::atomic<bool> stop{false};   // --repeat runs until the process is interrupted
    int rc = kExitOk;
    for (;;) {
        const UnitReport r = job.runUnit();
        progress.finish();
        if (json)
            ctx.out << QJsonDocument(r.toJson()).toJson(QJsonDocument::Compact) << "\n";
        else
            ctx.out << summary(r) << "\n";
        ctx.out.flush();
        if (!job.reportError().isEmpty()) {
            ctx.err << "wgconf-cli: the report did not take the unit: " << job.reportError() << "\n";
            return kExitFailed;
        }
        if (!r.passed)
            rc = kExitFailed;
        if (!repeat)
            return rc;
        ctx.err << "wgconf-cli: ожидание следующего модуля...\n";
        ctx.err.flush();
        if (!job.waitForNextUnit(r.productCode, stop))
            return rc;
    }
}

} // namespace

WG_CLI_COMMAND(job, "job JOB.json [--repeat] [--json]",
               "Production pass per unit: identify (and check the type), write the OS and user task, write the "
               "configuration, set the serial number from the counter file, verify; one JSON line per unit goes to the "
               "report and the counter advances only for a unit that passed. --repeat waits for the next unit.",
               runJob, {{"repeat"}, "After a unit, wait for the next one (a reconnect or another module)."},
               {{"json"}, "Print each unit's report line."})
