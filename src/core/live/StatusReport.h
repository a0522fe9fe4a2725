#pragma once
#include "service/ModuleTypes.h"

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

// Decodes the status block of moduleType (nothing for WG-46 and unknown modules). Never reads
// past the end of `status`: a cell that needs a missing register is an empty text.
// Decimal values use the default locale's separator.
StatusReport DecodeStatus(ModuleType moduleType, const std::vector<quint16> &status);
StatusReport DecodeStatus(ModuleType moduleType, const std::vector<quint16> &status, const QString &decimalPoint);

// Rows keyed by caption, tables keyed by view name as arrays of rows of cell texts.
QJsonObject StatusReportJson(const StatusReport &report);

// The status table's captions for the type, in order, and its height in pixels (0: no table).
QStringList StatusCaptions(ModuleType moduleType);
// The restart reasons the "Перезагрузка" row strings together (without separators), trimmed.
QStringList ResetReasonTexts();
int StatusTableHeight(ModuleType moduleType);

// Objects of the parameter pages that also show the decoded controller clock ("" for none):
// "lbCfg_RM_RT" for WG-43, "lbCfg_COM_RT" for WG-41, WG-42 and PV-X.
QString ClockLabelName(ModuleType moduleType);

// Value texts shared with other views.
QString TemperatureText(qint16 raw, const QString &decimalPoint);          // 235 -> "23,5", 250 -> "25"
QString AnalogueText(quint16 raw, const QString &decimalPoint);            // 32000 -> "20,000 мА"
