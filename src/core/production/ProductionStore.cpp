/*
 * Keeps production records in a SQLite file or a PostgreSQL database through Qt SQL: units under
 * test and their steps, serial number ranges, the serials issued from them, and configuration
 * backups. ParseDatabaseUrl and ChooseDatabase pick the target. open connects under a connection
 * name unique to the store, runs the dialect's session setup, brings the schema up to date, and
 * has to succeed before the other calls. A unit is then begun, given a serial from a range or an
 * existing one, logged step by step and finished. Values are bound through run, and writes that
 * must change together share one transaction.
 */
#include "production/ProductionStore.h"

#include "service/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <atomic>

namespace {

// The largest serial that fits the eight digits SerialText pads to.
constexpr qint64 kMaxSerial = 99999999;

// Prefers the database's own message, then the driver's, then the combined text.
QString reason(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    const QString drv = e.driverText().trimmed();
    if (!db.isEmpty())
        return db;
    return drv.isEmpty() ? e.text() : drv;
}

// A string-typed variant with no value. run binds it as it is, which is how a NULL is stored;
// beginUnit uses it for a unit without a serial.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// Every statement that carries a value from outside goes through here: prepared, values bound.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &args, QString *error)
{
    if (!q.prepare(sql)) {
        *error = reason(q.lastError());
        return false;
    }
    // Arguments bind by position, so `args` must follow the order of the ? placeholders in `sql`.
    for (int i = 0; i < args.size(); ++i) {
        // An empty text is '', not NULL: only nullText() stores NULL.
        const QVariant &a = args[i];
        // A variant that is set but holds a null QString is rebound as an empty literal, so a
        // default QString field lands as '' in the NOT NULL text columns instead of NULL.
        const bool emptyText = !a.isNull() && a.metaType() == QMetaType::fromType<QString>() && a.toString().isNull();
        q.bindValue(i, emptyText ? QVariant(QStringLiteral("")) : a);
    }
    if (!q.exec()) {
        *error = reason(q.lastError());
        return false;
    }
    return true;
}

// Statements with no outside values (schema, transaction control).
bool plain(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        *error = reason(q.lastError());
        return false;
    }
    return true;
}

// Runs `body` in a write transaction that `begin` opens: committed when the body returns true,
// rolled back when it or the commit fails.
template <class Body>
bool inTransaction(QSqlDatabase &db, const QString &begin, QString *error, Body &&body)
{
    if (!plain(db, begin, error))
        return false;
    if (body() && plain(db, QStringLiteral("COMMIT"), error))
        return true;
    // The rollback's own error is dropped so `error` keeps the failure that caused it. A failed
    // COMMIT also ends up here.
    QString ignored;
    plain(db, QStringLiteral("ROLLBACK"), &ignored);
    return false;
}

