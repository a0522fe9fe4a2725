/*
 * Runs a production job from its JSON file to the per-unit results. LoadJobFile checks the file
 * and everything it names, and the ProductionJob is then built from the JobSpec. prepare reads the
 * firmware and configuration, proves the report file can be appended, opens the store and fixes
 * m_range. runUnit then drives one module through the steps via the exchange thread, and
 * waitForNextUnit holds until a different module, or a failed one back after a gap, is on the
 * line. Members carry state between calls: pickRange sets m_range for issueSerial, m_config feeds
 * the config step, verify and the CRCs, and verify fills m_readBack for the unit's stored backup.
 */
#include "field/ProductionJob.h"

#include "config/ConfigText.h"
#include "exchange/CheckSums.h"
#include "exchange/TReadThread.h"
#include "firmware/HexFile.h"
#include "service/Crc.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QThread>

#include <map>
#include <mutex>

namespace {
// Budget for one waitRequest, spent in 100 ms polls: one hour is 36000 polls before a pending
// transfer counts as failed.
constexpr int kTransferBudgetMs = 60 * 60 * 1000;
// Eight digits, matching the eight-character limit in ReadSerialCounter; also the upper end of a
// range seeded from the counter file.
constexpr qint64 kMaxSerial = 99999999;
// Job inputs are small text files; anything bigger is a wrong path (a disk image, a log).
constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;
// Prefix of every failure text that comes from the store, set by storeFailed and the serial step,
// so a unit's failure shows it came from the database and not from the module.
const QString kDb = QStringLiteral("база данных: ");

// Flattens register blocks into register -> value so verify compares by address however the blocks
// are split; a block starting at 0x10 with three values gives 0x10, 0x11 and 0x12, and a register
// in two blocks keeps the later block's value.
std::map<unsigned, quint16> registerMap(const TDataw &image)
{
    std::map<unsigned, quint16> m;
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            m[unsigned(b.Start + k)] = b.Values[k];
    return m;
}

// A top-level key and the 1-based line its opening quote is on.
struct KeyAt {
    QString key;
    int line = 1;
};

// The keys of the top-level object with their lines: QJsonDocument keeps only the last of two
// equal keys and tells no line, so the raw text is walked once.
QList<KeyAt> topLevelKeys(const QByteArray &text)
{
    QList<KeyAt> keys;
    // Runs only on text that already parsed, so brackets balance and strings hold no raw newlines;
    // keys of the top-level object sit at depth 1.
    int depth = 0, line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            ++line;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        else if (c == '"') {
            // The opening quote's offset, so the whole literal, escapes included, can be decoded
            // below.
            const qsizetype start = i;
            // Skips the character after each backslash, so an escaped quote does not end the
            // string and brackets inside strings never change the depth.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            // Strings inside nested objects or arrays are passed over; their contents have already
            // been skipped.
            if (depth != 1)
                continue;
            qsizetype j = i + 1;
            while (j < text.size() && QChar::isSpace(uchar(text[j])))
                ++j;
            // A string followed by a colon is a key; a string value is followed by a comma or a
            // closing brace and is not taken.
            if (j < text.size() && text[j] == ':') {
                const QJsonDocument d = QJsonDocument::fromJson('[' + text.mid(start, i - start + 1) + ']');
                keys.append({d.array().at(0).toString(), line});
            }
        }
    }
    return keys;
}

int lineAt(const QByteArray &text, qsizetype offset) { return int(text.left(offset).count('\n')) + 1; }

// A file the job reads: it must exist, be a regular file (a FIFO would block the job, a device
// never ends) and be readable.
bool inputFile(const QString &path, QString *error)
{
    // The first failed check sets *error and the rest are skipped; files over 64 MiB are refused
    // before any read.
    const QFileInfo fi(path);
    if (!fi.exists())
        *error = QStringLiteral("%1: no such file").arg(path);
    else if (!fi.isFile())
        *error = QStringLiteral("%1: not a regular file").arg(path);
    else if (!fi.isReadable())
        *error = QStringLiteral("%1: cannot be read").arg(path);
    else if (fi.size() > kMaxInputBytes)
        *error = QStringLiteral("%1: too large (%2 bytes)").arg(path).arg(fi.size());
    else
        return true;
    return false;
}

