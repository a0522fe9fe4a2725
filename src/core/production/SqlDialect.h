#pragma once
#include <QString>
#include <QStringList>

// Where SQLite and PostgreSQL differ, and nowhere else. Every statement of the store is written
// once in the SQL both understand; the few words that differ come from here.
struct SqlDialect {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString driver;          // Qt SQL driver name
    QString idColumn;        // an auto-numbered primary key column's type
    QString bigInt;          // 64-bit integer column type
    // Opens a transaction that writes. SQLite takes the database's write lock at once
    // (IMMEDIATE), so two writers never both read and then fail to upgrade; PostgreSQL locks
    // the rows it reads with `lockRows`.
    QString beginWrite;
    QString lockRows;        // appended to a SELECT whose rows the transaction will change
    // Serialises schema creation and migration between processes that open the same database
    // at once (empty: beginWrite already does it).
    QString migrationLock;
    QString tableExists;     // one bound parameter: the table name; a row when it exists
    QStringList sessionSetup; // run once after connecting

    static SqlDialect forKind(Kind kind);
};