// Schema versions: entry k brings a database from version k to k + 1. Never edit an entry that
// has shipped; add one.
QStringList migration(int from, const SqlDialect &d)
{
    const QString id = d.idColumn, big = d.bigInt;
    switch (from) {
    case 0:
        // next_serial may reach last_serial + 1, which marks the range as used up. units.serial
        // may be NULL until a serial is issued or attached. A unit's steps are unique by seq, and
        // unit_configs holds one backup per unit.
        return {
            QStringLiteral("CREATE TABLE serial_ranges (id %1, product TEXT NOT NULL, first_serial %2 NOT NULL, "
                           "last_serial %2 NOT NULL, next_serial %2 NOT NULL, created_at TEXT NOT NULL, "
                           "CHECK (first_serial <= last_serial), "
                           "CHECK (next_serial >= first_serial AND next_serial <= last_serial + 1))")
                .arg(id, big),
            QStringLiteral("CREATE TABLE units (id %1, serial TEXT, product_code TEXT NOT NULL, module_type TEXT NOT NULL, "
                           "bench TEXT NOT NULL, operator TEXT NOT NULL, app_name TEXT NOT NULL, started_at TEXT NOT NULL, "
                           "finished_at TEXT, result TEXT NOT NULL CHECK (result IN ('running', 'passed', 'failed', 'aborted')), "
                           "failure TEXT NOT NULL DEFAULT '', os_crc TEXT NOT NULL DEFAULT '', "
                           "firmware_crc TEXT NOT NULL DEFAULT '', config_crc TEXT NOT NULL DEFAULT '', "
                           "retest INTEGER NOT NULL DEFAULT 0)")
                .arg(id),
            // The primary key is what makes a serial number go to one unit only.
            QStringLiteral("CREATE TABLE serials (serial TEXT PRIMARY KEY, range_id %1 NOT NULL REFERENCES serial_ranges (id), "
                           "unit_id %1 NOT NULL REFERENCES units (id), issued_at TEXT NOT NULL)")
                .arg(big),
            QStringLiteral("CREATE TABLE steps (id %1, unit_id %2 NOT NULL REFERENCES units (id), seq INTEGER NOT NULL, "
                           "name TEXT NOT NULL, result TEXT NOT NULL, duration_ms %2 NOT NULL, message TEXT NOT NULL DEFAULT '', "
                           "UNIQUE (unit_id, seq))")
                .arg(id, big),
            QStringLiteral("CREATE TABLE unit_configs (unit_id %1 PRIMARY KEY REFERENCES units (id), cfg_text TEXT NOT NULL)")
                .arg(big),
            QStringLiteral("CREATE INDEX units_serial ON units (serial)"),
            QStringLiteral("CREATE INDEX units_started ON units (started_at)"),
        };
    // A version with no entry yields no statements, so migrate's loop moves past it without
    // running anything.
    default:
        return {};
    }
}

UnitRecord unitFrom(const QSqlQuery &q)
{
    // Column order of kUnitColumns.
    UnitRecord u;
    u.id = q.value(0).toLongLong();
    u.serial = q.value(1).toString();
    u.productCode = q.value(2).toString();
    u.moduleType = q.value(3).toString();
    u.bench = q.value(4).toString();
    u.operatorName = q.value(5).toString();
    u.appName = q.value(6).toString();
    // Times are stored by StoreTime as UTC ISO text with milliseconds. A NULL finished_at reads as
    // an empty string and gives an invalid QDateTime.
    u.startedAt = QDateTime::fromString(q.value(7).toString(), Qt::ISODateWithMs);
    u.finishedAt = QDateTime::fromString(q.value(8).toString(), Qt::ISODateWithMs);
    u.result = q.value(9).toString();
    u.failure = q.value(10).toString();
    u.osCrc = q.value(11).toString();
    u.firmwareCrc = q.value(12).toString();
    u.configCrc = q.value(13).toString();
    u.retest = q.value(14).toInt() != 0;
    return u;
}
// Used only by units(); the column order here is the index order unitFrom reads.
const QString kUnitColumns = QStringLiteral(
    "id, serial, product_code, module_type, bench, operator, app_name, started_at, finished_at, result, failure, "
    "os_crc, firmware_crc, config_crc, retest");

} // namespace

// The address used in messages: the SQLite path, or a PostgreSQL address rebuilt from user,
// database and host. It carries no password, since ParseDatabaseUrl refuses one, and no port.
QString DatabaseTarget::display() const
{
    if (kind == SqlDialect::Kind::Sqlite)
        return sqlitePath;
    QString t = QStringLiteral("postgresql://%1@/%2").arg(user, dbName);
    if (!host.isEmpty())
        t += QStringLiteral("?host=") + host;
    return t;
}

