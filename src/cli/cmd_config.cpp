// read-config, write-config, verify-config: the configuration of the module and .cfg files.
#include "CliCommand.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "FieldLink.h"

#include "config/ConfigAreas.h"
#include "config/ConfigText.h"
#include "config/RegisterMap.h"
#include "config/Templates.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/OutputFile.h"

#include <QFileInfo>

#include <atomic>
#include <map>

namespace {

// Four upper-case hex digits with zero padding: 0x1a prints as 001A. Values above 0xFFFF print
// with more digits.
QString hex4(unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// Reads a .cfg/.dcfg file; on failure prints the reader's message naming the file and line.
bool loadFile(CliContext &ctx, const QString &path, TDataw &image)
{
    // Used for both the file a command writes and the file whose ranges it reads.
    const ConfigReadResult r = ReadConfigFile(path, image);
    if (r.ok)
        return true;
    // Tags the failure as bad_file, which separates it from offline or unidentified failures.
    ctx.errorKind = QStringLiteral("bad_file");
    // When opened is true the file was read but failed to parse, so the message carries a line
    // number. Otherwise the file could not be read at all.
    if (r.opened)
        ctx.err << "wgconf-cli: " << path << ":" << r.lineNumber << ": " << r.error << "\n";
    else
        ctx.err << "wgconf-cli: " << path << ": " << r.error << "\n";
    ctx.err.flush();
    return false;
}

// Posts a configuration read of `ranges` and returns the image read (null on failure).
std::shared_ptr<const TDataw> readModule(CliContext &ctx, CliSession &session, const TDataw &ranges)
{
    // The snapshot only supplies the name for the log. deviceId[1] is the object that identJson
    // reports as product_code.
    const auto snap = session.firstPass();
    AddLog(QStringLiteral("Чтение конфигурации из контроллера ") + snap->deviceId[1]);
    // The read is posted to the session thread and tracked by its RequestId. The image is taken
    // from the outcome only after waitRequest reports success.
    const RequestId id = session.thread().SetReadCfg(ranges);
    if (!session.waitRequest(id, ctx.err, CliSession::Progress::Shown))
        return nullptr;
    return session.thread().outcome(id).image;
}

// The ranges come from --ranges when it is given, else from the module type's template. The output
// is written only after a successful read.
int runReadConfig(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usageError(QStringLiteral("unexpected argument '%1'").arg(ctx.args.first()));
    if (!ctx.isSet(QStringLiteral("output")))
        return ctx.usageError(QStringLiteral("-o FILE is required"));
    // Relative names are the caller's working directory, not the template directory; "-" is stdout.
    const QString output = cliOutputPath(ctx.value(QStringLiteral("output")));

    TDataw ranges;
    // The ranges file is loaded before the link is opened, so a bad file ends with a usage exit
    // and no traffic.
    if (ctx.isSet(QStringLiteral("ranges")) && !loadFile(ctx, ctx.value(QStringLiteral("ranges")), ranges))
        return kExitUsage;

    CliSession *session = ctx.onlineSession();
    if (!session)
        return kExitFailed;

    if (!ctx.isSet(QStringLiteral("ranges"))) {
        const auto snap = session->firstPass();
        // Fills ranges from the template of the recognised type. deviceId[6], the user application
        // name, is passed along with the type.
        ReadDefCon(snap->moduleType, ModuleInfo(snap->moduleType).selectorText, snap->deviceId[6], ranges);
        // No template matched this module. An empty range set would read nothing, so the user is
        // asked for a ranges file instead.
        if (ranges.empty()) {
            ctx.err << "wgconf-cli: Перед чтением данных из контроллера, необходимо открыть файл с целью установки "
                       "диапазонов (--ranges FILE)\n";
            return kExitUsage;
        }
    }

    const auto image = readModule(ctx, *session, ranges);
    if (!image) {
        ctx.err << "wgconf-cli: Ошибка при чтении конфигурации из контроллера\n";
        return kExitFailed;
    }
    // If the output cannot be written, writeCliOutput's own exit code is passed straight up and no
    // summary is printed.
    if (const int rc = writeCliOutput(ctx, output, ConfigToText(*image)); rc != kExitOk)
        return rc;
    // With -o - the configuration itself is on stdout: the summary goes beside it.
    (IsStdoutName(output) ? ctx.err : ctx.out)
        << (IsStdoutName(output) ? QStringLiteral("-") : output) << ": " << ImageValueCount(*image) << " registers in "
        << image->size() << " blocks\n";
    return kExitOk;
}

// The order is: parse the file, reject it if empty, check its ranges against the type's areas,
// take the backup, then write. Every failure before SetWriteCfg leaves the module untouched.
int runWriteConfig(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return ctx.usageError(QStringLiteral("one FILE is expected"));
    const QString path = ctx.args.first();
    TDataw image;
    if (!loadFile(ctx, path, image))
        return kExitUsage;
    // Nothing to write is a mistake in the file, not a write that went well.
    if (ImageValueCount(image) == 0) {
        ctx.err << "wgconf-cli: " << path << ": файл не содержит регистров конфигурации\n";
        return kExitUsage;
    }

    CliSession *session = ctx.onlineSession();
    if (!session)
        return kExitFailed;
    // The area check depends on the module type, so the type is taken from the first pass before
    // any register is sent.
    const ModuleType type = session->firstPass()->moduleType;
    // The whole file is checked before the first register goes out.
    const auto outside = RangesOutsideAreas(image, type);
    // With --force the same warning is printed, just without the hint, and the write continues.
    if (!outside.empty()) {
        ctx.err << "wgconf-cli: " << path << ": регистры вне областей конфигурации " << ModuleInfo(type).selectorText
                << ": " << RangesText(outside)
                << (ctx.isSet(QStringLiteral("force")) ? "\n" : " (--force to write them anyway)\n");
        ctx.err.flush();
        if (!ctx.isSet(QStringLiteral("force")))
            return kExitUsage;
    }

    if (!backupBeforeChange(ctx, *session))
        return kExitFailed;
    AddLog(QStringLiteral("Запись конфигурации в контроллер ") + ModuleInfo(type).selectorText);
    const RequestId id = session->thread().SetWriteCfg(image);
    const bool ok = session->waitRequest(id, ctx.err, CliSession::Progress::Shown);
    if (!ok) {
        // WrittenRanges turns the outcome's registersWritten and the image into the register
        // ranges already sent. These show the operator what changed before the write stopped, and
        // print as ничего when there are none.
        const auto ranges = WrittenRanges(image, session->thread().outcome(id).registersWritten);
        ctx.err << "wgconf-cli: Ошибка при записи в контроллер. Запись конфигурации не выполнена\n";
        ctx.err << "wgconf-cli: записано до остановки: " << (ranges.empty() ? QStringLiteral("ничего") : RangesText(ranges))
                << "\n";
        return kExitFailed;
    }
    ctx.out << "Запись конфигурации: OK (" << ImageValueCount(image) << " registers)\n";
    return kExitOk;
}

// One register address -> value; a later occurrence wins, as in the pages.
std::map<unsigned, std::uint16_t> registerMap(const TDataw &image)
{
    // A block with Start 0x100 and three values fills 0x100, 0x101 and 0x102. A later block
    // covering the same addresses overwrites them.
    std::map<unsigned, std::uint16_t> m;
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            m[unsigned(b.Start + k)] = b.Values[k];
    return m;
}

// Reads the module over exactly the file's ranges, then compares the two register by register. It
// exits 1 when any register differs and 0 when every register it read matches.
int runVerifyConfig(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return ctx.usageError(QStringLiteral("one FILE is expected"));
    TDataw expected;
    if (!loadFile(ctx, ctx.args.first(), expected))
        return kExitUsage;

    CliSession *session = ctx.onlineSession();
    if (!session)
        return kExitFailed;
    // expected doubles as the range set, so only the file's own registers are requested.
    const auto image = readModule(ctx, *session, expected);
    if (!image) {
        ctx.err << "wgconf-cli: Ошибка при чтении конфигурации из контроллера\n";
        return kExitFailed;
    }
    // --pages hands both images to printVerifyByPages with the module type and the user
    // application name. The register-level comparison below is then skipped.
    if (ctx.isSet(QStringLiteral("pages")))
        return printVerifyByPages(ctx, expected, *image, session->firstPass()->moduleType, session->firstPass()->deviceId[6]);

    // The read sizes the descriptor areas by the module's own counts, so registers of the file
    // beyond them are not read; they only matter where the file claims descriptors the module
    // does not have (its count register went unread because the module's count is invalid).
    const auto want = registerMap(expected);
    const auto got = registerMap(*image);
    // differ counts value mismatches and claimed descriptor counts. unread counts registers of the
    // file that are missing from the read.
    int differ = 0;
    int unread = 0;
    for (const auto &[reg, value] : want) {
        const auto it = got.find(reg);
        if (it != got.end()) {
            if (it->second != value) {
                // A mismatch prints as address: file value -> module value, for example 0040: 0001
                // -> 0000. It also goes to the failure log.
                const QString line = hex4(reg) + QStringLiteral(": ") + hex4(value) + QStringLiteral(" -> ") + hex4(it->second);
                ctx.out << line << "\n";
                logCliFailure(line);
                ++differ;
            }
            continue;
        }
        ++unread;
        // Only the low byte of the IO Scanner count register is checked for validity. The IOSSD
        // count is checked as the whole register.
        const bool countClaimed = (reg == regmap::kIoScannerCount && regmap::ioScannerCountValid(value & 0xFF))
                                  || (reg == regmap::kIossdCount && regmap::iossdCountValid(value));
        // An unread count register holding a valid count means the file describes descriptors the
        // module lacks, which counts as a difference. Any other unread register only adds to
        // unread.
        if (countClaimed) {
            ctx.out << hex4(reg) << ": " << hex4(value) << " -> (нет дескрипторов в контроллере)\n";
            ++differ;
        }
    }
    // Unread registers alone do not fail the command. They are reported on stderr.
    if (unread)
        ctx.err << "wgconf-cli: " << unread << " registers of the file lie outside the areas the module reports\n";
    if (differ) {
        ctx.out << differ << " registers differ\n";
        logCliFailure(QStringLiteral("%1: %2 registers differ").arg(ctx.args.first()).arg(differ));
        return kExitFailed;
    }
    // The match count leaves out unread registers: a file of 100 registers with 4 unread reports
    // 96.
    ctx.out << "Конфигурация совпадает: " << (want.size() - std::size_t(unread)) << " registers\n";
    return kExitOk;
}

} // namespace

WG_CLI_COMMAND(read_config, "read-config -o FILE [--ranges FILE]",
               "Read the module's configuration into FILE; the ranges come from FILE given with --ranges, else "
               "from the template of the recognised module type.",
               runReadConfig, {{"o", "output"}, "Write the configuration to FILE.", "FILE"},
               {{"ranges"}, "Read the register ranges of this .cfg/.dcfg file.", "FILE"})
WG_CLI_COMMAND(write_config, "write-config FILE [--force] [--no-backup]",
               "Write the configuration of FILE (.cfg) into the module, after a backup of its configuration; registers "
               "outside the configuration areas of the module's type only with --force.",
               runWriteConfig, {{"force"}, "Write registers outside the configuration areas too."}, noBackupOption())
WG_CLI_COMMAND(verify_config, "verify-config FILE [--pages]",
               "Read the module over the ranges of FILE and list the registers that differ (exit 1 when any do); "
               "--pages lists them by page and control.",
               runVerifyConfig, {{"pages"}, "List the differences by page and control."})
