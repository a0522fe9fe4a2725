// units, unit, serials: the production records, read from the same database the job writes.
#include "CliCommand.h"
#include "CliOutput.h"

#include "config/ConfigText.h"
#include "production/ProductionStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// --database, else WGCONF_DATABASE, else the data directory's SQLite file.
std::unique_ptr<ProductionStore> openStore(CliContext &ctx, int *rc)
{
    // ChooseDatabase is given the option and an empty second argument. A URL that does not parse
    // is a usage error (kExitUsage), while a store that fails to open is kExitFailed. rc is
    // written only on failure, so callers start it at kExitOk.
    QString why;
    const std::optional<DatabaseTarget> target = ParseDatabaseUrl(ChooseDatabase(ctx.value(QStringLiteral("database")), {}), &why);
    if (!target) {
        ctx.err << "wgconf-cli: " << why << "\n";
        *rc = kExitUsage;
        return nullptr;
    }
    // The caller owns the returned store. A null result always means rc and the message have been
    // set.
    auto store = std::make_unique<ProductionStore>();
    if (!store->open(*target, &why)) {
        ctx.err << "wgconf-cli: " << why << "\n";
        *rc = kExitFailed;
        return nullptr;
    }
    return store;
}

// An invalid time becomes an empty string, and a valid one is converted to UTC in ISO form.
QString timeText(const QDateTime &t) { return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QString(); }

// The started and finished times differ: an unfinished unit gets JSON null for finished_at, while
// an invalid started_at becomes an empty string. The steps key is left out entirely when the unit
// has no steps.
QJsonObject unitJson(const UnitRecord &u)
{
    QJsonObject o{{"id", u.id},
                  {"serial", u.serial},
                  {"product_code", u.productCode},
                  {"module_type", u.moduleType},
                  {"bench", u.bench},
                  {"operator", u.operatorName},
                  {"user_application_name", u.appName},
                  {"started_at", timeText(u.startedAt)},
                  {"finished_at", u.finishedAt.isValid() ? QJsonValue(timeText(u.finishedAt)) : QJsonValue(QJsonValue::Null)},
                  {"result", u.result},
                  {"failure", u.failure},
                  {"crc_os", u.osCrc},
                  {"crc_firmware", u.firmwareCrc},
                  {"crc_config", u.configCrc},
                  {"retest", u.retest}};
    if (!u.steps.isEmpty()) {
        QJsonArray steps;
        for (const StepRecord &s : u.steps)
            steps.append(QJsonObject{{"step", s.name}, {"result", s.result}, {"ms", s.ms}, {"message", s.message}});
        o.insert(QStringLiteral("steps"), steps);
    }
    return o;
}

