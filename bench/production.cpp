// Production records. (1) Recording one unit — the unit row, its serial, six steps and its
// configuration backup, each step committed as it ends the way the job does — in SQLite and in
// PostgreSQL, against appending the same unit as one line to a JSON-lines file (ratio).
// (2) N benches (1, 2, 4, 8 threads, each its own connection) issuing serials from one range of one
// PostgreSQL database: serials per second and the mean wait for the range row at the serial step.
// PostgreSQL is a private cluster started for the run. WG_BENCH_QUICK=1: few units.
#include "PgCluster.h"

#include "production/ProductionStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const QString kConfig = QStringLiteral("C001: 000A, 0064\r\nC020: 0001, 0002, 0003, 0004, 0005, 0006, 0007, 0008\r\n");
const char *kSteps[] = {"identify", "os", "user_task", "config", "serial", "verify"};

// Records one unit as the production job does, stopping at the first failing call with the reason
// in why; the u.id passed to the step and serial calls is read from u after beginUnit has taken
// it.
bool recordUnit(ProductionStore &store, qint64 rangeId, int bench, qint64 *waitMs, QString *why)
{
    UnitRecord u;
    u.productCode = QStringLiteral("WG-43");
    u.moduleType = QStringLiteral("WG-43");
    u.bench = QStringLiteral("bench-%1").arg(bench);
    u.startedAt = QDateTime::currentDateTimeUtc();
    if (!store.beginUnit(u, why))
        return false;
    int seq = 0;
    for (const char *name : kSteps) {
        // Only the serial step issues a serial, and it does so before that step's row is added, so
        // the range wait lands in waitMs and a failed issue leaves the unit unfinished.
        if (QByteArray(name) == "serial" && !store.issueSerial(u.id, rangeId, &u.serial, why, waitMs))
            return false;
        // seq numbers the steps 1 to 6 in kSteps order, each added as its own call the way a step
        // is committed when it ends.
        if (!store.addStep(u.id, StepRecord{++seq, QString::fromLatin1(name), QStringLiteral("ok"), 120, QString()}, why))
            return false;
    }
    u.result = QStringLiteral("passed");
    u.finishedAt = QDateTime::currentDateTimeUtc();
    // All three CRCs get the same text; only the record's size matters for the timing.
    u.osCrc = u.firmwareCrc = u.configCrc = QStringLiteral("1A2B");
    // The configuration text goes in as the unit's backup, matching the config field of the JSON
    // line.
    return store.finishUnit(u, kConfig, why);
}

// Builds the JSON-lines counterpart of recordUnit: one compact object with the same six steps and
// configuration, plus a newline so each unit is one line; n only sets the serial text.
QByteArray jsonLine(int n)
{
    QJsonArray steps;
    for (const char *name : kSteps)
        steps.append(QJsonObject{{"step", name}, {"result", "ok"}, {"ms", 120}});
    return QJsonDocument(QJsonObject{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                     {"serial", SerialText(n)}, {"product_code", "WG-43"}, {"result", "passed"},
                                     {"steps", steps}, {"config", kConfig}})
               .toJson(QJsonDocument::Compact)
        + '\n';
}

// ms per unit, or -1 on a failure (printed).
double timeStore(const DatabaseTarget &target, const QString &product, int units)
{
    ProductionStore store;
    QString why;
    SerialRange range;
    bool created = false;
    // Both the open and the range setup report through why; either failing prints it and returns
    // -1, which main treats as failure.
    if (!store.open(target, &why) || !store.ensureRange(product, 1, 999999, std::nullopt, &range, &created, &why)) {
        std::fprintf(stderr, "bench_production: %s\n", qPrintable(why));
        return -1;
    }
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < units; ++i) {
        qint64 wait = 0;
        if (!recordUnit(store, range.id, 0, &wait, &why)) {
            std::fprintf(stderr, "bench_production: %s\n", qPrintable(why));
            return -1;
        }
    }
    // Average per unit, e.g. 300 units in 600 ms of elapsed time give 2.0 ms.
    return double(t.nsecsElapsed()) / 1e6 / units;
}

