#include "pages/PageControls.h"

void PageControl::setIndex(int i)
{
    if (i >= 0 && i < items.size()) {
        index = i;
        text = items.at(i);
    } else {
        index = -1;
        text.clear();
    }
}

PageGrid::PageGrid(QStringList columnNames, int rows, QString page)
    : m_columns(std::move(columnNames)), m_page(std::move(page))
{
    setRowCount(rows);
}

void PageGrid::setRowCount(int rows)
{
    if (rows < 0)
        rows = 0;
    QStringList empty;
    for (int c = 0; c < m_columns.size(); ++c)
        empty << QString();
    m_rows.resize(std::size_t(rows), empty);
}

QString PageGrid::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    return m_rows[std::size_t(row)].at(col);
}

void PageGrid::setCell(int row, int col, const QString &text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    m_rows[std::size_t(row)][col] = text;
}

QJsonArray PageGrid::toJson() const
{
    QJsonArray rows;
    for (const QStringList &r : m_rows)
        rows.append(QJsonArray::fromStringList(r));
    return rows;
}
