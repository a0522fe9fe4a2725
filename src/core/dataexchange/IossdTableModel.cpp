/*
 * Presents IossdModel's descriptor rows to a Qt table view. Check-box columns answer only
 * Qt::CheckStateRole. The other columns give display text through cellText and their raw cell
 * through Qt::EditRole. Every edit passes through IossdModel::setCell, so stored values are
 * normalised the same way as the page's own editors, and a single-cell dataChanged refreshes the
 * view. reload() resets the whole table after the rows are rebuilt.
 */
#include "dataexchange/IossdTableModel.h"

using C = IossdModel::Column;

IossdTableModel::IossdTableModel(IossdModel &model, QObject *parent) : QAbstractTableModel(parent), m_model(model) {}

// These four columns hold bools and are shown as check boxes.
bool IossdTableModel::isCheck(int column)
{
    return column == C::clmn_IOSSD_Enable || column == C::clmn_IOSSD_StayOldData || column == C::clmn_IOSSD_ToArchive
        || column == C::clmn_IOSSD_KSB_ToArchive;
}

int IossdTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_model.rows().size());
}

int IossdTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(IossdModel::ColumnCount);
}

QVariant IossdTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant &v = m_model.rows()[std::size_t(index.row())][std::size_t(index.column())];
    // Check columns give no display text; a never-filled cell shows no check state.
    if (isCheck(index.column())) {
        if (role == Qt::CheckStateRole && v.isValid())
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole)
        return m_model.cellText(index.row(), C(index.column()));
    // For list columns this is the item index, not the text.
    if (role == Qt::EditRole)
        return v;
    return {};
}

bool IossdTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() == C::clmn_IOSSD_Index)
        return false;
    // Check columns take only check-state edits, and other columns never take them.
    if (isCheck(index.column()) != (role == Qt::CheckStateRole))
        return false;
    if (role != Qt::CheckStateRole && role != Qt::EditRole)
        return false;
    // The check state becomes the bool that setCell expects.
    const QVariant v = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : value;
    m_model.setCell(index.row(), C(index.column()), v);
    // All three roles are signalled because setCell may normalise the entry, for example padding
    // "1f" to "001F".
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags IossdTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The index column is selectable but not editable.
    if (index.column() == C::clmn_IOSSD_Index)
        return f;
    return f | (isCheck(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant IossdTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= IossdModel::ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return IossdModel::columnCaption(C(section));
    // Qt::UserRole gives the column's internal name.
    if (role == Qt::UserRole)
        return QString::fromLatin1(IossdModel::columnName(C(section)));
    return {};
}

void IossdTableModel::reload()
{
    beginResetModel();
    endResetModel();
}
