#pragma once
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <vector>

// The state a view binds to for one control of a parameter page: what it shows, its list
// items and its enabled/visible flags. Widgets carry the same name as their objectName.
struct PageControl {
    enum class Kind { Edit, List, Check, Readout, Label, Group, Page, View };
    Kind kind = Kind::Edit;
    QString page;          // the tab the control sits on (objectName of the tab)
    QString text;          // edit/readout text, list text, page caption, shown grid view
    QStringList items;     // list items
    int index = -1;        // list selection, -1 = none
    bool checked = false;  // check boxes
    bool enabled = true;
    bool visible = true;
    QString disabledTextColor;  // only for readouts whose look the carrier-detect rule sets

    // Selects list item i; an index outside the list leaves no selection and no text.
    void setIndex(int i);
};

// A grid as a plain row table of cell texts (the window wraps it in a table model).
class PageGrid {
public:
    PageGrid() = default;
    PageGrid(QStringList columnNames, int rows, QString page = {});

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    int column(const QString &name) const { return int(m_columns.indexOf(name)); }
    const QString &page() const { return m_page; }

    // Keeps the content of the rows that stay; new rows are empty.
    void setRowCount(int rows);
    void clear() { m_rows.clear(); }
    // Out-of-range cells read empty and ignore writes.
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString &text);
    bool isEmpty(int row, int col) const { return cell(row, col).isEmpty(); }

    QJsonArray toJson() const;

private:
    QStringList m_columns;
    std::vector<QStringList> m_rows;
    QString m_page;
};
