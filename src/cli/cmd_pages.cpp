// show-config and apply-config: what the parameter pages show for a configuration file and
// what they would store back.
#include "CliCommand.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "ShowConfigJson.h"

#include "config/ConfigText.h"
#include "config/ImageRanges.h"
#include "pages/ConfigPages.h"
#include "dataexchange/DataExchangePages.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Holds the state of one show-config or apply-config run: the image read from FILE, the parameter
// pages wired to their data-exchange pages, the chosen type and application name, and the error
// reports caught from the log while the run exists.
struct PageRun {
    TDataw image;
    ConfigPages pages;
    DataExchangePages exchange;
    ModuleType type = ModuleType::Undefined;
    QString app;
    QStringList reports;   // error reports raised while the pages ran
    QMetaObject::Connection logConn;

    PageRun()
    {
        // Done in the constructor, so the exchange pages are attached before prepare calls
        // RefreshControls.
        pages.setDataExchangePages(&exchange);
        pages.templateSave = nullptr;   // the CLI writes only the file it is told to
        // Only screen lines that contain a newline followed by '[' are kept as reports. The lambda
        // captures this, so the connection must not outlive the object.
        logConn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [this](const QString &line) {
            if (line.contains(QStringLiteral("\n[")))
                reports << line;
        });
    }
    // Disconnects the log handler, which would otherwise keep calling into a destroyed PageRun.
    ~PageRun() { QObject::disconnect(logConn); }
};

// Loads FILE and runs the window's steps after a file read: the blocks sorted as the register grid
// orders them, then the pages. The grid's own text is never printed, so it is not built.
int prepare(CliContext &ctx, PageRun &run)
{
    // Exactly one FILE is allowed. With two or more arguments, the second one is named as
    // unexpected.
    if (ctx.args.size() != 1)
        return ctx.usageError(ctx.args.isEmpty() ? QStringLiteral("FILE is required")
                                                 : QStringLiteral("unexpected argument '%1'").arg(ctx.args.at(1)));
    if (!ctx.isSet(QStringLiteral("type")))
        return ctx.usageError(QStringLiteral("--type TYPE is required"));
    const std::optional<ModuleType> type = parseTypeOption(ctx.value(QStringLiteral("type")));
    if (!type)
        return ctx.usageError(QStringLiteral("unknown module type '%1'").arg(ctx.value(QStringLiteral("type"))));
    run.type = *type;
    run.app = ctx.value(QStringLiteral("app"));

    const QString path = ctx.args.first();
    const ConfigReadResult r = ReadConfigFile(path, run.image);
    if (!r.ok) {
        // When the file opened, the error carries its line number. When it did not open, only the
        // path and the reason are given. Both cases exit with kExitUsage.
        if (r.opened)
            ctx.err << "wgconf-cli: " << path << ":" << r.lineNumber << ": " << r.error << "\n";
        else
            ctx.err << "wgconf-cli: " << path << ": " << r.error << "\n";
        return kExitUsage;
    }
    // Sorting comes before RefreshControls, so the pages see the blocks in grid order.
    SortBlocks(run.image);
    run.pages.RefreshControls(run.image, run.type, run.app);
    return kExitOk;
}

void printReports(CliContext &ctx, const PageRun &run)
{
    // Each report is copied, so replace drops its newlines without changing run.reports. Every
    // report then prints as one line on stderr.
    for (QString r : run.reports)
        ctx.err << "wgconf-cli: " << r.replace(QLatin1Char('\n'), QLatin1Char(' ')) << "\n";
    ctx.err.flush();
}

QString compact(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return QString::number(v.toDouble());
    return QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
                                 .toJson(QJsonDocument::Compact));
}

