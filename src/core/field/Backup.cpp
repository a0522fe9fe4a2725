/*
 * Names, writes, lists and takes configuration backups. A file name joins a product part, a serial
 * part and a timestamp with underscores, so each part has its own underscores turned into hyphens.
 * ListBackups parses names back with a regular expression, and BackupIsOf compares through the
 * same part functions. BackupModule reads the template ranges through the exchange thread, polling
 * in 100 ms steps, and hands the image to WriteBackup.
 */
#include "field/Backup.h"

#include "config/ConfigText.h"
#include "config/Templates.h"
#include "exchange/TReadThread.h"
#include "live/SerialNumber.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {
// Upper bound on how long BackupModule polls for the read: 30 minutes, counted in 100 ms waits.
constexpr int kReadBudgetMs = 30 * 60 * 1000;   // a whole configuration at the slowest rate
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HHmmss");

// "WG-43 (s/n: 00012345)" -> "WG-43": the serial has its own field in the name.
QString productPart(const QString &productCode)
{
    QString p = productCode;
    const qsizetype at = p.indexOf(QStringLiteral("(s/n:"));
    if (at >= 0)
        p = p.left(at);
    p = p.trimmed();
    p.replace(QLatin1Char(' '), QLatin1Char('-'));
    // Underscores are replaced both before and after SafeAppNameForFile, so the result never holds
    // one and the name keeps its three fields.
    p.replace(QLatin1Char('_'), QLatin1Char('-'));   // '_' separates the fields of the name
    p = SafeAppNameForFile(p);
    p.replace(QLatin1Char('_'), QLatin1Char('-'));
    // An empty product becomes "unknown" and an empty serial "nosn" (below), so no field of the
    // name is empty.
    return p.isEmpty() ? QStringLiteral("unknown") : p;
}

QString serialPart(const QString &productCode)
{
    QString s = SafeAppNameForFile(SerialNumberFromProductCode(productCode).trimmed());
    s.replace(QLatin1Char('_'), QLatin1Char('-'));
    return s.isEmpty() ? QStringLiteral("nosn") : s;
}
} // namespace

QString BackupDir() { return wgpaths::dataDir() + QStringLiteral("/Backup"); }

QString BackupFileName(const QString &productCode, const QDateTime &when)
{
    return QStringLiteral("%1_%2_%3.cfg").arg(productPart(productCode), serialPart(productCode), when.toString(kStampFormat));
}

bool BackupIsOf(const BackupInfo &backup, const QString &productCode)
{
    return !productCode.isEmpty() && backup.productCode == productPart(productCode) && backup.serial == serialPart(productCode);
}

QString WriteBackup(const TDataw &image, const QString &productCode, const QDateTime &when, QString *error)
{
    const QString dir = BackupDir();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(dir);
        return {};
    }
    // Two changes within one second must not share a file: the older backup would be lost.
    QString name = BackupFileName(productCode, when);
    // Example: with NAME.cfg taken, NAME-2.cfg is tried, then NAME-3.cfg, until one is free;
    // chopped(4) strips ".cfg".
    for (int n = 2; QFileInfo::exists(dir + QLatin1Char('/') + name); ++n)
        name = BackupFileName(productCode, when).chopped(4) + QStringLiteral("-%1.cfg").arg(n);
    const QString path = dir + QLatin1Char('/') + name;
    if (!Write_DataW_To_File(path, image)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return {};
    }
    return path;
}

QList<BackupInfo> ListBackups()
{
    // Groups: product (greedy), serial (no underscore), the stamp, and the optional -n counter
    // that WriteBackup adds.
    static const QRegularExpression re(QStringLiteral("^(.*)_([^_]*)_(\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:-(\\d+))?\\.cfg$"));
    QList<BackupInfo> out;
    QList<int> suffix;
    const QDir dir(BackupDir());
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.cfg")}, QDir::Files)) {
        BackupInfo b;
        b.path = fi.absoluteFilePath();
        const QRegularExpressionMatch m = re.match(fi.fileName());
        int n = 1;
        if (m.hasMatch()) {
            b.productCode = m.captured(1);
            b.serial = m.captured(2);
            b.time = QDateTime::fromString(m.captured(3), kStampFormat);
            // A file that does not match keeps empty fields and counter 1, and takes the file's
            // modification time.
            n = m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
        }
        if (!b.time.isValid())
            b.time = fi.lastModified();
        out.append(b);
        suffix.append(n);
    }
    QList<int> order(out.size());
    std::iota(order.begin(), order.end(), 0);
    // Newest first; within one second a higher counter comes first, since WriteBackup numbers
    // later files higher; stable_sort keeps directory order on full ties.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (out[a].time != out[b].time)
            return out[a].time > out[b].time;
        return suffix[a] > suffix[b];
    });
    QList<BackupInfo> sorted;
    for (int i : order)
        sorted.append(out[i]);
    return sorted;
}

BackupOutcome BackupModule(TReadThread &thread, const std::function<void(double)> &tick)
{
    BackupOutcome r;
    const auto snap = thread.snapshot();
    if (!snap->online) {
        r.error = QStringLiteral("Контроллер не на связи!");
        return r;
    }
    TDataw ranges;
    // ReadDefCon fills the ranges to read from the module type's template; an empty result stops
    // the backup before any read.
    ReadDefCon(snap->moduleType, ModuleInfo(snap->moduleType).selectorText, snap->deviceId[6], ranges);
    if (ranges.empty()) {
        r.error = QStringLiteral("нет шаблона %1 с диапазонами для чтения").arg(TemplateFileName(snap->moduleType, snap->deviceId[6]));
        return r;
    }
    AddLog(QStringLiteral("Резервная копия конфигурации контроллера ") + snap->deviceId[1]);
    const RequestId id = thread.SetReadCfg(ranges);
    RequestResult res = RequestResult::Pending;
    // Waits 100 ms a pass, reporting progress, until the request leaves Pending, the budget runs
    // out or the thread stops; a wait that ends still Pending leaves image null.
    for (int waited = 0; (res = thread.wait(id, 100)) == RequestResult::Pending && waited < kReadBudgetMs; waited += 100) {
        if (tick)
            tick(thread.snapshot()->progress);
        if (!thread.isRunning())
            break;
    }
    const auto image = res == RequestResult::Ok ? thread.outcome(id).image : nullptr;
    if (!image) {
        r.error = QStringLiteral("Ошибка при чтении конфигурации из контроллера");
        AddLog(QStringLiteral("Резервная копия не сделана: ") + r.error);
        return r;
    }
    r.path = WriteBackup(*image, snap->deviceId[1], QDateTime::currentDateTime(), &r.error);
    r.ok = !r.path.isEmpty();
    // Filled even when writing the file failed.
    r.registers = ImageValueCount(*image);
    AddLog(r.ok ? QStringLiteral("Резервная копия: ") + r.path : QStringLiteral("Резервная копия не сделана: ") + r.error);
    return r;
}
