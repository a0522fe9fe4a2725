/*
 * Decides how the HEX page's grids colour, caption and allow editing of cells, on top of
 * PageGridModel and the PageGrid it reads. A value cell maps to a register through its row's hex
 * offset plus its column. A marked register takes the differs colours and its reason as tooltip,
 * ahead of the empty-cell colour. setMarks and cellsChanged repaint the whole table through
 * dataChanged without resetting the view.
 */
#include "hex/HexTableModel.h"

#include "common/CellColours.h"
#include "hexgrid/CfgGrid.h"

#include <QApplication>
#include <QPalette>

void HexTableModel::cellsChanged()
{
    // With no rows or columns, index(rowCount() - 1, ...) would be invalid, so nothing is emitted.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant HexTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Looked up only by the roles that need it; the pointer refers into m_marks and stays valid
    // while m_marks is not replaced.
    const auto markTip = [&]() -> const QString * {
        if (m_marks.isEmpty())
            return nullptr;
        const std::optional<quint32> r = registerAt(index.row(), index.column());
        const auto it = r ? m_marks.constFind(*r) : m_marks.constEnd();
        return it == m_marks.constEnd() ? nullptr : &it.value();
    };
    switch (role) {
    case Qt::BackgroundRole:
        if (markTip())
            return cellcolours::differs();
        if (m_emptyColoured.contains(index.column()) && m_grid->isEmpty(index.row(), index.column()))
            return cellcolours::emptyValue(QApplication::palette());
        return {};
    case Qt::ForegroundRole:
        if (markTip())
            return cellcolours::textOn(cellcolours::differs());
        return {};
    case Qt::ToolTipRole:
        if (const QString *tip = markTip())
            return *tip;
        return PageGridModel::data(index, role);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return PageGridModel::data(index, role);
    }
}

void HexTableModel::setMarks(QHash<quint32, QString> marks)
{
    m_marks = std::move(marks);
    cellsChanged();
}

std::optional<quint32> HexTableModel::registerAt(int row, int column) const
{
    // For example, an offset cell of "0010" and column ColValue0 + 3 give register 0x13; an offset
    // that does not parse as hex gives none.
    if (column < CfgGrid::ColValue0 || column > CfgGrid::ColValueF || row < 0 || row >= m_grid->rowCount())
        return std::nullopt;
    bool ok = false;
    const quint32 base = m_grid->cell(row, CfgGrid::ColOffset).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return base + quint32(column - CfgGrid::ColValue0);
}

QVariant HexTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return PageGridModel::headerData(section, orientation, role);
}

Qt::ItemFlags HexTableModel::flags(const QModelIndex &index) const
{
    // Editing is first removed from every cell, then granted only to the listed columns, and with
    // onlyFilled never to an empty cell.
    Qt::ItemFlags f = PageGridModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && m_editable.contains(index.column())
        && !(m_onlyFilled && m_grid->isEmpty(index.row(), index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}
