#pragma once
#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <cstdint>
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
// A grid whose cells are hexadecimal numbers (the register grid, the range list: hundreds of
// thousands of rows from a large file) keeps them as numbers, and only a cell whose text is not a
// number's own spelling as its text; it reads exactly as the text store would.
class PageGrid {
public:
    enum class Storage { Text, HexNumbers };

    PageGrid() = default;
    PageGrid(QStringList columnNames, int rows, QString page = {}, Storage storage = Storage::Text);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    int column(const QString &name) const { return int(m_columns.indexOf(name)); }
    const QString &page() const { return m_page; }

    // Keeps the content of the rows that stay; new rows are empty.
    void setRowCount(int rows);
    void clear();
    // Out-of-range cells read empty and ignore writes.
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString &text);
    // The same as setCell(row, col, hex4(value)), without the text in a hex store.
    void setNumber(int row, int col, std::uint32_t value);
    bool isEmpty(int row, int col) const;

    QJsonArray toJson() const;

private:
    // Hex store: a cell is empty, a number written as hex4 writes it, or a text of its own.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr std::uint32_t kOwnText = 0xFFFFFFFEu;
    std::size_t slot(int row, int col) const { return std::size_t(row) * std::size_t(m_columns.size()) + std::size_t(col); }

    QStringList m_columns;
    std::vector<QStringList> m_rows;       // Storage::Text
    std::vector<std::uint32_t> m_numbers;  // Storage::HexNumbers, row by row
    QHash<std::size_t, QString> m_texts;   // Storage::HexNumbers: cells that are not a number's spelling
    QString m_page;
    Storage m_storage = Storage::Text;
    int m_rowCount = 0;
};