// The same text goes into the JSON report and the store record; Failed falls through to "failed".
QString stepResultText(UnitResult r)
{
    switch (r) {
    case UnitResult::Passed: return QStringLiteral("passed");
    case UnitResult::Aborted: return QStringLiteral("aborted");
    case UnitResult::Failed: break;
    }
    return QStringLiteral("failed");
}
} // namespace

// The key the serial ranges are kept under, so jobs for different module types draw numbers from
// different ranges.
QString JobSpec::product() const { return moduleType ? ModuleInfo(*moduleType).selectorText : QStringLiteral("WG"); }

bool ReadSerialCounter(const QString &path, qint64 *value, QString *error)
{
    // Only the first 64 bytes are looked at; after trailing CR and LF are cut, what remains must
    // be one to eight digits.
    if (!inputFile(path, error))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray t = f.read(64);
    // Strips any mix of trailing line breaks, so "42\r\n" reads as 42.
    while (t.endsWith('\n') || t.endsWith('\r'))
        t.chop(1);
    // At most eight digits keeps the value within 0..kMaxSerial; leading zeros pass, so "00042"
    // gives 42, and toLongLong cannot fail on such text.
    bool digits = !t.isEmpty() && t.size() <= 8;
    for (char c : t)
        digits = digits && c >= '0' && c <= '9';
    if (!digits) {
        *error = QStringLiteral("%1: the counter must be a number of digits only, 0..%2").arg(path).arg(kMaxSerial);
        return false;
    }
    *value = t.toLongLong();
    return true;
}