// Times appending units JSON lines, reopening the file each time; returns -1 if it cannot be
// opened.
double timeJsonLines(const QString &path, int units)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < units; ++i) {
        // As the job's export: open, one write, flush, close, per unit.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return -1;
        f.write(jsonLine(i));
        f.flush();
    }
    return double(t.nsecsElapsed()) / 1e6 / units;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The quick run is taken only when the variable's value is exactly 1.
    const bool quick = qEnvironmentVariableIntValue("WG_BENCH_QUICK") == 1;
    const int units = quick ? 20 : 300;
    QTemporaryDir tmp;
    PgCluster pg;
    QString why;
    if (!pg.start(&why)) {
        std::fprintf(stderr, "bench_production: PostgreSQL did not start: %s\n", qPrintable(why));
        return 1;
    }
    DatabaseTarget sqlite;
    sqlite.sqlitePath = tmp.path() + QStringLiteral("/production.sqlite");
    const std::optional<DatabaseTarget> postgres = ParseDatabaseUrl(pg.url(), &why);

    const double json = timeJsonLines(tmp.path() + QStringLiteral("/report.jsonl"), units);
    const double lite = timeStore(sqlite, QStringLiteral("WG-43"), units);
    const double psql = timeStore(*postgres, QStringLiteral("WG-43"), units);
    // The JSON time is the divisor of both ratios printed below, so zero is rejected along with
    // the -1 failures.
    if (json <= 0 || lite < 0 || psql < 0)
        return 1;
    std::printf("recording one unit (%d units):\n", units);
    std::printf("  JSON-lines file  %8.3f ms\n", json);
    std::printf("  SQLite           %8.3f ms  (%.0f x the file)\n", lite, lite / json);
    std::printf("  PostgreSQL       %8.3f ms  (%.0f x the file)\n", psql, psql / json);

    std::printf("benches sharing one PostgreSQL range:\n  benches  serials/s  mean wait at the serial step\n");
    // Numbers the rounds: round 3 uses product B3 and serials 3000000 to 3999999, so no round sees
    // serials issued by another.
    int product = 0;
    for (int benches : {1, 2, 4, 8}) {
        // A range of its own per round, so each round starts from the same state.
        const QString name = QStringLiteral("B%1").arg(++product);
        {
            // The setup store lives only in this block, so it is gone before the bench threads
            // open their own stores.
            ProductionStore setup;
            SerialRange r;
            bool created = false;
            if (!setup.open(*postgres, &why)
                || !setup.ensureRange(name, product * 1000000, product * 1000000 + 999999, std::nullopt, &r, &created, &why)) {
                std::fprintf(stderr, "bench_production: %s\n", qPrintable(why));
                return 1;
            }
        }
        const int each = quick ? 10 : 200;
        std::atomic<qint64> waitTotal{0};
        std::atomic<int> failures{0};
        QElapsedTimer t;
        t.start();
        std::vector<std::thread> threads;
        for (int b = 0; b < benches; ++b)
            threads.emplace_back([&, b] {
                ProductionStore store;
                QString err;
                std::optional<SerialRange> range;
                // A successful lookup that finds no open range still counts as a failure, since
                // there would be no range id to issue from.
                if (!store.open(*postgres, &err) || !store.findOpenRange(name, &range, &err) || !range) {
                    ++failures;
                    return;
                }
                for (int i = 0; i < each; ++i) {
                    qint64 wait = 0;
                    if (!recordUnit(store, range->id, b, &wait, &err)) {
                        ++failures;
                        return;
                    }
                    // Waits from all threads add into one atomic total, read only after every
                    // thread has joined.
                    waitTotal += wait;
                }
            });
        for (std::thread &th : threads)
            th.join();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        if (failures.load()) {
            std::fprintf(stderr, "bench_production: %d benches failed\n", failures.load());
            return 1;
        }
        const int total = benches * each;
        // Serials per second is units over wall time: 4 benches of 200 in 2 s print 400.
        std::printf("  %7d  %9.0f  %8.3f ms\n", benches, total / seconds, double(waitTotal.load()) / 1000.0 / total);
    }
    return 0;
}
