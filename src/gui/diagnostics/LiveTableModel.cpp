/*
 * Holds rows of core text strings for a fixed column count and displays them through the setShown
 * function, or coretext::shown when none is given. setContent resets the model when the row count
 * changes; otherwise it announces a single rectangle covering every changed cell.
 */
#include "diagnostics/LiveTableModel.h"

#include "common/CellColours.h"
#include "common/CoreText.h"

#include <QApplication>
#include <QPalette>

LiveTableModel::LiveTableModel(int columns, QObject *parent) : QAbstractTableModel(parent), m_columns(columns) {}

void LiveTableModel::setHeaders(const QStringList &captions)
{
    m_headers = captions;
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void LiveTableModel::setContent(const QList<QStringList> &rows)
{
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // Finds the bounding rectangle of the changes: a change at (2,1) and one at (5,3) announce
    // rows 2 to 5, columns 1 to 3. Missing cells compare as empty strings.
    int top = -1, bottom = -1, left = m_columns, right = -1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < m_columns; ++c) {
            if (rows[r].value(c) == m_rows[r].value(c))
                continue;
            if (top < 0)
                top = int(r);
            bottom = int(r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    m_rows = rows;
    // Identical content announces nothing.
    if (top >= 0)
        emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole, Qt::BackgroundRole});
}

int LiveTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LiveTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant LiveTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString t = text(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip shows the same text, so an elided cell can be read whole.
        return m_shown ? m_shown(t) : coretext::shown(t);
    case Qt::BackgroundRole:
        // Only empty cells in the chosen columns are coloured; all others keep the view's default
        // background.
        if (t.isEmpty() && m_emptyColoured.contains(index.column()))
            return cellcolours::emptyValue(QApplication::palette());
        return {};
    default:
        return {};
    }
}

QVariant LiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return coretext::shown(m_headers.value(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}
