/*
 * Resolves the link for commands that talk to the port without a CliSession, and makes text from
 * the wire printable. resolveDirectLink follows the same order as CliSession::open: saved
 * settings, then options, then the simulator or a default port. It prints its own errors and
 * returns exit codes instead of messages.
 */
#include "FieldLink.h"
#include "CliSession.h"

#include "service/ModuleTypes.h"
#include "service/RegStore.h"
#include "sim/SimServer.h"

int resolveDirectLink(CliContext &ctx, DirectCliLink &out)
{
    TPortProperties saved;
    if (ReadPortFromReg(saved))
        out.props = saved;
    QString why;
    if (!applyLinkOptions(ctx.parser, out.props, &why))
        return ctx.usageError(why);
    if (!ctx.isSet(QStringLiteral("simulate"))) {
        if (resolveDefaultPort(out.props, &why))
            return kExitOk;
        // errorKind "port" marks a missing port for the caller; a bad option goes through
        // usageError instead.
        ctx.errorKind = QStringLiteral("port");
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitFailed;
    }
    wgsim::SimOptions o;
    const std::optional<ModuleType> type = ParseModuleType(ctx.value(QStringLiteral("simulate")));
    if (!type || *type == ModuleType::Undefined)
        return ctx.usageError(QStringLiteral("--simulate: unknown module type '%1'").arg(ctx.value(QStringLiteral("simulate"))));
    o.moduleType = *type;
    o.address = out.props.RTU;
    out.sim = std::make_shared<wgsim::SimServer>(o);
    if (!out.sim->startPty(&why)) {
        ctx.err << "wgconf-cli: cannot start the simulated module: " << why << "\n";
        return kExitFailed;
    }
    out.props.ComPort = out.sim->endpoint();
    return kExitOk;
}

QString printableText(QString s)
{
    // Unlike escapeControls, tab and line feed become '?' too, and C1 codes pass. The length never
    // changes: "A\tB" gives "A?B".
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return s;
}
