#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The decoded status block of one module: the rows of the status table "Статус модуля"
// and the per-type test tables, as the texts the window shows.
struct StatusRow {
    QString caption;
    QString value;
};

struct StatusTable {
    QString viewName;           // e.g. "WG_01_Test_TableView1", "PVX_Test_DI"
    QStringList columns;
    QList<QStringList> rows;    // cell texts
};

struct StatusReport {
    QList<StatusRow> rows;
    QList<StatusTable> tables;
};

// Decodes the status block of moduleType. Never reads past the end of `status`: a value that
// needs a missing register is shown as an empty text.
StatusReport DecodeStatus(int moduleType, const std::vector<quint16> &status);

// Rows keyed by caption, tables keyed by view name as arrays of rows of cell texts.
QJsonObject StatusReportJson(const StatusReport &report);