std::optional<DatabaseTarget> ParseDatabaseUrl(const QString &text, QString *error)
{
    DatabaseTarget t;
    if (text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid()) {
            *error = QStringLiteral("bad database address \"%1\": %2").arg(text, url.errorString());
            return std::nullopt;
        }
        if (!url.password().isEmpty()) {
            *error = QStringLiteral("bad database address: no password in the address; put it in ~/.pgpass or PGPASSWORD");
            return std::nullopt;
        }
        t.kind = SqlDialect::Kind::Postgres;
        t.user = url.userName();
        // The path after its leading slash is the database name; a name that still contains a
        // slash is refused below.
        t.dbName = url.path().mid(1);
        t.port = url.port(-1);
        const QUrlQuery query(url);
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (key == QLatin1String("host"))
                t.host = value;
            else {
                *error = QStringLiteral("bad database address \"%1\": unknown parameter \"%2\" (only host=)").arg(text, key);
                return std::nullopt;
            }
        }
        // A host= item wins over the host part of the address.
        if (t.host.isEmpty())
            t.host = url.host();
        if (t.dbName.isEmpty() || t.dbName.contains(QLatin1Char('/'))) {
            *error = QStringLiteral("bad database address \"%1\": the database name is missing (postgresql://user@/dbname?host=/run/postgresql)").arg(text);
            return std::nullopt;
        }
        return t;
    }
    QString path = text;
    if (path.startsWith(QLatin1String("sqlite://")))
        path = path.mid(9);
    else if (path.startsWith(QLatin1String("sqlite:")))
        path = path.mid(7);
    if (path.isEmpty() || path.contains(QLatin1String("://"))) {
        *error = QStringLiteral("bad database address \"%1\": a postgresql:// address or the path of a SQLite file is expected").arg(text);
        return std::nullopt;
    }
    t.kind = SqlDialect::Kind::Sqlite;
    // A relative path is resolved once, here, against the current directory, so a later change of
    // directory does not move the file.
    t.sqlitePath = QFileInfo(path).absoluteFilePath();
    return t;
}

QString DefaultDatabasePath() { return QDir(wgpaths::dataDir()).filePath(QStringLiteral("production.sqlite")); }

// The first non-empty source wins: the command option, the job value, the WGCONF_DATABASE
// variable, then the default file in the data folder.
QString ChooseDatabase(const QString &option, const QString &jobValue)
{
    if (!option.isEmpty())
        return option;
    if (!jobValue.isEmpty())
        return jobValue;
    const QString env = qEnvironmentVariable("WGCONF_DATABASE");
    return env.isEmpty() ? DefaultDatabasePath() : env;
}

// 42 gives "00000042"; numbers longer than eight digits are not cut.
QString SerialText(qint64 number) { return QString::number(number).rightJustified(8, QLatin1Char('0')); }

// Takes the text between "(s/n: " and the next ")", trimmed, so "X (s/n: 00000042)" gives
// "00000042". A missing marker or a missing closing bracket gives an empty string.
QString SerialInProductCode(const QString &productCode)
{
    static const QString marker = QStringLiteral("(s/n: ");
    const qsizetype p = productCode.indexOf(marker);
    if (p < 0)
        return {};
    const qsizetype q = productCode.indexOf(QLatin1Char(')'), p);
    return q < 0 ? QString() : productCode.mid(p + marker.size(), q - p - marker.size()).trimmed();
}

// Every stored time is UTC with milliseconds in one format, so text comparisons such as started_at
// >= ? in units() follow time order.
QString StoreTime(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs); }

ProductionStore::ProductionStore()
{
    // Each store gets its own Qt connection name, so several stores in one process get different
    // connections. The counter is atomic, so stores created on different threads still differ.
    static std::atomic<int> serialNo{0};
    m_connection = QStringLiteral("wgconf-production-%1").arg(++serialNo);
}

