// flash, delete-app: the module's software.
#include "CliCommand.h"
#include "CliSession.h"
#include "FieldLink.h"

#include "firmware/HexFile.h"
#include "service/Log.h"

namespace {

// Names come from the file: keep control characters off the operator's terminal.
QString printable(QString s)
{
    // Every C0 control character and DEL becomes '?', so ESC[2J prints as ?[2J. Characters from
    // 0x80 up are kept.
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return s;
}

// Logs the error through ReportHexError and prints path[:line]: message on stderr. It returns the
// usage exit code, because the fault lies in the file the caller gave.
int badFile(CliContext &ctx, const QString &path, const HexLoadError &e)
{
    ReportHexError(e); // the log keeps the window's text and location
    ctx.err << "wgconf-cli: " << path;
    // A lineNumber of zero or less is left out of the location.
    if (e.lineNumber > 0)
        ctx.err << ":" << e.lineNumber;
    ctx.err << ": " << printable(e.message) << "\n";
    ctx.err.flush();
    return kExitUsage;
}

int runFlash(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return ctx.usageError(QStringLiteral("flash needs one .hex file"));
    const QString path = ctx.args.first();
    // HexNames::Recognise asks the reader to look for the OS and user task name markers. The
    // result's recognised, osName and userTaskName fields report what it found.
    const HexLoadResult file = ReadHexFile(path, HexNames::Recognise);
    if (!file.ok())
        return badFile(ctx, path, *file.error);
    // A file that parses but holds no data is refused like a broken one, before the link is
    // opened.
    if (file.pieces.empty())
        return badFile(ctx, path, NoFirmwareData(path));

    if (file.osName)
        ctx.out << "Операционная система: " << printable(*file.osName) << "\n";
    if (file.userTaskName)
        ctx.out << "Задача пользователя: " << printable(*file.userTaskName) << "\n";
    ctx.out.flush();
    // The names are printed before this check, so the operator sees them even when the file is
    // refused.
    if (!file.recognised) {
        // Without the name markers nothing says the file is meant for a WG module at all.
        ctx.err << "wgconf-cli: " << path << " - файл не соответствует формату ПО для модулей WG"
                << (ctx.isSet(QStringLiteral("force")) ? "\n" : " (--force to write it anyway)\n");
        ctx.err.flush();
        if (!ctx.isSet(QStringLiteral("force")))
            return kExitUsage;
    }

    CliSession *session = ctx.onlineSession();
    // Short-circuit evaluation: without a session no backup is attempted, and a failed backup
    // stops the command before any data is sent.
    if (!session || !backupBeforeChange(ctx, *session))
        return kExitFailed;
    AddLog(QStringLiteral("Запись ПО в контроллер"));
    DumpPieces(file.pieces);
    const RequestId id = session->thread().SetDataToWrite(file.pieces);
    if (!session->waitRequest(id, ctx.err, CliSession::Progress::Shown)) {
        ctx.err << "wgconf-cli: Ошибка при записи в контроллер. Запись ПО не выполнена\n";
        return kExitFailed;
    }
    ctx.out << "Запись ПО: OK\n";
    return kExitOk;
}

int runDeleteApp(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("delete-app takes no arguments"));
    CliSession *session = ctx.onlineSession();
    if (!session || !backupBeforeChange(ctx, *session))
        return kExitFailed;
    AddLog(QStringLiteral("Удаление пользовательской задачи в контроллере"));
    // An empty piece list is how deletion is requested: the same write call, with nothing to
    // write.
    const RequestId id = session->thread().SetDataToWrite({});
    // Hidden shows no progress for this request, while flash uses Shown.
    if (!session->waitRequest(id, ctx.err, CliSession::Progress::Hidden)) {
        ctx.err << "wgconf-cli: пользовательская задача не удалена\n";
        return kExitFailed;
    }
    ctx.out << "Пользовательская задача удалена\n";
    return kExitOk;
}

} // namespace

WG_CLI_COMMAND(flash, "flash FILE.hex [--force] [--no-backup]",
               "Write an operating system or user task (Intel HEX) into the module, after a backup of its "
               "configuration; prints the names found first.",
               runFlash, {{"force"}, "Write a file without the WG name markers too."}, noBackupOption())
WG_CLI_COMMAND(delete_app, "delete-app [--no-backup]", "Delete the module's user task (after a backup of its configuration).",
               runDeleteApp, noBackupOption())