// Plain text: one block per visible page, "name: value", grids as rows of cells.
void printText(CliContext &ctx, const PageRun &run)
{
    // The page JSON is built once. A control is printed only if this JSON has a key of its name,
    // and each printed name is recorded so the final loop skips it.
    const QJsonObject json = run.pages.toJson();
    QStringList printed;
    // Each visible page gets a header with its page control's text.
    for (const QString &page : run.pages.visiblePages()) {
        ctx.out << "[" << run.pages.control(page).text << "]\n";
        for (const auto &[name, c] : run.pages.controls()) {
            if (c.page != page || !json.contains(name))
                continue;
            printed << name;
            QString flags;
            // The flags mark controls that are hidden or disabled on a visible page.
            if (!c.visible)
                flags += QStringLiteral(" (hidden)");
            if (!c.enabled)
                flags += QStringLiteral(" (disabled)");
            ctx.out << "  " << name << ": " << compact(json.value(name)) << flags << "\n";
        }
        for (const auto &[name, g] : run.pages.grids()) {
            if (g.page() != page)
                continue;
            printed << name;
            ctx.out << "  " << name << ":\n";
            // Each grid row prints as its cells joined by " | ".
            for (int r = 0; r < g.rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < g.columnCount(); ++c)
                    cells << g.cell(r, c);
                ctx.out << "    " << cells.join(QStringLiteral(" | ")) << "\n";
            }
        }
    }
    // The data-exchange pages of the controllers.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != QLatin1String("state") && !printed.contains(it.key()))
            ctx.out << "  " << it.key() << ": " << compact(it.value()) << "\n";
}

// The exit status is failure whenever any report was caught, even though the configuration was
// fully printed.
int runShowConfig(CliContext &ctx)
{
    PageRun run;
    if (const int rc = prepare(ctx, run); rc != kExitOk)
        return rc;
    if (ctx.isSet(QStringLiteral("json")))
        ctx.out << QString::fromUtf8(
            QJsonDocument(showConfigJson(run.pages, &run.exchange, run.type, run.app)).toJson(QJsonDocument::Indented));
    else
        printText(ctx, run);
    // Standard output is flushed before the reports go to stderr, so the two streams do not
    // interleave.
    ctx.out.flush();
    printReports(ctx, run);
    return run.reports.isEmpty() ? kExitOk : kExitFailed;
}

int runApplyConfig(CliContext &ctx)
{
    // -o is checked before FILE is read, so a missing output name costs no work.
    if (!ctx.isSet(QStringLiteral("output")))
        return ctx.usageError(QStringLiteral("-o OUT is required"));
    PageRun run;
    if (const int rc = prepare(ctx, run); rc != kExitOk)
        return rc;
    // Apply_Cfg stores the page values back into the image. Nothing is written if it fails or if
    // any report was caught while preparing or applying.
    const bool applied = run.pages.Apply_Cfg(run.image, run.type, run.app);
    printReports(ctx, run);
    if (!applied || !run.reports.isEmpty())
        return kExitFailed;
    // Relative names are the caller's working directory, not the template directory; "-" is stdout.
    return writeCliOutput(ctx, cliOutputPath(ctx.value(QStringLiteral("output"))), ConfigToText(run.image));
}

} // namespace

// Registers show-config and apply-config. Both require --type; --app is optional.
WG_CLI_COMMAND(show_config, "show-config FILE --type TYPE [--app NAME] [--json]",
               "Show every control of the parameter pages of TYPE for the configuration in FILE.", runShowConfig,
               {{"type"}, "Module type (WG-43, 43, 5, ...).", "TYPE"},
               {{"app"}, "User application name of the module.", "NAME"}, {{"json"}, "Print JSON."})
WG_CLI_COMMAND(apply_config, "apply-config FILE --type TYPE -o OUT",
               "Show FILE on the parameter pages of TYPE, write them back and save the result to OUT.", runApplyConfig,
               {{"type"}, "Module type (WG-43, 43, 5, ...).", "TYPE"},
               {{"app"}, "User application name of the module.", "NAME"},
               {{"o", "output"}, "Write the configuration to FILE.", "FILE"})
