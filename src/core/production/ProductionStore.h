#pragma once
#include "production/SqlDialect.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Where the production records live: a SQLite file on one bench, or a PostgreSQL database that
// several benches share ("postgresql://user@/dbname?host=/run/postgresql"). No password is taken
// from the address (it would sit in job files and process lists): libpq finds it in ~/.pgpass or
// PGPASSWORD.
struct DatabaseTarget {
    SqlDialect::Kind kind = SqlDialect::Kind::Sqlite;
    QString sqlitePath;
    QString user, host, dbName;
    int port = -1;
    QString display() const;   // for messages; never holds a secret
};
// A postgresql:// (or postgres://) address, a sqlite: address or a plain path of a SQLite file.
std::optional<DatabaseTarget> ParseDatabaseUrl(const QString &text, QString *error);
// <data directory>/production.sqlite
QString DefaultDatabasePath();
// --database, else the job's "database", else WGCONF_DATABASE, else the default SQLite file.
QString ChooseDatabase(const QString &option, const QString &jobValue);

// Eight digits, zero-filled: the serial number as written to the module and stored.
QString SerialText(qint64 number);
// The serial inside a product code "WG-43 (s/n: 00012345)"; empty when there is none.
QString SerialInProductCode(const QString &productCode);

struct SerialRange {
    qint64 id = 0;
    QString product;
    qint64 first = 0, last = 0, next = 0;
    // Filled by ProductionStore::ranges().
    qint64 issued = 0, passed = 0, failed = 0;
    qint64 left() const { return next > last ? 0 : last - next + 1; }
};

struct StepRecord {
    int seq = 0;
    QString name;
    QString result;    // ok, failed
    qint64 ms = 0;
    QString message;
};

struct UnitRecord {
    qint64 id = 0;
    QString serial;
    QString productCode, moduleType, bench, operatorName, appName;
    QDateTime startedAt, finishedAt;  // UTC
    QString result;                   // running, passed, failed, aborted
    QString failure;
    QString osCrc, configCrc, firmwareCrc;
    bool retest = false;
    QList<StepRecord> steps;          // filled by unitHistory()
};

struct UnitFilter {
    QString serial;
    std::optional<QDateTime> since;
    QString result;
};

class ProductionStore {
public:
    static constexpr int kSchemaVersion = 1;
    ProductionStore();
    ~ProductionStore();
    ProductionStore(const ProductionStore &) = delete;
    ProductionStore &operator=(const ProductionStore &) = delete;

    // Opens (SQLite: creates) the database and brings its schema up to date. A database written
    // by a newer program is refused. The connection belongs to the calling thread.
    bool open(const DatabaseTarget &target, QString *error);
    bool isOpen() const;
    const DatabaseTarget &target() const { return m_target; }
    const SqlDialect &dialect() const { return m_dialect; }

    // The range of `product` with [first, last]: found, or created with its next number `seed`
    // (first when none). A range overlapping another one is refused. *created says which.
    bool ensureRange(const QString &product, qint64 first, qint64 last, std::optional<qint64> seed,
                     SerialRange *out, bool *created, QString *error);
    // The oldest range of `product` with numbers left; none (and no error) when there is none.
    bool findOpenRange(const QString &product, std::optional<SerialRange> *out, QString *error);

    // A new unit, result "running"; u.id is set.
    bool beginUnit(UnitRecord &u, QString *error);
    // Takes the next number of the range and records it as issued to the unit, in one transaction.
    // *lockWaitUs: how long (µs) the range row was waited for (benches sharing one range).
    bool issueSerial(qint64 unitId, qint64 rangeId, QString *serial, QString *error, qint64 *lockWaitUs = nullptr);
    // Whether this database issued `serial`.
    bool serialIssued(const QString &serial, bool *issued, QString *error);
    // A unit tested again under a serial issued before.
    bool attachSerial(qint64 unitId, const QString &serial, QString *error);
    bool addStep(qint64 unitId, const StepRecord &step, QString *error);
    // The unit's result, times, check sums and configuration backup, in one transaction.
    bool finishUnit(const UnitRecord &u, const QString &configText, QString *error);

    bool units(const UnitFilter &filter, QList<UnitRecord> *out, QString *error);
    // Every unit tested under `serial`, oldest first, with their steps.
    bool unitHistory(const QString &serial, QList<UnitRecord> *out, QString *error);
    bool configBackup(qint64 unitId, QString *text, QString *error);
    bool ranges(QList<SerialRange> *out, QString *error);

private:
    bool migrate(QString *error);
    QString m_connection;
    DatabaseTarget m_target;
    SqlDialect m_dialect;
};

// ISO 8601 UTC text with milliseconds, as stored.
QString StoreTime(const QDateTime &t);
