#pragma once
#include "pages/PageGridModel.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QTableView;

// How a grid column is shown and edited: a read-only number, a spin edit, a drop-down list
// with its exact items or a text masked by a regular expression.
struct GridColumn {
    enum Editor { ReadOnly, Spin, List, Mask };
    QString caption;
    Editor editor = ReadOnly;
    int max = 0;
    QStringList items;
    QString mask;
    int width = 0;   // 0 = to the contents
};

// The columns of a page grid by its view name (TV_WG_01 … TV_WG_43_ExtendedRet).
std::vector<GridColumn> gridColumns(const QString &gridName);

// PageGridModel with the captions, the read-only columns and the cell colours of its view.
class PageTableModel : public PageGridModel {
public:
    PageTableModel(const QString &gridName, PageGrid *grid, Commit commit, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    const std::vector<GridColumn> &columnLayout() const { return m_columns; }

private:
    QColor cellColour(const QModelIndex &index) const;   // invalid: the palette's own
    QString millisecondsReadout(const QModelIndex &index) const;   // empty: not a count of time steps
    QString m_name;
    PageGrid *m_grid;
    std::vector<GridColumn> m_columns;
};

// Editors by column layout. Lists commit at once, so a choice reaches the model without leaving
// the cell (the immediate-apply columns depend on it).
class GridColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridColumnDelegate(std::function<GridColumn(int column)> layout, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    std::function<GridColumn(int column)> m_column;
};

// A cell mask as the grid's masked edits apply it: keys that leave no way to a match are
// refused, but a shorter entry may be confirmed (the column's validator pads or clamps it).
class MaskValidator : public QRegularExpressionValidator {
public:
    MaskValidator(const QString &mask, QObject *parent) : QRegularExpressionValidator(QRegularExpression(mask), parent) {}
    State validate(QString &input, int &pos) const override
    {
        const State s = QRegularExpressionValidator::validate(input, pos);
        return s == Intermediate ? Acceptable : s;
    }
};

// A table view over the model with the column widths and editors of its layout.
QTableView *makeTableView(const QString &objectName, QAbstractItemModel *model,
                          const std::function<GridColumn(int column)> &layout, int columns, QWidget *parent = nullptr);