ProductionStore::~ProductionStore()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            // The handle is scoped so it is released before removeDatabase, which Qt expects to
            // find no QSqlDatabase still using the connection.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool ProductionStore::isOpen() const
{
    // contains() is checked first so an unknown name never reaches database().
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

bool ProductionStore::open(const DatabaseTarget &target, QString *error)
{
    // The target and dialect are kept even when opening fails below.
    m_target = target;
    m_dialect = SqlDialect::forKind(target.kind);
    if (!QSqlDatabase::isDriverAvailable(m_dialect.driver)) {
        *error = QStringLiteral("%1: the Qt SQL driver %2 is not installed").arg(target.display(), m_dialect.driver);
        return false;
    }
    // The connection is registered under this store's name here, so the failure returns below
    // leave it added but unopened.
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driver, m_connection);
    if (target.kind == SqlDialect::Kind::Sqlite) {
        const QFileInfo fi(target.sqlitePath);
        if (!QDir().mkpath(fi.absolutePath())) {
            *error = QStringLiteral("%1: cannot create the folder").arg(target.display());
            return false;
        }
        if (fi.exists() && !fi.isFile()) {
            *error = QStringLiteral("%1: not a regular file").arg(target.display());
            return false;
        }
        db.setDatabaseName(target.sqlitePath);
        // Another process writing (a second job on the same file) is waited for, not failed at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        db.setDatabaseName(target.dbName);
        db.setUserName(target.user);
        db.setHostName(target.host);
        // Port -1, meaning none in the address, leaves the driver's default.
        if (target.port > 0)
            db.setPort(target.port);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open()) {
        *error = QStringLiteral("%1: %2").arg(target.display(), reason(db.lastError()));
        return false;
    }
    // Each of the dialect's session statements runs on every open, before the schema check.
    for (const QString &sql : m_dialect.sessionSetup)
        if (!plain(db, sql, error)) {
            *error = QStringLiteral("%1: %2").arg(target.display(), *error);
            return false;
        }
    // A schema error closes the connection, so isOpen then reports false.
    if (!migrate(error)) {
        *error = QStringLiteral("%1: %2").arg(target.display(), *error);
        db.close();
        return false;
    }
    return true;
}