// A field with a comma, quote or newline is wrapped in quotes, with inner quotes doubled: a"b,c
// becomes "a""b,c". Any other field passes through as is.
QString csvField(const QString &v)
{
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\n')))
        return v;
    return QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Builds a filter from the options, reads the matching units and prints them as JSON, CSV or text.
// Invalid options are rejected before the database is opened.
int runUnits(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("no arguments are expected"));
    UnitFilter f;
    f.serial = ctx.value(QStringLiteral("serial"));
    // A date-time without a zone is taken as UTC. A text that fails the date-time parse, or has no
    // 'T', is parsed again as a plain date and starts at midnight UTC. So a date-only value always
    // goes through QDate.
    if (ctx.isSet(QStringLiteral("since"))) {
        const QString text = ctx.value(QStringLiteral("since"));
        QDateTime since = QDateTime::fromString(text, Qt::ISODate);
        if (since.isValid() && since.timeSpec() == Qt::LocalTime)
            since.setTimeSpec(Qt::UTC);   // the records are in UTC, and so is a time given without a zone
        if (!since.isValid() || !text.contains(QLatin1Char('T'))) {
            const QDate day = QDate::fromString(text, Qt::ISODate);
            if (day.isValid())
                since = day.startOfDay(Qt::UTC);
        }
        if (!since.isValid())
            return ctx.usageError(QStringLiteral("--since: a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS (UTC) is expected"));
        f.since = since;
    }
    f.result = ctx.value(QStringLiteral("result"));
    // The result filter must be empty or one of the four states.
    if (!f.result.isEmpty() && !QStringList{"passed", "failed", "aborted", "running"}.contains(f.result))
        return ctx.usageError(QStringLiteral("--result: passed, failed, aborted or running"));
    if (ctx.isSet(QStringLiteral("json")) && ctx.isSet(QStringLiteral("csv")))
        return ctx.usageError(QStringLiteral("--json and --csv exclude each other"));
    // rc stays kExitOk unless openStore fails, and then carries its code.
    int rc = kExitOk;
    auto store = openStore(ctx, &rc);
    if (!store)
        return rc;
    QList<UnitRecord> units;
    QString why;
    if (!store->units(f, &units, &why)) {
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitFailed;
    }
    if (ctx.isSet(QStringLiteral("json"))) {
        QJsonArray a;
        for (const UnitRecord &u : units)
            a.append(unitJson(u));
        ctx.out << QJsonDocument(QJsonObject{{"format", 1}, {"units", a}}).toJson(QJsonDocument::Indented);
    } else if (ctx.isSet(QStringLiteral("csv"))) {
        // The result, times and retest columns are not quoted. retest prints as 1 or 0.
        ctx.out << "serial,result,started_at,finished_at,product_code,module_type,bench,operator,retest,failure\n";
        for (const UnitRecord &u : units)
            ctx.out << QStringList{csvField(u.serial), u.result, timeText(u.startedAt), timeText(u.finishedAt),
                                   csvField(u.productCode), csvField(u.moduleType), csvField(u.bench), csvField(u.operatorName),
                                   u.retest ? QStringLiteral("1") : QStringLiteral("0"), csvField(u.failure)}
                           .join(QLatin1Char(','))
                    << "\n";
    } else {
        // In text form, a missing serial shows as eight dashes and the result is padded to 7
        // characters. Retests get "повторно", a failure follows after two spaces, and a count line
        // ends the list.
        for (const UnitRecord &u : units)
            ctx.out << QStringLiteral("%1  %2  %3  %4  %5%6%7\n")
                           .arg(u.serial.isEmpty() ? QStringLiteral("--------") : u.serial, u.result.leftJustified(7),
                                timeText(u.startedAt), u.moduleType, u.bench, u.retest ? QStringLiteral("  повторно") : QString(),
                                u.failure.isEmpty() ? QString() : QStringLiteral("  ") + u.failure);
        ctx.out << QStringLiteral("%1 units\n").arg(units.size());
    }
    return kExitOk;
}

// Prints every unit recorded under one serial, with its steps, plus the newest configuration
// backup. -o FILE writes that backup out.
int runUnit(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return ctx.usageError(QStringLiteral("one SERIAL is expected"));
    int rc = kExitOk;
    auto store = openStore(ctx, &rc);
    if (!store)
        return rc;
    QList<UnitRecord> history;
    QString why;
    if (!store->unitHistory(ctx.args.first(), &history, &why)) {
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitFailed;
    }
    // An empty history is a failure, and the message names the database through
    // target().display().
    if (history.isEmpty()) {
        ctx.err << "wgconf-cli: no unit with the serial " << ctx.args.first() << " in " << store->target().display() << "\n";
        return kExitFailed;
    }
    // The configuration of the latest unit that left one.
    QString backup;
    // The loop walks the history from the last record back and stops at the first nonempty backup.
    // A failed lookup aborts the command, and if no unit has a backup, backup stays empty.
    for (auto it = history.crbegin(); it != history.crend() && backup.isEmpty(); ++it)
        if (!store->configBackup(it->id, &backup, &why)) {
            ctx.err << "wgconf-cli: " << why << "\n";
            return kExitFailed;
        }
    if (ctx.isSet(QStringLiteral("json"))) {
        QJsonArray a;
        for (const UnitRecord &u : history)
            a.append(unitJson(u));
        ctx.out << QJsonDocument(QJsonObject{{"format", 1}, {"serial", ctx.args.first()}, {"units", a}, {"config", backup}}).toJson(QJsonDocument::Indented);
    } else {
        for (const UnitRecord &u : history) {
            ctx.out << QStringLiteral("%1 %2: %3, %4 .. %5, %6, %7 (%8)%9\n")
                           .arg(u.serial, u.retest ? QStringLiteral("(повторно)") : QString(), u.result, timeText(u.startedAt),
                                timeText(u.finishedAt), u.productCode, u.bench, u.operatorName.isEmpty() ? QStringLiteral("-") : u.operatorName,
                                u.failure.isEmpty() ? QString() : QStringLiteral(": ") + u.failure);
            ctx.out << QStringLiteral("  CRC OS %1, CRC ПО %2, CRC Config %3, приложение %4\n")
                           .arg(u.osCrc, u.firmwareCrc, u.configCrc, u.appName);
            for (const StepRecord &s : u.steps)
                ctx.out << QStringLiteral("  %1. %2 %3 %4 мс%5\n")
                               .arg(s.seq)
                               .arg(s.name, s.result)
                               .arg(s.ms)
                               .arg(s.message.isEmpty() ? QString() : QStringLiteral(" ") + s.message);
        }
        // The backup is printed only when it is not going to a file.
        if (!ctx.isSet(QStringLiteral("output")))
            ctx.out << (backup.isEmpty() ? QStringLiteral("no configuration backup\n")
                                         : QStringLiteral("configuration backup (-o FILE writes it):\n") + backup);
    }
    // -o works with both output forms. A missing backup is a failure even though the history was
    // printed. The backup is written as Latin-1 bytes.
    if (ctx.isSet(QStringLiteral("output"))) {
        if (backup.isEmpty()) {
            ctx.err << "wgconf-cli: no configuration backup for " << ctx.args.first() << "\n";
            return kExitFailed;
        }
        return writeCliOutput(ctx, cliOutputPath(ctx.value(QStringLiteral("output"))), backup.toLatin1());
    }
    return kExitOk;
}

