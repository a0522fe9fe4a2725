#include "production/SqlDialect.h"

SqlDialect SqlDialect::forKind(Kind kind)
{
    SqlDialect d;
    d.kind = kind;
    if (kind == Kind::Sqlite) {
        d.driver = QStringLiteral("QSQLITE");
        d.idColumn = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        d.bigInt = QStringLiteral("INTEGER");
        d.beginWrite = QStringLiteral("BEGIN IMMEDIATE");
        d.tableExists = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        // Foreign keys are off by default in SQLite. A write-ahead log costs one sync per commit
        // instead of several, and FULL keeps every commit across a power cut: a unit said to be
        // recorded stays recorded.
        d.sessionSetup = {QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA journal_mode = WAL"),
                          QStringLiteral("PRAGMA synchronous = FULL")};
    } else {
        d.driver = QStringLiteral("QPSQL");
        d.idColumn = QStringLiteral("BIGSERIAL PRIMARY KEY");
        d.bigInt = QStringLiteral("BIGINT");
        d.beginWrite = QStringLiteral("BEGIN");
        d.lockRows = QStringLiteral(" FOR UPDATE");
        // Any constant will do, as long as every bench uses the same one.
        d.migrationLock = QStringLiteral("SELECT pg_advisory_xact_lock(7246150016)");
        d.tableExists = QStringLiteral(
            "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?");
    }
    return d;
}