bool ProductionStore::migrate(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Runs in its own write transaction, so two benches opening a new database at once create
    // the schema once.
    auto versionNow = [&](int *version) {
        QSqlQuery q(db);
        // The dialect's tableExists query returns a row only when the table exists. A missing
        // table or an empty one counts as version 0.
        if (!run(q, m_dialect.tableExists, {QStringLiteral("schema_version")}, error))
            return false;
        if (!q.next()) {
            *version = 0;
            return true;
        }
        QSqlQuery v(db);
        if (!run(v, QStringLiteral("SELECT version FROM schema_version"), {}, error))
            return false;
        *version = v.next() ? v.value(0).toInt() : 0;
        return true;
    };
    int version = 0;
    if (!versionNow(&version))
        return false;
    // This first check runs outside any transaction, so a database that is already current opens
    // without taking a write lock.
    if (version > kSchemaVersion) {
        *error = QStringLiteral("the production database has schema version %1, newer than this program knows (%2): "
                                "use the wgconf that wrote it, or a newer one")
                     .arg(version)
                     .arg(kSchemaVersion);
        return false;
    }
    if (version == kSchemaVersion)
        return true;
    return inTransaction(db, m_dialect.beginWrite, error, [&] {
        // The version is read again under the lock, because another bench may have migrated since
        // the first check. Then the loop does nothing and only the version row is rewritten.
        if (!m_dialect.migrationLock.isEmpty() && !plain(db, m_dialect.migrationLock, error))
            return false;
        if (!versionNow(&version))
            return false;
        if (version > kSchemaVersion) {
            *error = QStringLiteral("the production database has schema version %1, newer than this program knows (%2)")
                         .arg(version)
                         .arg(kSchemaVersion);
            return false;
        }
        // Version 0 is taken to mean there is no schema_version table yet, so the table is created
        // and its row inserted; later versions update the existing row.
        const bool fresh = version == 0;
        if (fresh && !plain(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"), error))
            return false;
        // Each version step runs in turn inside the same transaction, so a failing statement rolls
        // back every step along with the version row.
        for (; version < kSchemaVersion; ++version)
            for (const QString &sql : migration(version, m_dialect))
                if (!plain(db, sql, error))
                    return false;
        QSqlQuery q(db);
        const QString set = fresh ? QStringLiteral("INSERT INTO schema_version (version) VALUES (?)")
                                  : QStringLiteral("UPDATE schema_version SET version = ?");
        if (!run(q, set, {kSchemaVersion}, error))
            return false;
        return true;
    });
}

bool ProductionStore::ensureRange(const QString &product, qint64 first, qint64 last, std::optional<qint64> seed,
                                  SerialRange *out, bool *created, QString *error)
{
    *created = false;
    // Example: 100..199 is accepted, while 0..100000000 is refused because its last serial has
    // more than eight digits.
    if (first < 0 || last > kMaxSerial || first > last) {
        *error = QStringLiteral("bad serial range %1..%2 (0..%3, first <= last)").arg(first).arg(last).arg(kMaxSerial);
        return false;
    }
    // With no seed the range starts at its first serial. A seed of last + 1 creates a range that
    // is already used up.
    const qint64 next = seed.value_or(first);
    if (next < first || next > last + 1) {
        *error = QStringLiteral("the next serial %1 lies outside the range %2..%3").arg(next).arg(first).arg(last);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    return inTransaction(db, m_dialect.beginWrite, error, [&] {
        // Ranges are few: the whole table is read and locked, so two benches creating the same range
        // at once end with one.
        QSqlQuery q(db);
        if (!run(q, QStringLiteral("SELECT id, product, first_serial, last_serial, next_serial FROM serial_ranges") + m_dialect.lockRows, {}, error))
            return false;
        while (q.next()) {
            SerialRange r{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong()};
            // The same product and bounds return the stored range with its own next serial; `seed`
            // is then ignored and `created` stays false.
            if (r.product == product && r.first == first && r.last == last) {
                *out = r;
                return true;
            }
            // Closed ranges overlap when each starts no later than the other ends: 100..199 and
            // 150..300 overlap, while 100..199 and 200..299 do not. A range of any product counts.
            if (r.first <= last && first <= r.last) {
                *error = QStringLiteral("serial range %1..%2 overlaps the range %3..%4 of %5")
                             .arg(SerialText(first), SerialText(last), SerialText(r.first), SerialText(r.last), r.product);
                return false;
            }
        }
        QSqlQuery ins(db);
        if (!run(ins,
                 QStringLiteral("INSERT INTO serial_ranges (product, first_serial, last_serial, next_serial, created_at) "
                                "VALUES (?, ?, ?, ?, ?) RETURNING id"),
                 {product, first, last, next, StoreTime(QDateTime::currentDateTimeUtc())}, error)
            || !ins.next())
            return false;
        *out = SerialRange{ins.value(0).toLongLong(), product, first, last, next};
        // finish() releases the RETURNING result before the commit runs on the same connection.
        ins.finish();
        *created = true;
        return true;
    });
}

bool ProductionStore::findOpenRange(const QString &product, std::optional<SerialRange> *out, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // This picks the open range with the lowest id for the product. Finding none is not an error:
    // `out` is left empty and the call returns true.
    if (!run(q,
             QStringLiteral("SELECT id, product, first_serial, last_serial, next_serial FROM serial_ranges "
                            "WHERE product = ? AND next_serial <= last_serial ORDER BY id"),
             {product}, error))
        return false;
    out->reset();
    if (q.next())
        *out = SerialRange{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong()};
    return true;
}

bool ProductionStore::beginUnit(UnitRecord &u, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // An empty serial is stored as NULL rather than '', so units without a serial do not match a
    // serial = '' lookup.
    if (!run(q,
             QStringLiteral("INSERT INTO units (serial, product_code, module_type, bench, operator, app_name, started_at, result, retest) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 'running', ?) RETURNING id"),
             {u.serial.isEmpty() ? nullText() : QVariant(u.serial), u.productCode, u.moduleType, u.bench, u.operatorName,
              u.appName, StoreTime(u.startedAt), u.retest ? 1 : 0},
             error))
        return false;
    if (!q.next()) {
        *error = reason(q.lastError());
        return false;
    }
    // The new id is written back into `u`, and issueSerial, addStep and finishUnit need it.
    u.id = q.value(0).toLongLong();
    u.result = QStringLiteral("running");
    return true;
}

bool ProductionStore::issueSerial(qint64 unitId, qint64 rangeId, QString *serial, QString *error, qint64 *lockWaitUs)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The timer starts before the transaction opens, so the reported wait includes queuing behind
    // another bench's lock on the range row.
    QElapsedTimer waited;
    waited.start();
    return inTransaction(db, m_dialect.beginWrite, error, [&] {
        // The range row stays locked until the commit: a second bench waits here and then reads the
        // number after ours. (A sequence would not do: its numbers are not given back on a rollback,
        // and the range's end and the issue record must change together with it.)
        QSqlQuery q(db);
        if (!run(q, QStringLiteral("SELECT next_serial, last_serial FROM serial_ranges WHERE id = ?") + m_dialect.lockRows, {rangeId}, error))
            return false;
        if (!q.next()) {
            *error = QStringLiteral("serial range %1 is gone from the database").arg(rangeId);
            return false;
        }
        // Measured once the locked row is read, in microseconds: a 200 ms wait behind another
        // bench reports about 200000.
        if (lockWaitUs)
            *lockWaitUs = waited.nsecsElapsed() / 1000;
        const qint64 next = q.value(0).toLongLong(), last = q.value(1).toLongLong();
        // finish() frees the SELECT before the writes that follow on the same connection.
        q.finish();
        // Example: next 41 with last 100 issues "00000041" and stores 42; next 101 means the range
        // is used up.
        if (next > last) {
            *error = QStringLiteral("the serial range up to %1 is used up").arg(SerialText(last));
            return false;
        }
        const QString text = SerialText(next);
        const QString now = StoreTime(QDateTime::currentDateTimeUtc());
        QSqlQuery w(db);
        // The three writes commit together with the advanced counter. If the serials primary key
        // refuses a number already issued, the counter is rolled back too.
        if (!run(w, QStringLiteral("UPDATE serial_ranges SET next_serial = ? WHERE id = ?"), {next + 1, rangeId}, error)
            || !run(w, QStringLiteral("INSERT INTO serials (serial, range_id, unit_id, issued_at) VALUES (?, ?, ?, ?)"),
                    {text, rangeId, unitId, now}, error)
            || !run(w, QStringLiteral("UPDATE units SET serial = ? WHERE id = ?"), {text, unitId}, error))
            return false;
        *serial = text;
        return true;
    });
}

bool ProductionStore::serialIssued(const QString &serial, bool *issued, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, QStringLiteral("SELECT 1 FROM serials WHERE serial = ?"), {serial}, error))
        return false;
    *issued = q.next();
    return true;
}

