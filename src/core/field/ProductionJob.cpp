#include "field/ProductionJob.h"

#include "config/ConfigText.h"
#include "exchange/TReadThread.h"
#include "firmware/HexFile.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

#include <map>

namespace {
constexpr int kTransferBudgetMs = 60 * 60 * 1000;
constexpr qint64 kMaxCounter = 99999999;

bool readCounter(const QString &path, qint64 *value, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    bool ok = false;
    const qint64 v = QString::fromLatin1(f.readAll()).trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > kMaxCounter) {
        *error = QStringLiteral("%1: the counter must be a number 0..%2").arg(path).arg(kMaxCounter);
        return false;
    }
    *value = v;
    return true;
}

bool writeCounter(const QString &path, qint64 value)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QByteArray::number(value) + '\n');
    return f.commit();
}

std::map<unsigned, quint16> registerMap(const TDataw &image)
{
    std::map<unsigned, quint16> m;
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            m[unsigned(b.Start + k)] = b.Values[k];
    return m;
}
} // namespace

QString SerialFromCounter(qint64 counter) { return QString::number(counter).rightJustified(8, QLatin1Char('0')); }

bool LoadJobFile(const QString &path, JobSpec *spec, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2)").arg(path, pe.errorString());
        return false;
    }
    const QJsonObject o = doc.object();
    const QDir base = QFileInfo(path).absoluteDir();
    static const QStringList known = {"type", "os", "user_task", "config", "serial_counter", "report", "force"};
    for (const QString &k : o.keys()) {
        if (!known.contains(k)) {
            *error = QStringLiteral("%1: unknown key \"%2\"").arg(path, k);
            return false;
        }
        if (k == QLatin1String("force")) {
            if (!o.value(k).isBool()) {
                *error = QStringLiteral("%1: \"force\" must be true or false").arg(path);
                return false;
            }
            continue;
        }
        if (!o.value(k).isString()) {
            *error = QStringLiteral("%1: \"%2\" must be a string").arg(path, k);
            return false;
        }
    }
    auto file = [&](const char *key) {
        const QString v = o.value(QLatin1String(key)).toString();
        return v.isEmpty() ? QString() : QDir::cleanPath(base.absoluteFilePath(v));
    };
    JobSpec s;
    if (o.contains(QStringLiteral("type"))) {
        s.moduleType = ParseModuleType(o.value(QStringLiteral("type")).toString());
        if (!s.moduleType || *s.moduleType == ModuleType::Undefined) {
            *error = QStringLiteral("%1: unknown module type \"%2\"").arg(path, o.value(QStringLiteral("type")).toString());
            return false;
        }
    }
    s.force = o.value(QStringLiteral("force")).toBool();
    s.osHex = file("os");
    s.userTaskHex = file("user_task");
    s.configFile = file("config");
    s.counterFile = file("serial_counter");
    s.reportFile = file("report");
    if (s.counterFile.isEmpty() || s.reportFile.isEmpty()) {
        *error = QStringLiteral("%1: \"serial_counter\" and \"report\" are required").arg(path);
        return false;
    }
    *spec = s;
    return true;
}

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
    o.insert(QStringLiteral("time"), time.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("serial"), serial);
    o.insert(QStringLiteral("product_code"), productCode);
    o.insert(QStringLiteral("module_name"), ModuleInfo(moduleType).selectorText);
    o.insert(QStringLiteral("result"), passed ? QStringLiteral("passed") : QStringLiteral("failed"));
    if (!failure.isEmpty())
        o.insert(QStringLiteral("failure"), failure);
    o.insert(QStringLiteral("steps"), st);
    return o;
}

ProductionJob::ProductionJob(JobSpec spec, TReadThread &thread) : m_spec(std::move(spec)), m_thread(thread) {}

