#pragma once
#include "dataexchange/IossdModel.h"

#include <QAbstractTableModel>

// TV_IOSSD for a table view: check boxes through Qt::CheckStateRole, lists as their item text
// (Qt::EditRole gives and takes the item index), texts as typed. Edits go through
// IossdModel::setCell; the window writes them back on grd_IOSSDMouseLeave.
class IossdTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit IossdTableModel(IossdModel &model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reload();

private:
    static bool isCheck(int column);
    IossdModel &m_model;
};
