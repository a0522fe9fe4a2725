// link-test: how well the line carries the module's answers.
#include "CliCommand.h"
#include "FieldLink.h"

#include "field/LinkHealth.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs the link test over the direct link taken from the command line and reports it as JSON or as
// text. The exit status is success only when at least one good answer came back, so a port that
// opens but returns only silence or bad frames still fails.
int runLinkTest(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    // The default of 100 requests matches the command help. A --count that is not a number or lies
    // outside 1..100000 is a usage error, for example "--count 0" or "--count abc".
    int count = 100;
    if (ctx.isSet(QStringLiteral("count"))) {
        bool ok = false;
        count = ctx.value(QStringLiteral("count")).toInt(&ok);
        if (!ok || count < 1 || count > 100000)
            return ctx.usageError(QStringLiteral("--count must be 1..100000"));
    }
    DirectCliLink link;
    // Any nonzero code from resolveDirectLink is returned unchanged, so its message and exit code
    // stand.
    if (const int rc = resolveDirectLink(ctx, link); rc != kExitOk)
        return rc;

    LinkHealthTest test(link.props);
    CliProgress progress(ctx.err);
    // The callback captures progress by reference, and progress outlives run. The fraction is done
    // over total: 25 of 100 requests gives 0.25.
    test.progress = [&](int done, int total) { progress.update(double(done) / double(total)); };
    LinkHealthReport r;
    QString why;
    const bool ran = test.run(count, &r, &why);
    // The progress output is finished before either the error message or the report is written.
    progress.finish();
    if (!ran) {
        // The error kind "port" is set only when run itself reports failure, that is, when the
        // line could not be used at all.
        ctx.errorKind = QStringLiteral("port");
        ctx.err << "wgconf-cli: " << why << "\n";
        return kExitFailed;
    }
    AddLog(QStringLiteral("Проверка связи: %1 хороших ответов из %2").arg(r.count(AnswerKind::Good)).arg(r.passes));
    if (ctx.isSet(QStringLiteral("json"))) {
        QJsonObject counts;
        // Each answer kind from 0 to kAnswerKinds-1 becomes one key, named by answerKindName, with
        // its count.
        for (int k = 0; k < kAnswerKinds; ++k)
            counts.insert(answerKindName(AnswerKind(k)), r.counts[std::size_t(k)]);
        QJsonObject lat;
        lat.insert(QStringLiteral("min"), r.minMs);
        lat.insert(QStringLiteral("median"), r.medianMs);
        lat.insert(QStringLiteral("p95"), r.p95Ms);
        lat.insert(QStringLiteral("max"), r.maxMs);
        QJsonObject o;
        // Format 1 is the same constant the other commands put in their JSON.
        o.insert(QStringLiteral("format"), 1);
        o.insert(QStringLiteral("port"), link.props.ComPort);
        o.insert(QStringLiteral("address"), int(link.props.RTU));
        // The type is JSON null when the test did not identify the module (Undefined). The text
        // branch prints ModuleInfo of the type without this check.
        o.insert(QStringLiteral("module_type"), r.moduleType == ModuleType::Undefined
                                                    ? QJsonValue(QJsonValue::Null)
                                                    : QJsonValue(ModuleInfo(r.moduleType).selectorText));
        o.insert(QStringLiteral("passes"), r.passes);
        o.insert(QStringLiteral("answers"), counts);
        o.insert(QStringLiteral("latency_ms"), lat);
        o.insert(QStringLiteral("suggested_timeout_ms"), r.suggestedWaitMs);
        o.insert(QStringLiteral("suggested_retries"), r.suggestedRetries);
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        ctx.out << "Модуль: " << ModuleInfo(r.moduleType).selectorText << ", " << link.props.ComPort << "\n";
        ctx.out << "Ответы: " << r.count(AnswerKind::Good) << " хороших из " << r.passes << "\n";
        ctx.out << "  тишина " << r.count(AnswerKind::Silence) << ", короткий " << r.count(AnswerKind::Short)
                << ", CRC " << r.count(AnswerKind::Crc) << ", заголовок " << r.count(AnswerKind::Header)
                << ", исключение " << r.count(AnswerKind::Exception) << "\n";
        // Each latency is printed with one decimal, so 12.345 ms prints as "12.3".
        ctx.out << QStringLiteral("Задержка ответа, мс: мин %1, медиана %2, 95% %3, макс %4\n")
                       .arg(r.minMs, 0, 'f', 1)
                       .arg(r.medianMs, 0, 'f', 1)
                       .arg(r.p95Ms, 0, 'f', 1)
                       .arg(r.maxMs, 0, 'f', 1);
        // The suggestions name the options that take them, --timeout and --retries-read.
        ctx.out << "Рекомендуется: ожидание ответа " << r.suggestedWaitMs << " мс (--timeout), попыток чтения "
                << r.suggestedRetries << " (--retries-read)\n";
    }
    return r.count(AnswerKind::Good) > 0 ? kExitOk : kExitFailed;
}

} // namespace

// Registers link-test with its options count and json. The default of 100 in the help matches the
// value set in runLinkTest.
WG_CLI_COMMAND(link_test, "link-test [--count N] [--json]",
               "Send N status requests (default 100) and report the answers by kind (good, silence, short, CRC, "
               "header, exception), the answer latency and a suggested answer wait and retry count.",
               runLinkTest, {{"count"}, "Number of status requests.", "N"}, {{"json"}, "Print JSON."})
