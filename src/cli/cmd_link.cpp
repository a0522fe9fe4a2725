// ports, identify, status: the live link.
#include "CliCommand.h"
#include "CliSession.h"

#include "exchange/CheckSums.h"
#include "exchange/Transport.h"
#include "live/StatusJson.h"
#include "live/StatusReport.h"
#include "service/ModuleTypes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>


namespace {

// Four upper-case hex digits: 0xAB prints as 00AB.
QString hex4(quint16 v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// Lists the ports in EnumComPorts' order. In JSON, each name sits in its own object under a
// format-1 header.
int runPorts(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    QStringList ports;
    EnumComPorts(ports);
    if (ctx.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const QString &p : ports) {
            QJsonObject o;
            o.insert(QStringLiteral("port"), p);
            list.append(o);
        }
        QJsonObject o;
        o.insert(QStringLiteral("format"), 1);
        o.insert(QStringLiteral("ports"), list);
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return kExitOk;
    }
    for (const QString &p : ports)
        ctx.out << p << "\n";
    return kExitOk;
}

// The link a result came over: scripts polling several modules tell them apart by it.
void insertLink(QJsonObject &o, const CliSession &session)
{
    // The serial port name and the RTU address from the session's properties.
    o.insert(QStringLiteral("port"), session.properties().ComPort);
    o.insert(QStringLiteral("address"), int(session.properties().RTU));
}

// Gives null unless the module is both identified and of a defined type, so a script never sees a
// guessed type name.
QJsonValue moduleTypeName(const Snapshot &s)
{
    return s.identified && s.moduleType != ModuleType::Undefined ? QJsonValue(ModuleInfo(s.moduleType).selectorText)
                                                                 : QJsonValue(QJsonValue::Null);
}

// The seven identification objects under fixed keys, plus crc_os, which CrcOs computes from the
// raw identification data.
QJsonObject identJson(const Snapshot &s, const CliSession &session)
{
    // keys[i] names deviceId[i], so this order must stay the same as the order of the
    // identification objects 0 to 6.
    static const char *const keys[7] = {"vendor_name", "product_code", "revision", "vendor_url",
                                        "product_name", "model_name", "user_application_name"};
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    insertLink(o, session);
    o.insert(QStringLiteral("identified"), s.identified);
    o.insert(QStringLiteral("module_type"), moduleTypeName(s));
    for (int i = 0; i < 7; ++i)
        o.insert(QString::fromLatin1(keys[i]), s.deviceId[std::size_t(i)]);
    o.insert(QStringLiteral("crc_os"), crcText(CrcOs(s.deviceIdRaw)));
    return o;
}

// An error object with kind, message and port. identify and status --watch both build it.
QJsonObject jsonError(const QString &kind, const QString &message, const QString &port)
{
    QJsonObject e;
    e.insert(QStringLiteral("kind"), kind);
    e.insert(QStringLiteral("message"), message);
    e.insert(QStringLiteral("port"), port);
    return e;
}

int runIdentify(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    CliSession *session = ctx.session();
    if (!session)
        return kExitFailed;
    // The snapshot can come back without the condition met, so online and identified are both
    // checked again below.
    const auto snap = session->waitFor([](const Snapshot &s) { return s.online && s.identified; });
    // One text is used for both the JSON error and the stderr message.
    const QString notIdentified = QStringLiteral("идентификация не завершена: тип модуля не распознан");
    if (ctx.isSet(QStringLiteral("json"))) {
        // A silent module is the same error object as for every command; an unrecognised one
        // shows what it answered, with the error beside it.
        if (snap->online) {
            QJsonObject o = identJson(*snap, *session);
            if (!snap->identified)
                o.insert(QStringLiteral("error"), jsonError(QStringLiteral("unidentified"), notIdentified,
                                                            session->properties().ComPort));
            ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        }
    } else if (snap->online) {
        // Each object name is padded on the right to 22 columns (a negative field width
        // left-aligns), followed by its value.
        for (int i = 0; i < 7; ++i)
            ctx.out << QStringLiteral("%1: %2\n").arg(QString::fromLatin1(kDeviceIdNames[i]), -22).arg(snap->deviceId[std::size_t(i)]);
        ctx.out << QStringLiteral("%1: %2\n").arg(QStringLiteral("CRC OS"), -22).arg(crcText(CrcOs(snap->deviceIdRaw)));
        ctx.out << QStringLiteral("%1: %2%3\n")
                       .arg(QStringLiteral("Module type"), -22)
                       .arg(ModuleInfo(snap->moduleType).selectorText)
                       .arg(snap->identified ? QString() : QStringLiteral(" (не распознан)"));
    }
    // For an offline module JSON mode prints nothing on stdout, only this message, with errorKind
    // set.
    if (!snap->online) {
        ctx.errorKind = QStringLiteral("offline");
        ctx.err << "wgconf-cli: Контроллер не на связи! (" << session->properties().ComPort << ", адрес "
                << session->properties().RTU << ")\n";
        return kExitFailed;
    }
    // A module that answered only part of the identification is not identified.
    if (!snap->identified) {
        ctx.errorKind = QStringLiteral("unidentified");
        ctx.err << "wgconf-cli: " << notIdentified << " (" << session->properties().ComPort
                << ", адрес " << session->properties().RTU << ")\n";
        return kExitFailed;
    }
    return kExitOk;
}

void printStatusText(CliContext &ctx, const Snapshot &s)
{
    ctx.out << "Модуль: " << ModuleInfo(s.moduleType).selectorText << "  (хорошо " << s.goodCount << ", ошибок "
            << s.errorCount << ")\n";
    // DecodeStatus gives single rows and tables for the type. The raw registers follow in every
    // case.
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

QJsonObject statusJson(const Snapshot &s, const CliSession &session)
{
    // An unidentified module is decoded as Undefined, whatever type the snapshot holds.
    QJsonObject o = StatusJson(s.identified ? s.moduleType : ModuleType::Undefined, s.status);
    QJsonArray regs;
    for (quint16 v : s.status)
        regs.append(int(v));
    o.insert(QStringLiteral("format"), 1);
    insertLink(o, session);
    // Local time at its own offset, with milliseconds, so samples under --watch can be told apart.
    o.insert(QStringLiteral("time"), QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc()).toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("module_type"), moduleTypeName(s));
    o.insert(QStringLiteral("registers"), regs);
    o.insert(QStringLiteral("good_count"), s.goodCount);
    o.insert(QStringLiteral("error_count"), s.errorCount);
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
        // The latest snapshot is used when its status is valid. Otherwise one more pass is awaited
        // within the session's budget, and the snapshot is taken again.
        auto snap = session->thread().snapshot();
        if (!snap->statusValid) {
            session->thread().waitForPass(session->passBudgetMs());
            snap = session->thread().snapshot();
        }
        if (!snap->online || !snap->statusValid) {
            // errorKind separates a module that answered but gave no status from one that is
            // offline.
            ctx.errorKind = snap->online ? QStringLiteral("failed") : QStringLiteral("offline");
            ctx.err << "wgconf-cli: статус не прочитан\n";
            ctx.err.flush();
            // Without --watch a lost status ends the command with exit 1. With --watch the loop
            // keeps going.
            if (!watch)
                return kExitFailed;
            // --watch goes on: the lost pass is one line of its own.
            if (json) {
                QJsonObject o;
                o.insert(QStringLiteral("format"), 1);
                o.insert(QStringLiteral("error"), jsonError(ctx.errorKind, QStringLiteral("статус не прочитан"),
                                                            session->properties().ComPort));
                ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
            }
        } else if (json) {
            // --watch: one object per line, so a reader can tell where each ends.
            ctx.out << QJsonDocument(statusJson(*snap, *session)).toJson(watch ? QJsonDocument::Compact : QJsonDocument::Indented);
            if (watch)
                ctx.out << "\n";
        } else {
            printStatusText(ctx, *snap);
        }
        ctx.out.flush();
        if (!watch)
            return kExitOk;
        // Waits about a second between samples, then for a fresh pass, so the next iteration reads
        // new status.
        QThread::msleep(1000);
        session->thread().waitForPass(session->passBudgetMs());
    }
}

} // namespace

WG_CLI_COMMAND(ports, "ports [--json]", "List the serial ports present.", runPorts, {{"json"}, "Print JSON."})
WG_CLI_COMMAND(identify, "identify [--json]", "Identify the module: objects 0-6, module type, CRC OS.", runIdentify,
               {{"json"}, "Print JSON."})
WG_CLI_COMMAND(status, "status [--json] [--watch]", "Show the module's status block, decoded for its type.", runStatus,
               {{"json"}, "Print JSON."}, {{"watch"}, "Repeat every second until interrupted."})
