#include "hex/HexTableModel.h"

#include "common/CellColours.h"

#include <QApplication>
#include <QPalette>

void HexTableModel::cellsChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant HexTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::BackgroundRole:
        if (m_emptyColoured.contains(index.column()) && m_grid->isEmpty(index.row(), index.column()))
            return cellcolours::emptyValue(QApplication::palette());
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return PageGridModel::data(index, role);
    }
}

QVariant HexTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return PageGridModel::headerData(section, orientation, role);
}

Qt::ItemFlags HexTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = PageGridModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && m_editable.contains(index.column())
        && !(m_onlyFilled && m_grid->isEmpty(index.row(), index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}
