#pragma once
#include "dataexchange/UsageMap.h"

#include <QAbstractTableModel>

// edIOScannerStatisticView for a table view. Columns: "№" (hidden in the view), "Адрес", the
// sixteen register cells "0x00" … "0x0F", "Комментарий" and "Модуль" (hidden). The cell colour
// comes as the style name under StyleRole and the claim list as the tool tip.
class UsageMapTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { StyleRole = Qt::UserRole + 1 };
    enum { NumberColumn = 0, AddressColumn = 1, FirstCell = 2, CommentColumn = FirstCell + UsageMap::kColumns, ModuleColumn };

    explicit UsageMapTableModel(const UsageMap &map, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reload();

private:
    const UsageMap &m_map;
};