// Gives a unit a serial that is not drawn from a range. No serials row is added, and the unit is
// marked as a retest.
bool ProductionStore::attachSerial(qint64 unitId, const QString &serial, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    return run(q, QStringLiteral("UPDATE units SET serial = ?, retest = 1 WHERE id = ?"), {serial, unitId}, error);
}

// steps is unique on (unit_id, seq), so a second step with the same seq for a unit fails.
bool ProductionStore::addStep(qint64 unitId, const StepRecord &s, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    return run(q,
               QStringLiteral("INSERT INTO steps (unit_id, seq, name, result, duration_ms, message) VALUES (?, ?, ?, ?, ?, ?)"),
               {unitId, s.seq, s.name, s.result, s.ms, s.message}, error);
}

bool ProductionStore::finishUnit(const UnitRecord &u, const QString &configText, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    return inTransaction(db, m_dialect.beginWrite, error, [&] {
        QSqlQuery q(db);
        if (!run(q,
                 QStringLiteral("UPDATE units SET finished_at = ?, result = ?, failure = ?, os_crc = ?, firmware_crc = ?, "
                                "config_crc = ?, app_name = ? WHERE id = ?"),
                 {StoreTime(u.finishedAt), u.result, u.failure, u.osCrc, u.firmwareCrc, u.configCrc, u.appName, u.id}, error))
            return false;
        // An empty configText stores no backup. unit_configs is keyed by unit, so a second backup
        // for the same unit fails and rolls back the unit update as well.
        if (!configText.isEmpty()
            && !run(q, QStringLiteral("INSERT INTO unit_configs (unit_id, cfg_text) VALUES (?, ?)"), {u.id, configText}, error))
            return false;
        return true;
    });
}