bool ProductionJob::prepare(QString *error)
{
    auto hex = [&](const QString &path, TDataToWrite *out) {
        if (path.isEmpty())
            return true;
        const HexLoadResult r = ReadHexFile(path, HexNames::Recognise);
        const std::optional<HexLoadError> e = r.ok() && r.pieces.empty() ? std::optional(NoFirmwareData(path)) : r.error;
        if (e) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(e->lineNumber).arg(e->message);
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
    if (!hex(m_spec.osHex, &m_os) || !hex(m_spec.userTaskHex, &m_userTask))
        return false;
    if (!m_spec.configFile.isEmpty()) {
        const ConfigReadResult r = ReadConfigFile(m_spec.configFile, m_config);
        if (!r.ok) {
            *error = QStringLiteral("%1:%2: %3").arg(m_spec.configFile).arg(r.lineNumber).arg(r.error);
            return false;
        }
    }
    qint64 counter = 0;
    return readCounter(m_spec.counterFile, &counter, error);
}

bool ProductionJob::waitRequest(quint64 id)
{
    RequestResult r = RequestResult::Pending;
    for (int waited = 0; (r = m_thread.wait(id, 100)) == RequestResult::Pending && waited < kTransferBudgetMs; waited += 100) {
        if (tick)
            tick(m_thread.snapshot()->progress);
        if (!m_thread.isRunning())
            break;
    }
    return r == RequestResult::Ok;
}

bool ProductionJob::verify(QString *detail)
{
    if (m_config.empty())
        return true;
    const RequestId id = m_thread.SetReadCfg(m_config);
    if (!waitRequest(id)) {
        *detail = QStringLiteral("Ошибка при чтении конфигурации из контроллера");
        return false;
    }
    const auto image = m_thread.outcome(id).image;
    if (!image) {
        *detail = QStringLiteral("Ошибка при чтении конфигурации из контроллера");
        return false;
    }
    const auto want = registerMap(m_config);
    const auto got = registerMap(*image);
    int differ = 0;
    QString first;
    for (const auto &[reg, value] : want) {
        const auto it = got.find(reg);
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
    m_reportError.clear();
    QFile f(m_spec.reportFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_reportError = QStringLiteral("%1: %2").arg(m_spec.reportFile, f.errorString());
        return false;
    }
    // One write per line: a reader never sees half a unit.
    const QByteArray line = QJsonDocument(r.toJson()).toJson(QJsonDocument::Compact) + '\n';
    if (f.write(line) == line.size() && f.flush())
        return true;
    m_reportError = QStringLiteral("%1: %2").arg(m_spec.reportFile, f.errorString());
    return false;
}

UnitReport ProductionJob::runUnit()
{
    UnitReport r;
    r.time = QDateTime::currentDateTime();
    QElapsedTimer t;
    // Runs one step; a failed step ends the unit.
    auto step = [&](const QString &name, const std::function<bool(QString *)> &body) {
        if (!r.failure.isEmpty())
            return false;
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
        return s.ok;
    };

    step(QStringLiteral("identify"), [&](QString *detail) {
        m_thread.waitForPass(10000);
        const auto snap = m_thread.snapshot();
        r.productCode = snap->deviceId[1];
        r.moduleType = snap->moduleType;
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
    if (!m_os.empty())
        step(QStringLiteral("os"), [&](QString *) { return waitRequest(m_thread.SetDataToWrite(m_os)); });
    if (!m_userTask.empty())
        step(QStringLiteral("user_task"), [&](QString *) { return waitRequest(m_thread.SetDataToWrite(m_userTask)); });
    if (!m_config.empty())
        step(QStringLiteral("config"), [&](QString *) { return waitRequest(m_thread.SetWriteCfg(m_config)); });

    // The counter stays locked from the serial number to its advance: two benches sharing one
    // counter file never hand out the same number.
    QLockFile lock(m_spec.counterFile + QStringLiteral(".lock"));
    qint64 counter = -1;
    step(QStringLiteral("serial"), [&](QString *detail) {
        if (!lock.tryLock(30000)) {
            *detail = QStringLiteral("%1 is locked by another job").arg(m_spec.counterFile);
            return false;
        }
        if (!readCounter(m_spec.counterFile, &counter, detail))
            return false;
        r.serial = SerialFromCounter(counter);
        return waitRequest(m_thread.SetSN(r.serial));
    });
    step(QStringLiteral("verify"), [&](QString *detail) { return verify(detail); });

    r.passed = r.failure.isEmpty();
    if (r.passed && !writeCounter(m_spec.counterFile, counter + 1)) {
        r.passed = false;
        r.failure = QStringLiteral("cannot advance %1").arg(m_spec.counterFile);
    }
    // A report that did not take the line is the caller's error (reportError()); the unit's own
    // result stands, the counter having moved on for it.
    appendReport(r);
    AddLog(QStringLiteral("Задание: %1 %2 %3").arg(r.serial, r.productCode, r.passed ? QStringLiteral("OK") : r.failure));
    return r;
}

bool ProductionJob::waitForNextUnit(const QString &lastProductCode, const std::atomic<bool> &stop)
{
    // A reconnect can be over between two looks at the snapshot (a device server restarting
    // quickly): the exchange's own online event tells that the unit went away.
    std::atomic<bool> wentAway{false};
    const QMetaObject::Connection conn = QObject::connect(
        &m_thread.events(), &ExchangeEvents::onlineChanged, &m_thread.events(),
        [&wentAway](bool online) {
            if (!online)
                wentAway = true;
        },
        Qt::DirectConnection);
    bool next = false;
    while (!stop.load() && !next) {
        m_thread.waitForPass(1000);
        const auto snap = m_thread.snapshot();
        if (!snap->online)
            wentAway = true;
        else if (wentAway.load() || snap->deviceId[1] != lastProductCode)
            next = true;
        else
            QThread::msleep(200);
    }
    QObject::disconnect(conn);
    return next;
}
