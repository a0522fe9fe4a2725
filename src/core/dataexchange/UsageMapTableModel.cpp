/*
 * Presents UsageMap's grid rows to a Qt table view: number and address columns, the sixteen
 * register cells, then comment and module columns. Each register cell shows its mask text, its
 * hint as a tooltip and its colour as a style name through StyleRole. The model holds only a const
 * reference and is never written to, so reload() must follow each fillGrid.
 */
#include "dataexchange/UsageMapTableModel.h"

UsageMapTableModel::UsageMapTableModel(const UsageMap &map, QObject *parent) : QAbstractTableModel(parent), m_map(map) {}

int UsageMapTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_map.rows().size());
}

int UsageMapTableModel::columnCount(const QModelIndex &parent) const
{
    // Columns run from NumberColumn through ModuleColumn.
    return parent.isValid() ? 0 : ModuleColumn + 1;
}

QVariant UsageMapTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const UsageMap::Row &row = m_map.rows()[std::size_t(index.row())];
    const int c = index.column();
    // Register cells lie between FirstCell and CommentColumn; the comment and module columns stay
    // blank.
    const bool cell = c >= FirstCell && c < CommentColumn;
    switch (role) {
    case Qt::DisplayRole:
        if (c == NumberColumn)
            return row.group;
        if (c == AddressColumn)
            return row.address;
        return cell ? QVariant(row.cells[std::size_t(c - FirstCell)]) : QVariant();
    case Qt::ToolTipRole:
        // The tooltip lists every claim on that register.
        return cell ? QVariant(m_map.cellHint(index.row(), c - FirstCell)) : QVariant();
    case StyleRole:
        // Columns other than register cells get the empty style.
        return QString::fromLatin1(UsageMap::styleName(cell ? m_map.cellColour(index.row(), c - FirstCell)
                                                            : UsageMap::Colour::Empty));
    default:
        return {};
    }
}

QVariant UsageMapTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > ModuleColumn)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == NumberColumn)
        return QStringLiteral("№");
    if (section == AddressColumn)
        return QStringLiteral("Адрес");
    if (section == CommentColumn)
        return QStringLiteral("Комментарий");
    if (section == ModuleColumn)
        return QStringLiteral("Модуль");
    // The remaining sections are register cells, captioned by their offset within the group.
    return UsageMap::columnCaption(section - FirstCell);
}

void UsageMapTableModel::reload()
{
    beginResetModel();
    endResetModel();
}
