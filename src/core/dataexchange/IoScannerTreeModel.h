#pragma once
#include "dataexchange/IoScannerModel.h"

#include <QAbstractItemModel>

// TV_IO_Scanner for a tree view: one column of read-only captions over the IoScannerModel tree.
// Call reload() after anything that rebuilds or edits the tree (show, add, delete, editor store).
class IoScannerTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, BoldRole };

    explicit IoScannerTreeModel(IoScannerModel &model, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    IoScannerNode *node(const QModelIndex &index) const;
    QModelIndex indexOf(const IoScannerNode *node) const;
    void reload();

private:
    IoScannerModel &m_model;
};
