/*
 * Exposes the DataLogTable held by IoScannerModel to Qt views as a three-column table model,
 * reading rows, the change caption and the mask from that table on every call, so nothing is
 * cached here. Edits to the period or change column go through the model's validators. The
 * rejection text is kept for the window, and only an entry that is taken emits dataChanged.
 * reload() must follow any refill of the table so views query the row count again.
 */
#include "dataexchange/DataLogTableModel.h"

DataLogTableModel::DataLogTableModel(IoScannerModel &model, QObject *parent) : QAbstractTableModel(parent), m_model(model) {}

int DataLogTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_model.dataLog().rows().size());
}

int DataLogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant DataLogTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Relies on index.row() being below rows().size(), which holds only while views know the count
    // from the current table; a refill needs reload() first.
    const DataLogTable::Row &r = m_model.dataLog().rows()[std::size_t(index.row())];
    // The mask role is answered before the display/edit filter, and only for the change column;
    // other columns give an empty variant for it.
    if (role == MaskRole && index.column() == ChangeColumn)
        return m_model.dataLog().changeMask();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case NumberColumn: return r.number;
    case PeriodColumn: return r.period;
    case ChangeColumn: return r.change;
    default: return {};
    }
}

bool DataLogTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == NumberColumn)
        return false;
    const auto rejected = index.column() == PeriodColumn
        ? m_model.validateLogPeriod(index.row(), value.toString())
        : m_model.validateLogChange(index.row(), value.toString());
    // Cleared when an entry is taken, so lastRejection() only describes the latest edit.
    m_rejection = rejected.value_or(QString());
    if (rejected)
        return false;
    // Only the edited cell is announced, and only after the validator accepted it.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags DataLogTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == NumberColumn ? f : f | Qt::ItemIsEditable;
}

QVariant DataLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NumberColumn: return QStringLiteral("№");
    case PeriodColumn: return QStringLiteral("Период, мин");
    case ChangeColumn: return m_model.dataLog().changeCaption();
    default: return {};
    }
}

void DataLogTableModel::reload()
{
    // An empty reset pair: the data already lives in the table, so this only makes attached views
    // drop and query everything again.
    beginResetModel();
    endResetModel();
}
