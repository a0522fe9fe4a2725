#pragma once
#include "dataexchange/IoScannerModel.h"

#include <QAbstractTableModel>

// edIONBrLogDataView for a table view: "№", "Период, мин" (cxGridTimeLog) and the change column
// (cxGridChangeLog). Edits run the validators; a rejected entry returns false and leaves its
// text in lastRejection() for the window's message.
class DataLogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { NumberColumn, PeriodColumn, ChangeColumn, ColumnCount };
    enum Role { MaskRole = Qt::UserRole + 1 };   // the change column's entry mask

    explicit DataLogTableModel(IoScannerModel &model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString lastRejection() const { return m_rejection; }
    void reload();

private:
    IoScannerModel &m_model;
    QString m_rejection;
};