bool LoadJobFile(const QString &path, JobSpec *spec, QString *error)
{
    if (!inputFile(path, error))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray text = f.readAll();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    // The parser reports an offset; lineAt makes it FILE:LINE like every other error of this
    // function.
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineAt(text, pe.offset)).arg(pe.errorString());
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("%1:1: the job must be a JSON object {\"key\": value, ...}").arg(path);
        return false;
    }
    const QJsonObject o = doc.object();
    const QDir base = QFileInfo(path).absoluteDir();
    static const QStringList known = {"type",     "os",    "user_task", "config",   "serial_counter", "report",    "force",
                                      "database", "bench", "operator",  "serial_range", "unit_gap_s"};
    // Inputs that must already exist; "report" is missing here because it may be created, and
    // checkReport checks it in prepare.
    static const QStringList files = {"os", "user_task", "config", "serial_counter"};
    QMap<QString, int> lines;
    // QJsonDocument keeps only the last of two equal keys, so duplicates are found in the raw text
    // and the error names both lines.
    for (const KeyAt &k : topLevelKeys(text)) {
        if (lines.contains(k.key)) {
            *error = QStringLiteral("%1:%2: \"%3\" appears twice (first on line %4)").arg(path).arg(k.line).arg(k.key).arg(lines[k.key]);
            return false;
        }
        lines[k.key] = k.line;
    }
    auto bad = [&](const QString &key, const QString &what) {
        *error = QStringLiteral("%1:%2: \"%3\": %4").arg(path).arg(lines.value(key, 1)).arg(key, what);
        return false;
    };
    for (const QString &k : o.keys()) {
        const QJsonValue v = o.value(k);
        if (!known.contains(k))
            return bad(k, QStringLiteral("unknown key"));
        if (k == QLatin1String("force")) {
            if (!v.isBool())
                return bad(k, QStringLiteral("must be true or false"));
        } else if (k == QLatin1String("serial_range")) {
            // Only the shape is checked here; whether the two numbers are whole and in range is
            // checked further down.
            const QJsonArray a = v.toArray();
            if (!v.isArray() || a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
                return bad(k, QStringLiteral("must be [first, last]"));
        } else if (k == QLatin1String("unit_gap_s")) {
            // Accepted values lie above 0 and at most 3600, so 0 is refused and 3600 is accepted.
            if (!v.isDouble() || v.toDouble() <= 0 || v.toDouble() > 3600)
                return bad(k, QStringLiteral("must be a number of seconds, 0..3600"));
        } else if (!v.isString()) {
            return bad(k, QStringLiteral("must be a string"));
        } else if (v.toString().isEmpty()) {
            return bad(k, QStringLiteral("must not be empty"));
        }
    }
    // Relative paths are resolved against the job file's folder and normalised: with the job in
    // /jobs, "../fw/os.hex" becomes /fw/os.hex; absolute paths stay as they are.
    auto file = [&](const char *key) {
        const QString v = o.value(QLatin1String(key)).toString();
        return v.isEmpty() ? QString() : QDir::cleanPath(base.absoluteFilePath(v));
    };
    JobSpec s;
    s.path = path;
    if (o.contains(QStringLiteral("type"))) {
        s.moduleType = ParseModuleType(o.value(QStringLiteral("type")).toString());
        // A given type must parse to something other than Undefined; leaving the key out leaves
        // moduleType empty, which means any type.
        if (!s.moduleType || *s.moduleType == ModuleType::Undefined)
            return bad(QStringLiteral("type"), QStringLiteral("unknown module type \"%1\"").arg(o.value(QStringLiteral("type")).toString()));
    }
    s.force = o.value(QStringLiteral("force")).toBool();
    s.osHex = file("os");
    s.userTaskHex = file("user_task");
    s.configFile = file("config");
    s.counterFile = file("serial_counter");
    s.reportFile = file("report");
    s.database = o.value(QStringLiteral("database")).toString();
    // A SQLite file named in the job lies beside it, like every other file of the job.
    if (!s.database.isEmpty() && !s.database.contains(QLatin1String("://"))) {
        // A name with "://" stays as a URL; otherwise any "sqlite:" prefix (7 characters) is
        // dropped and the path resolved beside the job, so "sqlite:prod.db" next to /jobs/a.json
        // becomes /jobs/prod.db.
        const QString file = s.database.startsWith(QLatin1String("sqlite:")) ? s.database.mid(7) : s.database;
        s.database = QDir::cleanPath(base.absoluteFilePath(file));
    }
    s.bench = o.value(QStringLiteral("bench")).toString();
    s.operatorName = o.value(QStringLiteral("operator")).toString();
    if (o.contains(QStringLiteral("serial_range"))) {
        const QJsonArray a = o.value(QStringLiteral("serial_range")).toArray();
        const double first = a[0].toDouble(), last = a[1].toDouble();
        // qint64(first) != first refuses fractions, so [3000.5, 3999] fails, as do [4000, 3999]
        // and a last above 99999999.
        if (first != qint64(first) || last != qint64(last) || first < 0 || last > kMaxSerial || first > last)
            return bad(QStringLiteral("serial_range"), QStringLiteral("must be two whole numbers 0..%1, first <= last").arg(kMaxSerial));
        s.serialRange = std::pair<qint64, qint64>(qint64(first), qint64(last));
    }
    if (o.contains(QStringLiteral("unit_gap_s")))
        s.unitGapS = o.value(QStringLiteral("unit_gap_s")).toDouble();
    // Files are checked only after every key has passed, so a type error is reported before a
    // missing file.
    for (const QString &k : files) {
        QString why;
        const QString p = file(k.toLatin1().constData());
        if (!p.isEmpty() && !inputFile(p, &why))
            return bad(k, why);
    }
    if (!s.database.isEmpty()) {
        QString why;
        // The URL is only checked here so its error carries the job's line; prepare parses it
        // again, together with the command-line option.
        if (!ParseDatabaseUrl(s.database, &why))
            return bad(QStringLiteral("database"), why);
    }
    *spec = s;
    return true;
}

