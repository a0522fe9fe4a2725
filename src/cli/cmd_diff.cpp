// diff: two configuration files compared the way the pages show them.
#include "CliCommand.h"
#include "CliSession.h"
#include "FieldLink.h"

#include "config/ConfigText.h"
#include "field/ConfigDiff.h"
#include "service/ModuleTypes.h"

#include <QJsonDocument>

// Shared by diff and by verify-config --pages. DiffConfigs does the comparison, and this function
// prints the result as JSON or as text sections. It exits 1 when anything differs, in either
// format.
int printConfigDiff(CliContext &ctx, const TDataw &a, const TDataw &b, ModuleType moduleType, const QString &appName)
{
    const ConfigDiff d = DiffConfigs(a, b, moduleType, appName);
    if (ctx.isSet(QStringLiteral("json"))) {
        ctx.out << QJsonDocument(d.toJson()).toJson(QJsonDocument::Indented);
        return d.empty() ? kExitOk : kExitFailed;
    }
    QString section;
    // Page entries come first, then data-exchange entries. A header is printed each time the
    // section name changes, so a section that reappears after another one gets a second header.
    for (const auto *list : {&d.pages, &d.dataExchange}) {
        for (const DiffEntry &e : *list) {
            if (e.section != section) {
                section = e.section;
                ctx.out << "[" << section << "]\n";
            }
            ctx.out << "  " << e.item << ": " << e.a << " -> " << e.b << "\n";
        }
    }
    // Registers outside every page get a single header of their own, printed only when there are
    // any.
    if (!d.registers.empty()) {
        ctx.out << "[Регистры вне страниц]\n";
        for (const DiffEntry &e : d.registers)
            ctx.out << "  " << e.item << ": " << e.a << " -> " << e.b << "\n";
    }
    if (d.empty())
        ctx.out << "Различий нет\n";
    else
        ctx.out << d.size() << " различий\n";
    return d.empty() ? kExitOk : kExitFailed;
}

// Compares the file with what the module holds, laid out by the pages of moduleType and appName.
int printVerifyByPages(CliContext &ctx, const TDataw &expected, const TDataw &read, ModuleType moduleType, const QString &appName)
{
    // The file's own layout with the module's values: registers the read did not cover (areas the
    // module reports smaller) keep the file's values, as the register listing leaves them out too.
    const TDataw module = OverlayValues(expected, read);
    return printConfigDiff(ctx, expected, module, moduleType, appName);
}

namespace {

// Reports a file error as path[:line]: message. Unlike loadFile in cmd_config.cpp, it sets no
// errorKind.
bool load(CliContext &ctx, const QString &path, TDataw &image)
{
    const ConfigReadResult r = ReadConfigFile(path, image);
    if (r.ok)
        return true;
    ctx.err << "wgconf-cli: " << path;
    if (r.opened)
        ctx.err << ":" << r.lineNumber;
    ctx.err << ": " << r.error << "\n";
    return false;
}

int runDiff(CliContext &ctx)
{
    if (ctx.args.size() != 2)
        return ctx.usageError(QStringLiteral("two files are expected"));
    if (!ctx.isSet(QStringLiteral("type")))
        return ctx.usageError(QStringLiteral("--type TYPE is required"));
    const std::optional<ModuleType> type = parseTypeOption(ctx.value(QStringLiteral("type")));
    // Undefined is refused along with names that parseTypeOption does not know, so DiffConfigs
    // always receives a concrete type.
    if (!type || *type == ModuleType::Undefined)
        return ctx.usageError(QStringLiteral("unknown module type '%1'").arg(ctx.value(QStringLiteral("type"))));
    TDataw a, b;
    // Short-circuit evaluation: if the first file fails to load, the second is not read.
    if (!load(ctx, ctx.args[0], a) || !load(ctx, ctx.args[1], b))
        return kExitUsage;
    return printConfigDiff(ctx, a, b, *type, ctx.value(QStringLiteral("app")));
}

} // namespace

WG_CLI_COMMAND(diff, "diff A.cfg B.cfg --type TYPE [--app NAME] [--json]",
               "List the differences of two configuration files by page and control (value in A -> value in B), the "
               "IO Scanner and IOSSD by descriptor, then the registers outside every page; exit 1 when any differ.",
               runDiff, {{"type"}, "Module type (WG-43, 43, ...).", "TYPE"},
               {{"app"}, "User application name (selects the template).", "NAME"}, {{"json"}, "Print JSON."})