// Lists the serial number ranges from the store as JSON or as a fixed-width table.
int runSerials(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("no arguments are expected"));
    int rc = kExitOk;
    auto store = openStore(ctx, &rc);
    if (!store)
        return rc;
    QList<SerialRange> ranges;
    QString why;
    if (!store->ranges(&ranges, &why)) {
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitFailed;
    }
    if (ctx.isSet(QStringLiteral("json"))) {
        QJsonArray a;
        for (const SerialRange &r : ranges)
            a.append(QJsonObject{{"product", r.product}, {"first", SerialText(r.first)}, {"last", SerialText(r.last)},
                                 {"next", SerialText(r.next)}, {"issued", r.issued}, {"passed", r.passed},
                                 {"failed", r.failed}, {"left", r.left()}});
        ctx.out << QJsonDocument(QJsonObject{{"format", 1}, {"ranges", a}}).toJson(QJsonDocument::Indented);
        return kExitOk;
    }
    // next prints as dashes when it is past last: with last 100 and next 101, the range is used
    // up. The counts are right-aligned in widths 6, 7, 7 and 5.
    ctx.out << "product  first     last      next      issued  passed  failed  left\n";
    for (const SerialRange &r : ranges)
        ctx.out << QStringLiteral("%1 %2  %3  %4  %5 %6 %7 %8\n")
                       .arg(r.product.leftJustified(8), SerialText(r.first), SerialText(r.last),
                            r.next > r.last ? QStringLiteral("--------") : SerialText(r.next))
                       .arg(r.issued, 6)
                       .arg(r.passed, 7)
                       .arg(r.failed, 7)
                       .arg(r.left(), 5);
    return kExitOk;
}

} // namespace

// Registers the three production commands, each with --database.
WG_CLI_COMMAND(units, "units [--serial S] [--since DATE] [--result passed|failed] [--json|--csv] [--database URL]",
               "Units recorded by production jobs, oldest first (times in UTC).", runUnits,
               {{"serial"}, "Only the units tested under serial number S.", "S"},
               {{"since"}, "Only units started on or after DATE (YYYY-MM-DD or an ISO date-time, UTC).", "DATE"},
               {{"result"}, "Only passed, failed, aborted or running units.", "RESULT"},
               {{"json"}, "Print JSON."}, {{"csv"}, "Print CSV."},
               {{"database"}, "Production database: postgresql://user@/dbname?host=/path or a SQLite file.", "URL"})
WG_CLI_COMMAND(unit, "unit SERIAL [-o FILE] [--json] [--database URL]",
               "A serial number's whole history: every unit tested under it, every step, and the configuration "
               "backup, which -o FILE writes out.",
               runUnit, {{"o", "output"}, "Write the configuration to FILE.", "FILE"}, {{"json"}, "Print JSON."},
               {{"database"}, "Production database: postgresql://user@/dbname?host=/path or a SQLite file.", "URL"})
WG_CLI_COMMAND(serials, "serials [--json] [--database URL]",
               "Serial number ranges: first, last, next, issued, passed, failed and left.", runSerials,
               {{"json"}, "Print JSON."},
               {{"database"}, "Production database: postgresql://user@/dbname?host=/path or a SQLite file.", "URL"})
WG_CLI_EXAMPLE(units, "wgconf-cli units --since 2026-12-01 --result failed --csv > failed.csv")
WG_CLI_EXAMPLE(unit, "wgconf-cli unit 00003000 -o 00003000.cfg")
WG_CLI_EXAMPLE(serials, "wgconf-cli serials --database postgresql://bench@/production?host=/run/postgresql")
WG_CLI_NO_LINK(units)
WG_CLI_NO_LINK(unit)
WG_CLI_NO_LINK(serials)