// One object per unit: steps in run order, "module_type" null for Undefined while "module_name" is
// always present, and "retest" and "failure" only when set.
QJsonObject UnitReport::toJson() const
{
    QJsonArray st;
    for (const JobStep &s : steps) {
        QJsonObject o;
        o.insert(QStringLiteral("step"), s.step);
        o.insert(QStringLiteral("result"), s.ok ? QStringLiteral("ok") : QStringLiteral("failed"));
        o.insert(QStringLiteral("ms"), s.ms);
        if (!s.detail.isEmpty())
            o.insert(QStringLiteral("detail"), s.detail);
        st.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    o.insert(QStringLiteral("time"), time.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("serial"), serial);
    o.insert(QStringLiteral("product_code"), productCode);
    // module_name is the older key of the same name; report files read by scripts keep it.
    o.insert(QStringLiteral("module_name"), ModuleInfo(moduleType).selectorText);
    o.insert(QStringLiteral("module_type"), moduleType == ModuleType::Undefined ? QJsonValue(QJsonValue::Null)
                                                                                 : QJsonValue(ModuleInfo(moduleType).selectorText));
    o.insert(QStringLiteral("result"), stepResultText(result));
    if (retest)
        o.insert(QStringLiteral("retest"), true);
    if (!failure.isEmpty())
        o.insert(QStringLiteral("failure"), failure);
    o.insert(QStringLiteral("steps"), st);
    return o;
}

// The store is created empty here; prepare opens it, and runUnit needs both that and a thread.
ProductionJob::ProductionJob(JobSpec spec, TReadThread *thread)
    : m_spec(std::move(spec)), m_thread(thread), m_store(std::make_unique<ProductionStore>())
{
}

ProductionJob::~ProductionJob() = default;

// Every notice is logged even when no notice callback is set.
void ProductionJob::tell(const QString &text)
{
    AddLog(text);
    if (notice)
        notice(text);
}

// Opening in append mode proves before any unit runs that the report can be written; a missing
// file is created, existing lines are kept, and a missing folder is not created.
bool ProductionJob::checkReport(QString *error)
{
    if (m_spec.reportFile.isEmpty())
        return true;
    const QFileInfo fi(m_spec.reportFile);
    if (fi.exists() && !fi.isFile()) {
        *error = QStringLiteral("%1: \"report\": %2: not a regular file").arg(m_spec.path, m_spec.reportFile);
        return false;
    }
    if (!fi.exists() && !fi.absoluteDir().exists()) {
        *error = QStringLiteral("%1: \"report\": %2: the folder does not exist").arg(m_spec.path, m_spec.reportFile);
        return false;
    }
    QFile f(m_spec.reportFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("%1: \"report\": %2: %3").arg(m_spec.path, m_spec.reportFile, f.errorString());
        return false;
    }
    return true;
}

// With "serial_range" the range is created or reused in the store; without it the product's open
// range is used, or one from the counter's value up to kMaxSerial is made, so counter 1500 gives
// 1500..99999999.
bool ProductionJob::pickRange(QString *error, bool *usage)
{
    const QString product = m_spec.product();
    std::optional<qint64> seed;
    // A job without a counter file gives no seed and no error; an unreadable counter is a usage
    // error.
    auto readSeed = [&] {
        if (m_spec.counterFile.isEmpty())
            return true;
        qint64 v = 0;
        if (!ReadSerialCounter(m_spec.counterFile, &v, error)) {
            *usage = true;
            return false;
        }
        seed = v;
        return true;
    };
    bool created = false;
    if (m_spec.serialRange) {
        const auto [first, last] = *m_spec.serialRange;
        std::optional<SerialRange> existing;
        QList<SerialRange> all;
        if (!m_store->ranges(&all, error))
            return false;
        // The counter is read only when the store has no range with exactly this product, first
        // and last, so a counter file that is no longer there does not stop later jobs.
        bool known = false;
        for (const SerialRange &r : all)
            known = known || (r.product == product && r.first == first && r.last == last);
        if (!known && !readSeed())
            return false;
        // A seed outside the given range is refused before anything is written to the store.
        if (seed && (*seed < first || *seed > last)) {
            *error = QStringLiteral("%1: the counter %2 lies outside \"serial_range\" %3..%4").arg(m_spec.counterFile).arg(*seed).arg(first).arg(last);
            *usage = true;
            return false;
        }
        if (!m_store->ensureRange(product, first, last, seed, &m_range, &created, error))
            return false;
    } else {
        std::optional<SerialRange> open;
        if (!m_store->findOpenRange(product, &open, error))
            return false;
        if (open) {
            m_range = *open;
        } else {
            if (!readSeed())
                return false;
            // No open range and no counter leaves nothing to number units from, so the job must
            // name a range.
            if (!seed) {
                *error = QStringLiteral("%1: no serial range of %2 in %3 has numbers left: give \"serial_range\": [first, last]")
                             .arg(m_spec.path, product, m_store->target().display());
                *usage = true;
                return false;
            }
            if (!m_store->ensureRange(product, *seed, kMaxSerial, seed, &m_range, &created, error))
                return false;
        }
    }
    // Only a newly created range seeded from the counter is told to the operator; a counter the
    // store already made redundant is just logged.
    if (created && seed)
        tell(QStringLiteral("Задание: счётчик %1 перенесён в базу: диапазон %2..%3 (%4), следующий номер %5; файл счётчика больше не используется")
                 .arg(m_spec.counterFile, SerialText(m_range.first), SerialText(m_range.last), product, SerialText(m_range.next)));
    else if (!created && !m_spec.counterFile.isEmpty())
        AddLog(QStringLiteral("Задание: номера берутся из базы, %1 не используется").arg(m_spec.counterFile));
    return true;
}

bool ProductionJob::prepare(const QString &databaseOption, QString *error, bool *usage)
{
    *usage = true;
    auto hex = [&](const QString &path, TDataToWrite *out) {
        if (path.isEmpty())
            return true;
        const HexLoadResult r = ReadHexFile(path, HexNames::Recognise);
        // A file that reads without error but holds no data is refused like a read error, through
        // NoFirmwareData.
        const std::optional<HexLoadError> e = r.ok() && r.pieces.empty() ? std::optional(NoFirmwareData(path)) : r.error;
        if (e) {
            *error = e->lineNumber > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(e->lineNumber).arg(e->message)
                                       : QStringLiteral("%1: %2").arg(path, e->message);
            return false;
        }
        // Without the name markers nothing says the file is meant for a WG module at all.
        if (!r.recognised && !m_spec.force) {
            *error = QStringLiteral("%1 - файл не соответствует формату ПО для модулей WG (\"force\": true to write it anyway)").arg(path);
            return false;
        }
        *out = r.pieces;
        return true;
    };
    // The OS file is read first; if it fails, the user task is not read.
    if (!hex(m_spec.osHex, &m_os) || !hex(m_spec.userTaskHex, &m_userTask))
        return false;
    if (!m_spec.configFile.isEmpty()) {
        const ConfigReadResult r = ReadConfigFile(m_spec.configFile, m_config);
        if (!r.ok) {
            *error = r.lineNumber > 0 ? QStringLiteral("%1:%2: %3").arg(m_spec.configFile).arg(r.lineNumber).arg(r.error)
                                      : QStringLiteral("%1: %2").arg(m_spec.configFile, r.error);
            return false;
        }
        // A configuration that parses but holds no registers is refused, since the config step and
        // verify would have nothing to do.
        if (m_config.empty()) {
            *error = QStringLiteral("%1:1: the configuration file holds no registers").arg(m_spec.configFile);
            return false;
        }
    }
    if (!checkReport(error))
        return false;
    const std::optional<DatabaseTarget> target = ParseDatabaseUrl(ChooseDatabase(databaseOption, m_spec.database), error);
    if (!target)
        return false;
    *usage = false;
    if (!m_store->open(*target, error))
        return false;
    return pickRange(error, usage);
}

bool ProductionJob::waitRequest(quint64 id)
{
    RequestResult r = RequestResult::Pending;
    // Waits in 100 ms slices, reporting the exchange thread's progress through tick after each; it
    // stops early when the thread is no longer running, and still Pending at the budget counts as
    // failed.
    for (int waited = 0; (r = m_thread->wait(id, 100)) == RequestResult::Pending && waited < kTransferBudgetMs; waited += 100) {
        if (tick)
            tick(m_thread->snapshot()->progress);
        if (!m_thread->isRunning())
            break;
    }
    return r == RequestResult::Ok;
}

bool ProductionJob::verify(QString *detail)
{
    // Cleared first so a failed read-back never leaves the previous unit's image as this unit's
    // backup.
    m_readBack.clear();
    if (m_config.empty())
        return true;
    // Reads back the registers that m_config names.
    const RequestId id = m_thread->SetReadCfg(m_config);
    if (!waitRequest(id)) {
        *detail = QStringLiteral("Ошибка при чтении конфигурации из контроллера");
        return false;
    }
    const auto image = m_thread->outcome(id).image;
    if (!image) {
        *detail = QStringLiteral("Ошибка при чтении конфигурации из контроллера");
        return false;
    }
    // Kept for runUnit, which stores it as the unit's configuration backup.
    m_readBack = *image;
    const auto want = registerMap(m_config);
    const auto got = registerMap(*image);
    int differ = 0;
    QString first;
    // Registers missing from the read-back are not counted; only present registers with another
    // value are, and differ++ == 0 keeps the text of the first only.
    for (const auto &[reg, value] : want) {
        const auto it = got.find(reg);
        // For register 0x10 written as 5 and read as 7 the text is "0010: 0005 -> 0007"; toUpper
        // capitalises hex letters.
        if (it != got.end() && it->second != value && differ++ == 0)
            first = QStringLiteral("%1: %2 -> %3")
                        .arg(reg, 4, 16, QLatin1Char('0'))
                        .arg(value, 4, 16, QLatin1Char('0'))
                        .arg(it->second, 4, 16, QLatin1Char('0'))
                        .toUpper();
    }
    if (differ) {
        *detail = QStringLiteral("%1 registers differ (%2)").arg(differ).arg(first);
        return false;
    }
    return true;
}

bool ProductionJob::appendReport(const UnitReport &r)
{
    // The error is kept for reportError(); runUnit ignores the return, so a report that cannot be
    // written does not fail the unit.
    m_reportError.clear();
    QFile f(m_spec.reportFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_reportError = QStringLiteral("%1: %2").arg(m_spec.reportFile, f.errorString());
        return false;
    }
    // One write per line: a reader never sees half a unit.
    const QByteArray line = QJsonDocument(r.toJson()).toJson(QJsonDocument::Compact) + '\n';
    // A short write or a failed flush is an error too.
    if (f.write(line) == line.size() && f.flush())
        return true;
    m_reportError = QStringLiteral("%1: %2").arg(m_spec.reportFile, f.errorString());
    return false;
}

UnitReport ProductionJob::runUnit(const std::atomic<bool> *stop)
{
    UnitReport r;
    r.time = QDateTime::currentDateTimeUtc();
    UnitRecord rec;
    // Step numbers in the store start at 1, in the order the steps are recorded.
    int seq = 0;
    auto storeFailed = [&](const QString &why) {
        // A store error replaces an operator's stop but not an earlier step failure, and always
        // leaves the unit Failed.
        if (r.failure.isEmpty() || r.result == UnitResult::Aborted)
            r.failure = kDb + why;
        r.result = UnitResult::Failed;
    };
    // Each step is recorded as it ends, so a store that fails is found before the next write to
    // the module.
    auto record = [&](const JobStep &s) {
        QString why;
        // Before beginUnit rec.id is zero and nothing is stored; the identify step is recorded on
        // its own once the unit exists.
        if (!rec.id || m_store->addStep(rec.id, StepRecord{++seq, s.step, s.ok ? QStringLiteral("ok") : QStringLiteral("failed"), s.ms, s.detail}, &why))
            return true;
        storeFailed(why);
        return false;
    };
    QElapsedTimer t;
    // Runs one step; a failed step, a store failure or a stop ends the unit.
    auto step = [&](const QString &name, const std::function<bool(QString *)> &body) {
        // Once a step has failed, every later step is skipped; the callers ignore the return, so
        // this check is what chains the steps.
        if (!r.failure.isEmpty())
            return false;
        // The stop flag is read only between steps, so a step under way always finishes.
        if (stop && stop->load()) {
            r.result = UnitResult::Aborted;
            r.failure = QStringLiteral("остановлено оператором перед шагом ") + name;
            return false;
        }
        if (stepStarted)
            stepStarted(name);
        t.start();
        JobStep s;
        s.step = name;
        s.ok = body(&s.detail);
        s.ms = t.elapsed();
        r.steps.push_back(s);
        if (!s.ok)
            r.failure = name + (s.detail.isEmpty() ? QString() : QStringLiteral(": ") + s.detail);
        return record(s) && s.ok;
    };

    step(QStringLiteral("identify"), [&](QString *detail) {
        // Waits up to 10 s for one exchange pass, so the snapshot reflects the module now on the
        // line.
        m_thread->waitForPass(10000);
        const auto snap = m_thread->snapshot();
        r.productCode = snap->deviceId[1];
        r.moduleType = snap->moduleType;
        r.seen = snap->online;
        rec.appName = snap->deviceId[6];
        if (!snap->online) {
            *detail = QStringLiteral("Контроллер не на связи!");
            return false;
        }
        if (m_spec.moduleType && snap->moduleType != *m_spec.moduleType) {
            *detail = QStringLiteral("модуль %1, ожидался %2")
                          .arg(ModuleInfo(snap->moduleType).selectorText, ModuleInfo(*m_spec.moduleType).selectorText);
            return false;
        }
        return true;
    });
    // Nothing answered: there is no unit to record.
    if (!r.seen)
        return r;
    r.serialAtStart = SerialInProductCode(r.productCode);
    rec.productCode = r.productCode;
    rec.moduleType = ModuleInfo(r.moduleType).selectorText;
    rec.bench = m_spec.bench.isEmpty() ? QSysInfo::machineHostName() : m_spec.bench;
    rec.operatorName = m_spec.operatorName;
    rec.startedAt = r.time;
    QString why;
    // Without a unit record there is nowhere to store steps or a serial, so nothing more is done.
    if (!m_store->beginUnit(rec, &why)) {
        storeFailed(why);
        return r;
    }
    // Stores the identify step now that rec.id exists; it takes step number 1.
    record(r.steps.front());
    // A unit that comes back with a number this database gave it is tested again under it.
    if (r.failure.isEmpty() && !r.serialAtStart.isEmpty()) {
        bool issued = false;
        if (!m_store->serialIssued(r.serialAtStart, &issued, &why))
            storeFailed(why);
        else if (issued && !m_store->attachSerial(rec.id, r.serialAtStart, &why))
            storeFailed(why);
        else if (issued) {
            r.serial = r.serialAtStart;
            r.retest = true;
        }
    }
    // Each write step runs only when the job has data for it.
    if (!m_os.empty())
        step(QStringLiteral("os"), [&](QString *) { return waitRequest(m_thread->SetDataToWrite(m_os)); });
    if (!m_userTask.empty())
        step(QStringLiteral("user_task"), [&](QString *) { return waitRequest(m_thread->SetDataToWrite(m_userTask)); });
    if (!m_config.empty())
        step(QStringLiteral("config"), [&](QString *) { return waitRequest(m_thread->SetWriteCfg(m_config)); });
    bool serialWritten = false;
    step(QStringLiteral("serial"), [&](QString *detail) {
        if (r.retest) {
            *detail = QStringLiteral("повторная проверка под номером %1").arg(r.serial);
            return true;
        }
        // Taken and recorded as this unit's before it goes to the module: whatever happens next,
        // the number is never given to another unit.
        QString serial, dbWhy;
        // The store also reports in m_serialWaitUs how long taking the number waited.
        if (!m_store->issueSerial(rec.id, m_range.id, &serial, &dbWhy, &m_serialWaitUs)) {
            *detail = kDb + dbWhy;
            return false;
        }
        r.serial = serial;
        // True only when the module acknowledged the write; it decides the wait for a new
        // identification below.
        serialWritten = waitRequest(m_thread->SetSN(serial));
        return serialWritten;
    });
    step(QStringLiteral("verify"), [&](QString *detail) { return verify(detail); });

    // Passed only when no step failed and no stop came; a store failure in finishUnit below can
    // still turn it to Failed.
    if (r.result != UnitResult::Aborted && r.failure.isEmpty())
        r.result = UnitResult::Passed;
    // The module shows a newly written serial from its next identification on.
    if (serialWritten)
        m_thread->waitForPass(m_thread->snapshot()->online ? 5000 : 0);
    const auto snap = m_thread->snapshot();
    // Empty when the module is offline at the end.
    r.serialAtEnd = snap->online ? SerialInProductCode(snap->deviceId[1]) : QString();
    rec.result = stepResultText(r.result);
    rec.failure = r.failure;
    rec.finishedAt = QDateTime::currentDateTimeUtc();
    rec.osCrc = snap->online ? crcText(CrcOs(snap->deviceIdRaw)) : QString();
    if (!m_os.empty() || !m_userTask.empty()) {
        // A CRC-16 seeded with 0xFFFF and chained over every OS piece, then every user-task piece,
        // in order, so any change of data or order changes it.
        quint16 crc = 0xFFFF;
        for (const TDataToWrite *fw : {&m_os, &m_userTask})
            for (const TDataToWriteRec &piece : *fw)
                crc = FastCRC16(piece.Data, crc);
        rec.firmwareCrc = crcText(crc);
    }
    if (!m_config.empty())
        rec.configCrc = crcText(CrcConfig(m_config));
    // A backup is stored only when verify read the configuration back.
    const QString backup = m_readBack.empty() ? QString() : DecodeConfigBytes(ConfigToText(m_readBack));
    // A failed commit leaves recorded false and the unit Failed, and no report line is written.
    if (m_store->finishUnit(rec, backup, &why))
        r.recorded = true;
    else
        storeFailed(why);
    if (r.recorded && !m_spec.reportFile.isEmpty())
        appendReport(r);
    // The log shows OK or the failure reason, with the serial and product code.
    AddLog(QStringLiteral("Задание: %1 %2 %3").arg(r.serial, r.productCode, r.passed() ? QStringLiteral("OK") : r.failure));
    return r;
}

// The next unit is a module other than the last one (another serial in its product code, or none
// where the last one shows its own), or the last one itself when it failed and was off the line
// for at least "unit_gap_s". The unit that just passed, seen again, is not run again.
bool ProductionJob::waitForNextUnit(const UnitReport &last, const std::atomic<bool> &stop)
{
    // Every distinct serial the last unit showed or was given, in any order.
    QStringList lastIds;
    for (const QString &s : {last.serialAtStart, last.serial, last.serialAtEnd})
        if (!s.isEmpty() && !lastIds.contains(s))
            lastIds << s;
    // A module showing a serial is the last one when it shows one of those; a blank one is the
    // last when the last showed none at all or ended without one.
    auto sameAsLast = [&](const QString &now) {
        if (!now.isEmpty())
            return lastIds.contains(now);
        return lastIds.isEmpty() || last.serialAtEnd.isEmpty();
    };
    // Seconds to milliseconds: 3.0 becomes 3000.
    const qint64 gapMs = qint64(m_spec.unitGapS * 1000);
    // The exchange's own online event measures the silence: a reconnect can be over between
    // two looks at the snapshot.
    struct Silence {
        std::mutex mutex;
        QElapsedTimer clock;
        // -1 while the module is online; otherwise when it went off.
        qint64 offSince = -1;
        // Only a gap that has ended in a reconnect counts; a gap still going is not in longest.
        qint64 longest = 0;
        void went(bool online)
        {
            std::lock_guard l(mutex);
            const qint64 now = clock.elapsed();
            if (!online && offSince < 0)
                offSince = now;
            else if (online && offSince >= 0) {
                longest = std::max(longest, now - offSince);
                offSince = -1;
            }
        }
        qint64 seen()
        {
            std::lock_guard l(mutex);
            return longest;
        }
    } silence;
    silence.clock.start();
    // DirectConnection calls the lambda on the emitting thread, which is why Silence takes its
    // mutex.
    const QMetaObject::Connection conn = QObject::connect(
        &m_thread->events(), &ExchangeEvents::onlineChanged, &m_thread->events(), [&silence](bool online) { silence.went(online); },
        Qt::DirectConnection);
    bool next = false, told = false;
    while (!stop.load() && !next) {
        m_thread->waitForPass(1000);
        const auto snap = m_thread->snapshot();
        // Feeding the snapshot too starts the clock when the module was already off before any
        // event came.
        silence.went(snap->online);
        if (!snap->online)
            continue;
        if (!last.seen) {   // nothing answered last time: whatever answers now is a unit
            next = true;
            break;
        }
        const QString now = SerialInProductCode(snap->deviceId[1]);
        // A different module always goes on; the same one only after a gap of at least gapMs, and
        // only when it failed or showed no serial at the end.
        if (!sameAsLast(now) || (silence.seen() >= gapMs && (!last.passed() || last.serialAtEnd.isEmpty()))) {
            next = true;
            break;
        }
        // The operator is told once per wait, not on every pass.
        if (!told) {
            tell(QStringLiteral("тот же модуль (%1): замените модуль").arg(now.isEmpty() ? QStringLiteral("без номера") : now));
            told = true;
        }
        QThread::msleep(200);
    }
    // Disconnected before silence leaves scope, since the lambda holds it by reference.
    QObject::disconnect(conn);
    return next;
}
