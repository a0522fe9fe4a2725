// scan: find the modules on a line.
#include "CliCommand.h"
#include "FieldLink.h"

#include "field/ModuleScan.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reads a comma-separated list, skipping empty parts. Each rate must be 1..4000000, and the first
// bad one returns false. A list with nothing in it, such as ",", also fails.
bool parseBauds(const QString &text, std::vector<quint32> *out)
{
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = part.trimmed().toUInt(&ok);
        if (!ok || v == 0 || v > 4000000)
            return false;
        out->push_back(quint32(v));
    }
    return !out->empty();
}

// Each part is trimmed, lowercased and compared with parityName of indices 0..4. An unmatched part
// fails the whole list, and an empty list fails too.
bool parseParities(const QString &text, std::vector<SerialParity> *out)
{
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (parityName(SerialParity(i)) == part.trimmed().toLower())
                found = i;
        if (found < 0)
            return false;
        out->push_back(SerialParity(found));
    }
    return !out->empty();
}

// The type is null when the module type is Undefined. The rate is stored as qint64.
QJsonObject moduleJson(const FoundModule &m)
{
    QJsonObject o;
    o.insert(QStringLiteral("address"), m.address);
    o.insert(QStringLiteral("baud"), qint64(m.baud));
    o.insert(QStringLiteral("parity"), parityName(m.parity));
    o.insert(QStringLiteral("module_type"), m.moduleType == ModuleType::Undefined
                                                ? QJsonValue(QJsonValue::Null)
                                                : QJsonValue(ModuleInfo(m.moduleType).selectorText));
    o.insert(QStringLiteral("product_code"), m.productCode);
    o.insert(QStringLiteral("user_application_name"), m.appName);
    return o;
}

// Probes every address, rate and parity in the plan and prints the modules that answer. It
// succeeds only when at least one module was found.
int runScan(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    DirectCliLink link;
    if (const int rc = resolveDirectLink(ctx, link); rc != kExitOk)
        return rc;
    // The plan starts from the resolved link settings. The lists are filled only for options that
    // were given.
    ScanPlan plan;
    plan.base = link.props;
    plan.firstOnly = ctx.isSet(QStringLiteral("first"));
    if (ctx.isSet(QStringLiteral("bauds")) && !parseBauds(ctx.value(QStringLiteral("bauds")), &plan.bauds))
        return ctx.usageError(QStringLiteral("--bauds: a list of rates, e.g. 115200,9600"));
    if (ctx.isSet(QStringLiteral("parities")) && !parseParities(ctx.value(QStringLiteral("parities")), &plan.parities))
        return ctx.usageError(QStringLiteral("--parities: a list of none|odd|even|mark|space"));
    if (ctx.isSet(QStringLiteral("addresses")) && !parseAddressList(ctx.value(QStringLiteral("addresses")), &plan.addresses))
        return ctx.usageError(QStringLiteral("--addresses: a list of addresses 0..255 and ranges, e.g. 1-32,247"));
    // Only when --timeout is given does the probe wait come from the link's read timeout.
    if (ctx.isSet(QStringLiteral("timeout")))
        plan.answerWaitMs = int(link.props.Timeouts.ReadTotalTimeoutConstant);

    const bool json = ctx.isSet(QStringLiteral("json"));
    ModuleScanner scanner(plan);
    CliProgress progress(ctx.err);
    // qMax keeps the division defined when total is 0.
    scanner.progress = [&](int done, int total) { progress.update(double(done) / double(qMax(1, total))); };
    // Every find is logged. In text mode the progress output is finished, and the module is
    // printed and flushed at once. In JSON mode nothing prints until the scan ends.
    scanner.found = [&](const FoundModule &m) {
        AddLog(QStringLiteral("Поиск: адрес %1, %2 бит/с, %3: %4").arg(m.address).arg(m.baud).arg(parityName(m.parity), m.productCode));
        if (json)
            return;
        progress.finish();
        // The address is right-aligned in 3 characters, the rate in 6, and the parity left-aligned
        // in 5.
        ctx.out << QStringLiteral("адрес %1  %2 бит/с  %3  %4  %5  %6\n")
                       .arg(m.address, 3)
                       .arg(m.baud, 6)
                       .arg(parityName(m.parity), -5)
                       .arg(ModuleInfo(m.moduleType).selectorText, printableText(m.productCode), printableText(m.appName));
        ctx.out.flush();
    };
    AddLog(QStringLiteral("Поиск модулей: %1, %2 запросов").arg(plan.base.ComPort).arg(scanner.probes().size()));
    QString why;
    const bool opened = scanner.run(&why);
    progress.finish();
    // A failed run means the port could not be used, so the error kind is "port".
    if (!opened) {
        ctx.errorKind = QStringLiteral("port");
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitFailed;
    }
    if (json) {
        QJsonArray list;
        for (const FoundModule &m : scanner.modules())
            list.append(moduleJson(m));
        QJsonObject o;
        o.insert(QStringLiteral("format"), 1);
        o.insert(QStringLiteral("port"), plan.base.ComPort);
        o.insert(QStringLiteral("probes"), scanner.probesSent());
        o.insert(QStringLiteral("modules"), list);
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    }
    // No module found is a failure. In JSON mode the empty list is still printed, and no message
    // goes to stderr.
    if (scanner.modules().empty()) {
        if (!json)
            ctx.err << "wgconf-cli: ни один модуль не ответил (" << scanner.probesSent() << " запросов)\n";
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

// Registers scan with its rate, parity, address, first and json options.
WG_CLI_COMMAND(scan, "scan [--bauds LIST] [--parities LIST] [--addresses RANGE] [--first] [--json]",
               "Find the modules on the line: one identification request per address, rate and parity (the saved "
               "settings first, then the common rates); prints address, rate, parity, type, product code and "
               "application name of each module found. --timeout sets the answer wait of a probe.",
               runScan, {{"bauds"}, "Rates to try, e.g. 115200,9600.", "LIST"},
               {{"parities"}, "Parities to try, e.g. none,even.", "LIST"},
               {{"addresses"}, "Addresses to try, e.g. 1-32,247.", "RANGE"},
               {{"first"}, "Stop at the first module found."}, {{"json"}, "Print JSON."})
