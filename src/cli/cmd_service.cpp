// reset, stop, run, test-ram, stack, set-clock, set-sn, zero-counters, write-outputs: service commands.
#include "CliCommand.h"
#include "CliSession.h"

#include "exchange/ServiceCommands.h"
#include "live/ControllerClock.h"
#include "service/Hex.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/WgError.h"

#include <QRegularExpression>

namespace {

// Opens the link, waits for the module, posts the request and waits for its result.
// Returns the session (nullptr + *exit set when the module is not there).
int finish(CliContext &ctx, bool ok, const QString &okText, const QString &failText)
{
    // Success text goes to ctx.out and failure text, prefixed with the program name, to ctx.err.
    // The exit code and the stream together tell a script how the command ended.
    if (ok) {
        ctx.out << okText << "\n";
        return kExitOk;
    }
    ctx.err << "wgconf-cli: " << failText << "\n";
    return kExitFailed;
}

int noArguments(CliContext &ctx)
{
    // ctx.command may be null; the message then names no command but is still reported as a usage
    // error.
    return ctx.usageError(QStringLiteral("%1 takes no arguments").arg(ctx.command ? ctx.command->name : QString()));
}

int runCommand(CliContext &ctx, ServiceCommand command)
{
    // The argument check comes before any session is asked for, so a wrong call fails as a usage
    // error without touching the module.
    if (!ctx.args.isEmpty())
        return noArguments(ctx);
    CliSession *s = ctx.onlineSession();
    if (!s)
        return kExitFailed;
    // SetCmd posts the command and returns its request id. waitRequest waits on that id, is handed
    // ctx.err, and its result decides which of the two texts is printed.
    const bool ok = s->waitRequest(s->thread().SetCmd(command), ctx.err, CliSession::Progress::Hidden);
    const QString name = svc::commandName(command);
    return finish(ctx, ok, name + QStringLiteral(": OK"), name + QStringLiteral(": команда не выполнена"));
}

// reset, stop and run differ only in the ServiceCommand passed to runCommand, so they share its
// argument check and its messages.
int runReset(CliContext &ctx) { return runCommand(ctx, ServiceCommand::ResetDevice); }
int runStop(CliContext &ctx) { return runCommand(ctx, ServiceCommand::StopDevice); }
int runRun(CliContext &ctx) { return runCommand(ctx, ServiceCommand::RunDevice); }

int runTestRam(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return noArguments(ctx);
    CliSession *s = ctx.onlineSession();
    if (!s)
        return kExitFailed;
    // The report is printed here, on stdout, not also as a message line.
    s->setPrintInfoBoxes(false);
    AddLog(QStringLiteral("Тест DataFRAM выполняется..."));
    // The start notice goes to stderr and is flushed before the request is posted, so it shows
    // while the wait lasts and stdout keeps only the report.
    ctx.err << "Тест DataFRAM выполняется...\n";
    ctx.err.flush();
    const RequestId id = s->thread().SetCmd(ServiceCommand::TestExternalRam);
    const bool ok = s->waitRequest(id, ctx.err, CliSession::Progress::Hidden);
    // The report is read from the outcome of this same request id after the wait. It goes to
    // stdout on success and to stderr on failure. An empty report prints nothing, and the exit
    // code still follows ok.
    const QString report = s->thread().outcome(id).memoryTestReport;
    if (!report.isEmpty())
        (ok ? ctx.out : ctx.err) << report << "\n";
    return ok ? kExitOk : kExitFailed;
}

int runStack(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return noArguments(ctx);
    CliSession *s = ctx.onlineSession();
    if (!s)
        return kExitFailed;
    // The id is kept, not passed straight to waitRequest, because the stack top is read from the
    // outcome of that same request.
    const RequestId id = s->thread().SetCmd(ServiceCommand::GetProgramStack);
    const bool ok = s->waitRequest(id, ctx.err, CliSession::Progress::Hidden);
    // Both arguments are built before finish is called, so stackTop is read and formatted even
    // when the request failed; only the success line shows it.
    return finish(ctx, ok, QStringLiteral("Вершина стека: ") + BinToStr(s->thread().outcome(id).stackTop),
                  QStringLiteral("Get Program Stack: команда не выполнена"));
}

int runSetClock(CliContext &ctx)
{
    // All arguments are joined with spaces, so a date and a time given as two unquoted arguments
    // parse the same as one quoted argument.
    const QString text = ctx.args.join(QLatin1Char(' ')).trimmed();
    ControllerClockBytes bytes{};
    QDateTime when;
    try {
        // No arguments, or "now", takes the current local time through ClockBytesForEditRealTime.
        // Any other text must match dd.MM.yyyy HH:mm:ss exactly, or it is a usage error.
        if (text.isEmpty() || text == QLatin1String("now")) {
            when = QDateTime::currentDateTime();
            bytes = ClockBytesForEditRealTime(when);
        } else {
            when = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            if (!when.isValid())
                return ctx.usageError(QStringLiteral("set-clock: the time must be \"dd.mm.yyyy hh:nn:ss\" or now"));
            bytes = ClockBytesFromDateTime(when.date(), when.time());
        }
    } catch (const WgError &e) {
        // A WgError from either byte conversion becomes a usage error, raised before any session
        // is asked for.
        return ctx.usageError(QStringLiteral("set-clock: ") + e.message());
    }
    CliSession *s = ctx.onlineSession();
    if (!s)
        return kExitFailed;
    // when is used only to echo the time that was written in the success line.
    const bool ok = s->waitRequest(s->thread().SetRealTime(bytes), ctx.err, CliSession::Progress::Hidden);
    return finish(ctx, ok,
                  QStringLiteral("Установка времени: OK (%1)").arg(when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
                  QStringLiteral("Ошибка при записи в контроллер. Установка времени не выполнена"));
}

int runSetSn(CliContext &ctx)
{
    // The pattern is static, so it is compiled once. ^ and $ require the whole argument to be
    // eight digits, so 1234567 and 123456789 are both refused.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (ctx.args.size() != 1 || !eightDigits.match(ctx.args.first()).hasMatch())
        return ctx.usageError(QStringLiteral("set-sn needs a serial number of exactly 8 digits"));
    const QString serial = ctx.args.first();
    CliSession *s = ctx.onlineSession();
    if (!s)
        return kExitFailed;
    const bool ok = s->waitRequest(s->thread().SetSN(serial), ctx.err, CliSession::Progress::Hidden);
    return finish(ctx, ok, QStringLiteral("Запись серийного номера ") + serial + QStringLiteral(" : OK"),
                  QStringLiteral("Ошибка при записи в контроллер. Запись серийного номера не выполнена"));
}

int runZeroCounters(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return noArguments(ctx);
    CliSession *s = ctx.onlineSession();
    if (!s)
        return kExitFailed;
    // The module type comes from the session's firstPass. A type that svc::zeroCountersOffered
    // rejects is reported as a usage error naming the module, and no request is sent.
    const ModuleType type = s->firstPass()->moduleType;
    if (!svc::zeroCountersOffered(type))
        return ctx.usageError(QStringLiteral("сброс счетчиков не предусмотрен для модуля ") + ModuleInfo(type).selectorText);
    const bool ok = s->waitRequest(s->thread().ZeroCounters(), ctx.err, CliSession::Progress::Hidden);
    return finish(ctx, ok, QStringLiteral("Сброс счетчиков: ОК"),
                  QStringLiteral("Ошибка при записи переменных в контроллер: сброс счетчиков не выполнен"));
}

int runWriteOutputs(CliContext &ctx)
{
    bool parsed = false;
    // toUInt with base 0 reads decimal, 0x hex and leading-zero octal, so "010" is 8. With no
    // argument or more than one, parsed stays false and the usage error follows.
    const uint mask = ctx.args.size() == 1 ? ctx.args.first().toUInt(&parsed, 0) : 0;
    // Masks above 0xFFFF are refused so the 16-bit cast below drops no bits: 65536 is a usage
    // error, while 0xFFFF is accepted.
    if (!parsed || mask > 0xFFFF)
        return ctx.usageError(QStringLiteral("write-outputs needs a mask 0..0xFFFF (decimal or 0x..)"));
    CliSession *s = ctx.onlineSession();
    if (!s)
        return kExitFailed;
    const ModuleType type = s->firstPass()->moduleType;
    // The mask is passed with its bits unchanged as a signed 16-bit value, so 0xFFFF goes through
    // as -1. An id of 0 is taken to mean that this module type has no outputs to drive.
    const RequestId id = s->thread().writeOutputs(type, qint16(quint16(mask)));
    if (id == 0)
        return ctx.usageError(QStringLiteral("управление выходами не предусмотрено для модуля ") + ModuleInfo(type).selectorText);
    const bool ok = s->waitRequest(id, ctx.err, CliSession::Progress::Hidden);
    // The echo shows the mask as four upper-case hex digits, so 10 prints as 000A.
    return finish(ctx, ok, QStringLiteral("Маска выходов %1 записана").arg(QString::number(mask, 16).toUpper().rightJustified(4, QLatin1Char('0'))),
                  QStringLiteral("Ошибка при записи переменных в контроллер"));
}

} // namespace

WG_CLI_COMMAND(reset, "reset", "Restart the module (Reset Device).", runReset)
WG_CLI_COMMAND(stop, "stop", "Stop the module's program (Stop Device).", runStop)
WG_CLI_COMMAND(run, "run", "Start the module's program (Run Device).", runRun)
WG_CLI_COMMAND(test_ram, "test-ram",
               "Test the external memory (DataFRAM; the controller's archive is erased, takes 45..60 s).", runTestRam)
WG_CLI_COMMAND(stack, "stack", "Read the top of the program stack (Get Program Stack).", runStack)
WG_CLI_COMMAND(set_clock, "set-clock [now | \"dd.mm.yyyy hh:nn:ss\"]", "Set the controller's clock (default: now).",
               runSetClock)
WG_CLI_COMMAND(set_sn, "set-sn NNNNNNNN", "Write the module's serial number (8 digits).", runSetSn)
WG_CLI_COMMAND(zero_counters, "zero-counters", "Zero the input counters (WG-01, WG-41, WG-43, PV-X).", runZeroCounters)
WG_CLI_COMMAND(write_outputs, "write-outputs MASK", "Switch the test outputs (WG-03, PV-X) to MASK.", runWriteOutputs)
