/*
 * Adapts the IoScannerModel node tree to Qt's item-model interface. Each index carries a raw
 * pointer to its IoScannerNode, one root sits at row 0 under the invisible top, and children come
 * from each node's children vector. data() exposes caption, kind and bold flag through separate
 * roles. The model emits no finer change signals, so reload() resets the whole view after the tree
 * changes.
 */
#include "dataexchange/IoScannerTreeModel.h"

IoScannerTreeModel::IoScannerTreeModel(IoScannerModel &model, QObject *parent) : QAbstractItemModel(parent), m_model(model) {}

IoScannerNode *IoScannerTreeModel::node(const QModelIndex &index) const
{
    // The internal pointer is the node itself, so the node must outlive every index the view still
    // holds; this is why reload() resets the view after tree changes.
    return index.isValid() ? static_cast<IoScannerNode *>(index.internalPointer()) : nullptr;
}

QModelIndex IoScannerTreeModel::indexOf(const IoScannerNode *n) const
{
    if (!n)
        return {};
    // The row comes from the node's own row(), so the node must know its place among its parent's
    // children.
    return createIndex(n->row(), 0, const_cast<IoScannerNode *>(n));
}

QModelIndex IoScannerTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, m_model.root()) : QModelIndex();
    const IoScannerNode *p = node(parent);
    // Rows past the child count yield an invalid index instead of reading outside the vector.
    if (parent.column() != 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[std::size_t(row)].get());
}

QModelIndex IoScannerTreeModel::parent(const QModelIndex &child) const
{
    const IoScannerNode *n = node(child);
    // A null parent pointer (the root) gives an invalid index, placing the root at the top level.
    return n ? indexOf(n->parent) : QModelIndex();
}

int IoScannerTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    return int(node(parent)->children.size());
}

int IoScannerTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant IoScannerTreeModel::data(const QModelIndex &index, int role) const
{
    const IoScannerNode *n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->caption;
    case KindRole:
        return int(n->kind);
    case BoldRole:
        return n->bold;
    default:
        return {};
    }
}

void IoScannerTreeModel::reload()
{
    beginResetModel();
    endResetModel();
}
