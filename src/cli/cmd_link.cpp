// ports, identify, status: the live link.
#include "CliCommand.h"
#include "CliSession.h"

#include "exchange/CheckSums.h"
#include "exchange/Transport.h"
#include "live/StatusReport.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>


namespace {

QString hex4(quint16 v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

int runPorts(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    QStringList ports;
    EnumComPorts(ports);
    for (const QString &p : ports)
        ctx.out << p << "\n";
    return kExitOk;
}

QJsonObject identJson(const Snapshot &s)
{
    QJsonObject objects;
    for (int i = 0; i < 7; ++i)
        objects.insert(QString::fromLatin1(kDeviceIdNames[i]), s.deviceId[std::size_t(i)]);
    QJsonObject o;
    o.insert(QStringLiteral("online"), s.online);
    o.insert(QStringLiteral("identified"), s.identified);
    o.insert(QStringLiteral("module_type"), index(s.moduleType));
    o.insert(QStringLiteral("module_name"), ModuleInfo(s.moduleType).selectorText);
    o.insert(QStringLiteral("objects"), objects);
    o.insert(QStringLiteral("crc_os"), crcText(CrcOs(s.deviceIdRaw)));
    return o;
}

int runIdentify(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    CliSession *session = ctx.session();
    if (!session)
        return kExitFailed;
    const auto snap = session->waitFor([](const Snapshot &s) { return s.online && s.identified; });
    if (ctx.isSet(QStringLiteral("json"))) {
        ctx.out << QJsonDocument(identJson(*snap)).toJson(QJsonDocument::Indented);
    } else if (snap->online) {
        for (int i = 0; i < 7; ++i)
            ctx.out << QStringLiteral("%1: %2\n").arg(QString::fromLatin1(kDeviceIdNames[i]), -22).arg(snap->deviceId[std::size_t(i)]);
        ctx.out << QStringLiteral("%1: %2\n").arg(QStringLiteral("CRC OS"), -22).arg(crcText(CrcOs(snap->deviceIdRaw)));
        ctx.out << QStringLiteral("%1: %2%3\n")
                       .arg(QStringLiteral("Module type"), -22)
                       .arg(ModuleInfo(snap->moduleType).selectorText)
                       .arg(snap->identified ? QString() : QStringLiteral(" (не распознан)"));
    }
    if (!snap->online) {
        if (!ctx.isSet(QStringLiteral("json")))
            ctx.err << "wgconf-cli: Контроллер не на связи! (" << session->properties().ComPort << ", адрес "
                    << session->properties().RTU << ")\n";
        return kExitFailed;
    }
    // A module that answered only part of the identification is not identified.
    if (!snap->identified) {
        ctx.err << "wgconf-cli: идентификация не завершена: тип модуля не распознан (" << session->properties().ComPort
                << ", адрес " << session->properties().RTU << ")\n";
        return kExitFailed;
    }
    return kExitOk;
}

void printStatusText(CliContext &ctx, const Snapshot &s)
{
    ctx.out << "Модуль: " << ModuleInfo(s.moduleType).selectorText << "  (хорошо " << s.goodCount << ", ошибок "
            << s.errorCount << ")\n";
    const StatusReport report = DecodeStatus(s.moduleType, s.status);
    for (const StatusRow &r : report.rows)
        ctx.out << QStringLiteral("%1 %2\n").arg(r.caption + QLatin1Char(':'), -28).arg(r.value);
    for (const StatusTable &t : report.tables) {
        ctx.out << "[" << t.viewName << "]\n";
        if (!t.columns.isEmpty())
            ctx.out << "  " << t.columns.join(QStringLiteral(" | ")) << "\n";
        for (const QStringList &row : t.rows)
            ctx.out << "  " << row.join(QStringLiteral(" | ")) << "\n";
    }
    ctx.out << "Регистры:";
    for (std::size_t k = 0; k < s.status.size(); ++k)
        ctx.out << (k % 8 == 0 ? QStringLiteral("\n  R%1:").arg(k, -3) : QString()) << " " << hex4(s.status[k]);
    ctx.out << "\n";
}

QJsonObject statusJson(const Snapshot &s)
{
    QJsonObject o = StatusReportJson(DecodeStatus(s.moduleType, s.status));
    QJsonArray regs;
    for (quint16 v : s.status)
        regs.append(int(v));
    o.insert(QStringLiteral("module_type"), index(s.moduleType));
    o.insert(QStringLiteral("module_name"), ModuleInfo(s.moduleType).selectorText);
    o.insert(QStringLiteral("registers"), regs);
    o.insert(QStringLiteral("good"), s.goodCount);
    o.insert(QStringLiteral("errors"), s.errorCount);
    return o;
}

int runStatus(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    CliSession *session = ctx.onlineSession();
    if (!session)
        return kExitFailed;
    const bool json = ctx.isSet(QStringLiteral("json"));
    const bool watch = ctx.isSet(QStringLiteral("watch"));
    for (;;) {
        auto snap = session->thread().snapshot();
        if (!snap->statusValid) {
            session->thread().waitForPass(session->passBudgetMs());
            snap = session->thread().snapshot();
        }
        if (!snap->online || !snap->statusValid) {
            ctx.err << "wgconf-cli: статус не прочитан\n";
            ctx.err.flush();
            if (!watch)
                return kExitFailed;
        } else if (json) {
            // --watch: one object per line, so a reader can tell where each ends.
            ctx.out << QJsonDocument(statusJson(*snap)).toJson(watch ? QJsonDocument::Compact : QJsonDocument::Indented);
            if (watch)
                ctx.out << "\n";
        } else {
            printStatusText(ctx, *snap);
        }
        ctx.out.flush();
        if (!watch)
            return kExitOk;
        QThread::msleep(1000);
        session->thread().waitForPass(session->passBudgetMs());
    }
}

} // namespace

WG_CLI_COMMAND(ports, "ports", "List the serial ports present.", runPorts)
WG_CLI_COMMAND(identify, "identify [--json]", "Identify the module: objects 0-6, module type, CRC OS.", runIdentify,
               {{"json"}, "Print JSON."})
WG_CLI_COMMAND(status, "status [--json] [--watch]", "Show the module's status block, decoded for its type.", runStatus,
               {{"json"}, "Print JSON."}, {{"watch"}, "Repeat every second until interrupted."})