bool ProductionStore::units(const UnitFilter &f, QList<UnitRecord> *out, QString *error)
{
    // Fixed fragments only; every value is bound.
    QStringList where;
    QVariantList args;
    // Each filter that is set adds one condition, joined with AND; an empty filter lists every
    // unit in id order.
    if (!f.serial.isEmpty()) {
        where << QStringLiteral("serial = ?");
        args << f.serial;
    }
    if (f.since) {
        where << QStringLiteral("started_at >= ?");
        // Compared as text, which works because both sides are in StoreTime's format.
        args << StoreTime(*f.since);
    }
    if (!f.result.isEmpty()) {
        where << QStringLiteral("result = ?");
        args << f.result;
    }
    QString sql = QStringLiteral("SELECT ") + kUnitColumns + QStringLiteral(" FROM units");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY id");
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, sql, args, error))
        return false;
    out->clear();
    while (q.next())
        out->append(unitFrom(q));
    return true;
}

bool ProductionStore::unitHistory(const QString &serial, QList<UnitRecord> *out, QString *error)
{
    UnitFilter f;
    f.serial = serial;
    if (!units(f, out, error))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // One query object is reused for each unit; each run replaces the previous result, and steps
    // arrive in seq order.
    for (UnitRecord &u : *out) {
        if (!run(q, QStringLiteral("SELECT seq, name, result, duration_ms, message FROM steps WHERE unit_id = ? ORDER BY seq"), {u.id}, error))
            return false;
        while (q.next())
            u.steps.append(StepRecord{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(), q.value(4).toString()});
    }
    return true;
}

bool ProductionStore::configBackup(qint64 unitId, QString *text, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A unit with no backup gives an empty text, and the call still returns true.
    if (!run(q, QStringLiteral("SELECT cfg_text FROM unit_configs WHERE unit_id = ?"), {unitId}, error))
        return false;
    *text = q.next() ? q.value(0).toString() : QString();
    return true;
}

bool ProductionStore::ranges(QList<SerialRange> *out, QString *error)
{
    // passed counts serials with at least one passed unit. failed counts serials with no passed
    // unit but at least one failed or aborted one, so a serial that failed and then passed counts
    // only as passed. Serials whose units are all running count only in the issued total.
    const QString passedUnit = QStringLiteral("EXISTS (SELECT 1 FROM units u WHERE u.serial = s.serial AND u.result = 'passed')");
    const QString sql = QStringLiteral(
                            "SELECT r.id, r.product, r.first_serial, r.last_serial, r.next_serial, "
                            "(SELECT COUNT(*) FROM serials s WHERE s.range_id = r.id), "
                            "(SELECT COUNT(*) FROM serials s WHERE s.range_id = r.id AND %1), "
                            "(SELECT COUNT(*) FROM serials s WHERE s.range_id = r.id AND NOT %1 AND EXISTS "
                            "(SELECT 1 FROM units u WHERE u.serial = s.serial AND u.result IN ('failed', 'aborted'))) "
                            "FROM serial_ranges r ORDER BY r.id")
                            .arg(passedUnit);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!run(q, sql, {}, error))
        return false;
    out->clear();
    while (q.next()) {
        SerialRange r{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong()};
        r.issued = q.value(5).toLongLong();
        r.passed = q.value(6).toLongLong();
        r.failed = q.value(7).toLongLong();
        out->append(r);
    }
    return true;
}
