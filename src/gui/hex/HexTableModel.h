#pragma once
#include "pages/PageGridModel.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

// PageGridModel with the captions, edit rules and empty-cell colour of the HEX page's two grids.
class HexTableModel : public PageGridModel {
public:
    HexTableModel(PageGrid *grid, QStringList headers, Commit commit, QObject *parent = nullptr)
        : PageGridModel(grid, std::move(commit), parent), m_grid(grid), m_headers(std::move(headers)) {}

    // Columns that can be edited; with `onlyFilled`, only where the cell already holds a value
    // (an empty slot of the register grid has no register behind it).
    void setEditable(const QSet<int> &columns, bool onlyFilled)
    {
        m_editable = columns;
        m_onlyFilled = onlyFilled;
    }
    void setEmptyColoured(const QSet<int> &columns) { m_emptyColoured = columns; }
    // Value cells of registers to point out, each with the reason for its tooltip.
    void setMarks(QHash<quint32, QString> marks);
    const QHash<quint32, QString> &marks() const { return m_marks; }
    // The register of a value cell (the row's address plus the column), none for other cells.
    std::optional<quint32> registerAt(int row, int column) const;
    // The cells changed in place (same rows): repaint without resetting the view.
    void cellsChanged();

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    PageGrid *m_grid;
    QStringList m_headers;
    QSet<int> m_editable;
    bool m_onlyFilled = false;
    QSet<int> m_emptyColoured;
    QHash<quint32, QString> m_marks;
};
