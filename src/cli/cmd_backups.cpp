// The backup taken before every change, and `backups`: the list of them.
#include "CliCommand.h"
#include "CliSession.h"
#include "FieldLink.h"

#include "field/Backup.h"
#include "service/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The --no-backup option is shared by write-config, flash and delete-app. Each of them passes it
// to its WG_CLI_COMMAND so that backupBeforeChange can test it.
CliOptionInfo noBackupOption()
{
    return {{"no-backup"}, "Change the module without reading its configuration into a backup first."};
}

// Call this before any change to the module. It returns true when the change may go ahead, either
// because --no-backup skips the copy or because BackupModule wrote one. On false the caller exits
// failed without touching the module.
bool backupBeforeChange(CliContext &ctx, CliSession &session)
{
    if (ctx.isSet(QStringLiteral("no-backup"))) {
        AddLog(QStringLiteral("Резервная копия не делается (--no-backup)"));
        return true;
    }
    // The snapshot returned here is not used. The call comes before the backup reads through the
    // session's thread.
    session.firstPass();
    CliProgress progress(ctx.err);
    const BackupOutcome b = BackupModule(session.thread(), [&](double p) { progress.update(p); });
    // Ends the progress line so the following message starts on a line of its own.
    progress.finish();
    if (!b.ok) {
        ctx.err << "wgconf-cli: резервная копия не сделана: " << b.error
                << "; изменение не выполнено (--no-backup: без копии)\n";
        ctx.err.flush();
        return false;
    }
    ctx.out << "Резервная копия: " << b.path << "\n";
    ctx.out.flush();
    return true;
}

namespace {

// Lists the backups in the order ListBackups returns them. The command takes no positional
// arguments.
int runBackups(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    const QList<BackupInfo> list = ListBackups();
    if (ctx.isSet(QStringLiteral("json"))) {
        QJsonArray a;
        for (const BackupInfo &b : list) {
            QJsonObject o;
            o.insert(QStringLiteral("path"), b.path);
            o.insert(QStringLiteral("product_code"), b.productCode);
            o.insert(QStringLiteral("serial"), b.serial);
            // Converting to the time's own UTC offset makes the ISO text carry that offset
            // explicitly, for example 2024-05-01T10:00:00+03:00.
            o.insert(QStringLiteral("time"), b.time.toOffsetFromUtc(b.time.offsetFromUtc()).toString(Qt::ISODate));
            a.append(o);
        }
        QJsonObject top;
        // A fixed format number of 1 heads the object, as in the other JSON answers.
        top.insert(QStringLiteral("format"), 1);
        top.insert(QStringLiteral("directory"), BackupDir());
        top.insert(QStringLiteral("backups"), a);
        ctx.out << QJsonDocument(top).toJson(QJsonDocument::Indented);
        return kExitOk;
    }
    // An empty list still exits 0. The note goes to stderr, so stdout stays empty.
    if (list.isEmpty())
        ctx.err << "wgconf-cli: нет резервных копий в " << BackupDir() << "\n";
    for (const BackupInfo &b : list)
        ctx.out << b.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  " << b.productCode << "  " << b.serial
                << "  " << b.path << "\n";
    return kExitOk;
}

} // namespace

WG_CLI_COMMAND(backups, "backups [--json]",
               "List the configuration backups taken before write-config, flash and delete-app, newest first.",
               runBackups, {{"json"}, "Print JSON."})
