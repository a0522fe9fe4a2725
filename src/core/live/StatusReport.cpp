#include "live/StatusReport.h"

#include <QJsonArray>

StatusReport DecodeStatus(int, const std::vector<quint16> &)
{
    return {};
}

QJsonObject StatusReportJson(const StatusReport &report)
{
    QJsonObject o;
    for (const StatusRow &r : report.rows)
        o.insert(r.caption, r.value);
    for (const StatusTable &t : report.tables) {
        QJsonArray rows;
        for (const QStringList &row : t.rows)
            rows.append(QJsonArray::fromStringList(row));
        o.insert(t.viewName, rows);
    }
    return o;
}
