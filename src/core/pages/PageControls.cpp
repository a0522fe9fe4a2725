/*
 * Implements list selection for a page control and the two storages of PageGrid. A text grid keeps
 * one QStringList per row. A hex grid keeps one 32-bit value per cell in row-major slots, with two
 * reserved values: one marks an empty cell, the other a cell whose text lives in m_texts under the
 * same slot. Every read and write checks bounds first, so a grid must be sized with setRowCount
 * before it is filled. Both storages give the same cell() text, which toJson exports row by row.
 */
#include "pages/PageControls.h"

#include "pages/PageValues.h"

void PageControl::setIndex(int i)
{
    // With items {"a", "b"}, setIndex(2) fails this test and clears both the index and the text.
    if (i >= 0 && i < items.size()) {
        index = i;
        text = items.at(i);
    } else {
        index = -1;
        text.clear();
    }
}

PageGrid::PageGrid(QStringList columnNames, int rows, QString page, Storage storage)
    : m_columns(std::move(columnNames)), m_page(std::move(page)), m_storage(storage)
{
    // Sizes the storage for the given rows, so every cell of a new grid reads empty.
    setRowCount(rows);
}

void PageGrid::setRowCount(int rows)
{
    if (rows < 0)
        rows = 0;
    if (m_storage == Storage::HexNumbers) {
        // Shrinking drops own-text entries whose slot lies at or past the first cell of the new
        // end row, so stale text cannot reappear when the grid grows again; resize then pads any
        // new slots with kEmpty.
        if (rows < m_rowCount)
            m_texts.removeIf([&](const auto &it) { return it.key() >= slot(rows, 0); });
        m_numbers.resize(slot(rows, 0), kEmpty);
    } else {
        QStringList empty;
        for (int c = 0; c < m_columns.size(); ++c)
            empty << QString();
        m_rows.resize(std::size_t(rows), empty);
    }
    m_rowCount = rows;
}

void PageGrid::clear()
{
    // Columns, page and storage kind are kept, so the grid can be resized and refilled afterwards.
    m_rows.clear();
    m_numbers.clear();
    m_texts.clear();
    m_rowCount = 0;
}

QString PageGrid::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    if (m_storage == Storage::Text)
        return m_rows[std::size_t(row)].at(col);
    const std::uint32_t v = m_numbers[slot(row, col)];
    if (v == kEmpty)
        return {};
    if (v == kOwnText)
        return m_texts.value(slot(row, col));
    return pagevalues::hex4(v);
}

bool PageGrid::isEmpty(int row, int col) const
{
    if (m_storage == Storage::Text || row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return cell(row, col).isEmpty();
    // Own text is never empty, because setCell stores an empty text as kEmpty, so only kEmpty
    // means empty here.
    return m_numbers[slot(row, col)] == kEmpty;
}

void PageGrid::setCell(int row, int col, const QString &text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    if (m_storage == Storage::Text) {
        m_rows[std::size_t(row)][col] = text;
        return;
    }
    const std::size_t at = slot(row, col);
    if (m_numbers[at] == kOwnText)
        m_texts.remove(at);
    if (text.isEmpty()) {
        m_numbers[at] = kEmpty;
        return;
    }
    // Only the exact spelling hex4 gives comes back from a number; anything else is kept as typed.
    bool ok = false;
    // More than 8 characters cannot be a 32-bit hex value, so such text skips parsing. "001A"
    // parses to 26 and hex4(26) spells "001A", so it is stored as the number. "1a" also parses to
    // 26 but is spelled differently, so it is kept as its own text, as are the two reserved
    // values.
    const qulonglong v = text.size() <= 8 ? text.toULongLong(&ok, 16) : 0;
    if (ok && v < kOwnText && pagevalues::hex4(std::uint32_t(v)) == text) {
        m_numbers[at] = std::uint32_t(v);
        return;
    }
    m_numbers[at] = kOwnText;
    m_texts.insert(at, text);
}

void PageGrid::setNumber(int row, int col, std::uint32_t value)
{
    // A value equal to a reserved marker cannot be stored as a number, so it takes the text path
    // and ends up as own text.
    if (m_storage == Storage::Text || value >= kOwnText) {
        setCell(row, col, pagevalues::hex4(value));
        return;
    }
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    const std::size_t at = slot(row, col);
    if (m_numbers[at] == kOwnText)
        m_texts.remove(at);
    m_numbers[at] = value;
}

QJsonArray PageGrid::toJson() const
{
    QJsonArray rows;
    for (int r = 0; r < rowCount(); ++r) {
        QJsonArray row;
        for (int c = 0; c < columnCount(); ++c)
            row.append(cell(r, c));
        rows.append(row);
    }
    return rows;
}
