#pragma once
#include "pages/PageControls.h"

#include <QAbstractTableModel>

#include <functional>

// Table model over a PageGrid for a view. Edits go through `commit` (the column's validator and
// cell event, e.g. ConfigPages::enterCell) and the whole grid is announced as changed afterwards,
// since pairing and normalisation rules touch other cells too.
class PageGridModel : public QAbstractTableModel {
public:
    using Commit = std::function<void(int row, int column, const QString &text)>;

    PageGridModel(PageGrid *grid, Commit commit, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_grid(grid), m_commit(std::move(commit)) {}

    // Call after the grid was refilled from outside (a refresher ran).
    void reload() { beginResetModel(); endResetModel(); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_grid->rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_grid->columnCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_grid->cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::UserRole)
            return m_grid->columns().value(section);   // the column's objectName
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QAbstractTableModel::flags(index) | (m_commit ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || !m_commit)
            return false;
        m_commit(index.row(), index.column(), value.toString());
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
        return true;
    }

private:
    PageGrid *m_grid;
    Commit m_commit;
};
