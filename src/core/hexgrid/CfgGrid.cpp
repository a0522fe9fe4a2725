/*
 * Shows a configuration image, a list of blocks each holding a start address and 16-bit values, in
 * two grids. cells lays the values out sixteen addresses to a row, and ranges lists each block's
 * start and count; RefreshCfgGrid rebuilds both from the image. Apply_Hex goes the other way,
 * taking the layout from ranges and the values from cells. Range edits check for overlap with the
 * other blocks, write the cell, update the image and redraw. selectGridCell fills sbHex, and
 * UpdateFloatValue parses the column and row back out of it, so it must be called after
 * selectGridCell.
 */
#include "hexgrid/CfgGrid.h"

#include "pages/PageValues.h"
#include "service/Log.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstring>

using pagevalues::hex4;
using pagevalues::parseHex16;

namespace {

// Two leading columns, sixteen value columns named 0 to F and a tag column: 19 names.
QStringList gridColumns()
{
    QStringList c = {"DataColumn_offset", "DataColumn_capt"};
    for (int i = 0; i < 16; ++i)
        c << QStringLiteral("DataColumn_") + QString::number(i, 16).toUpper();
    c << "DataColumn_Tag";
    return c;
}

// A block's half-open address range, computed in 32 bits; Start 0xFFF0 with 16 values gives e =
// 0x10000 without wrapping.
struct Span {
    std::uint32_t s, e;
};
Span span(const TDatawRec &b) { return {b.Start, std::uint32_t(b.Start) + std::uint32_t(b.Values.size())}; }

} // namespace

CfgGrid::CfgGrid()
    : cells(gridColumns(), 0, "cxTS_Cfg", PageGrid::Storage::HexNumbers),
      ranges({"cxGridColumn110", "cxGridColumn111"}, 0, "cxTS_Cfg", PageGrid::Storage::HexNumbers)
{
}

void CfgGrid::RefreshCfgGrid(TDataw &image)
{
    SortBlocks(image);

    // Each block starts a row of its own after an empty one and runs over the rows its
    // addresses fall in; the grid is sized once.
    int rows = 0;
    for (const TDatawRec &b : image)
        if (!b.Values.empty())
            rows += 1 + int((std::uint32_t(b.Start) + std::uint32_t(b.Values.size()) - 1) / 16) - int(b.Start / 16) + 1;
    cells.clear();
    cells.setRowCount(rows);
    int used = 0;
    for (const TDatawRec &b : image) {
        if (b.Values.empty())
            continue;
        // base leaves one empty row after the previous block's last used row, so row 0 stays empty
        // before the first block.
        const int base = used + 1;
        for (std::size_t k = 0; k < b.Values.size(); ++k) {
            const std::uint32_t a = std::uint32_t(b.Start) + std::uint32_t(k);
            // Rows count from the 16-aligned row of Start, so address a lands in column a % 16, as
            // many rows below base as its row is past Start's.
            const int row = base + int(a / 16) - int(b.Start / 16);
            used = std::max(used, row + 1);
            cells.setNumber(row, ColValue0 + int(a % 16), b.Values[k]);
            // The offset cell gets the aligned row address on the block's first row and on each
            // row that starts at a multiple of 16; for Start 0x0008 that is 0x0000, then 0x0010.
            if (k == 0 || a % 16 == 0)
                cells.setNumber(row, ColOffset, a & ~0xFu);
        }
        // The size is written only on the block's first row.
        cells.setNumber(base, ColSize, std::uint32_t(b.Values.size()));
    }

    ranges.clear();
    // ranges has one row per block, including blocks with no values, which cells skips.
    ranges.setRowCount(int(image.size()));
    for (std::size_t i = 0; i < image.size(); ++i) {
        ranges.setNumber(int(i), 0, image[i].Start);
        ranges.setNumber(int(i), 1, std::uint32_t(image[i].Values.size()));
    }
}

// Rebuilds the image from the grids: ranges give each block's start and count with zeroed values,
// then non-empty cells fill those blocks in order, row by row. On an unreadable cell or a surplus
// value it logs and returns false, leaving image untouched. On success the image is replaced and
// templateSave, if set, receives it.
bool CfgGrid::Apply_Hex(TDataw &image)
{
    TDataw fresh;
    auto fail = [](const QString &message) {
        logError(message, QStringLiteral("TfrmMain.Apply_Hex"));
        return false;
    };
    for (int r = 0; r < ranges.rowCount(); ++r) {
        std::uint16_t start = 0, count = 0;
        const QString s = ranges.cell(r, 0);
        // An empty start cell is taken as address 0; the count cell gets no such allowance.
        if (!s.isEmpty() && !parseHex16(s, start))
            return fail(QStringLiteral("'%1' is not a valid integer value").arg(s));
        if (!parseHex16(ranges.cell(r, 1), count))
            return fail(QStringLiteral("'%1' is not a valid integer value").arg(ranges.cell(r, 1)));
        fresh.push_back(TDatawRec{start, std::vector<std::uint16_t>(count, 0)});
    }

    std::size_t block = 0, pos = 0;
    // Row 0 is skipped, and so is any row with an empty offset cell, such as the blank rows
    // RefreshCfgGrid leaves between blocks.
    for (int r = 1; r < cells.rowCount(); ++r) {
        if (cells.cell(r, ColOffset).isEmpty())
            continue;
        // A range with no values left moves on to the next one (also past empty ranges).
        while (block < fresh.size() && pos >= fresh[block].Values.size() && block + 1 < fresh.size()) {
            ++block;
            pos = 0;
        }
        for (int c = ColValue0; c < cells.columnCount(); ++c) {
            const QString t = cells.cell(r, c);
            if (t.trimmed().isEmpty())
                continue;
            std::uint16_t v = 0;
            if (!parseHex16(t, v))
                return fail(QStringLiteral("'%1' is not a valid integer value").arg(t));
            if (block >= fresh.size() || pos >= fresh[block].Values.size())
                return fail(QStringLiteral("Значений в строке %1 больше, чем регистров в диапазоне").arg(r));
            // Values fill a block in the order they appear, whatever column they sit in; the
            // offset cell only marks the row as holding data.
            fresh[block].Values[pos++] = v;
        }
    }
    image = std::move(fresh);
    if (templateSave)
        templateSave(image);
    return true;
}

// Reads the selected cell as the low word and the next cell as the high word; from the last value
// column, the next cell is the next row's first value cell. Unreadable cells count as 0. Example:
// low 0x0000 and high 0x3F80 give Hex32 3F800000, and the float text shows 1.
void CfgGrid::selectGridCell(int row, int column)
{
    sbHex[0] = QStringLiteral("Столбец: ") + QString::number(column - 1);
    sbHex[1] = QStringLiteral("Строка: ") + QString::number(row);
    auto value = [&](int r, int c) -> std::uint32_t {
        std::uint16_t v = 0;
        return parseHex16(cells.cell(r, c), v) ? v : 0;
    };
    const std::uint32_t low = value(row, column);
    const std::uint32_t high = column == ColValueF ? value(row + 1, ColValue0) : value(row, column + 1);
    const std::uint32_t v32 = (high << 16) | low;
    sbHex[2] = QStringLiteral("Hex32: ") + QStringLiteral("%1").arg(v32, 8, 16, QLatin1Char('0')).toUpper();
    sbHex[3] = QStringLiteral("UI16: ") + QString::number(low);
    sbHex[4] = QStringLiteral("UI32: ") + QString::number(v32);
    QString bin;
    for (int i = 0; i < 16; ++i) {
        // Bits are prepended from bit 0 up, with a space before each group of four, so 0x00A5
        // reads " 0000 0000 1010 0101".
        bin.prepend((low >> i) & 1 ? QLatin1Char('1') : QLatin1Char('0'));
        if (i % 4 == 3)
            bin.prepend(QLatin1Char(' '));
    }
    sbHex[5] = QStringLiteral("BIN:") + bin;
    floatText = pagevalues::general15(double(std::bit_cast<float>(v32)));
}

// Writes the float's low word into the selected cell and its high word into the next one, moving
// to the next row's first value cell from the last column. Text that does not parse leaves the
// grid unchanged.
void CfgGrid::UpdateFloatValue(const QString &text)
{
    floatText = text;
    qint64 c = 0, r = 0;
    if (!pagevalues::parseInt(sbHex[0].mid(8), c) || !pagevalues::parseInt(sbHex[1].mid(7), r))
        return;
    QString t = text.trimmed();
    // Both the locale's decimal separator and a comma become a dot before parsing, so 1,5 reads as
    // 1.5.
    t.replace(pagevalues::decimalSeparator(), QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(float(d));
    cells.setCell(int(r), int(c) + 1, hex4(bits & 0xFFFF));
    if (c == 16)
        cells.setCell(int(r) + 1, ColValue0, hex4(bits >> 16));
    else
        cells.setCell(int(r), int(c) + 2, hex4(bits >> 16));
}

QString CfgGrid::validateValueEntry(const QString &entry)
{
    // Empty text or text over four characters becomes FFFF; anything else passes through without
    // being parsed.
    if (entry.isEmpty() || entry.size() > 4)
        return QStringLiteral("FFFF");
    return entry;
}

void CfgGrid::logSizeEntry(const QString &entry)
{
    if (!entry.isEmpty())
        AddLog(entry);
}

void CfgGrid::setValueCell(int row, int column, const QString &entry)
{
    cells.setCell(row, column, validateValueEntry(entry));
}

// Text that is empty, longer than four characters or not hex gets a warning and changes nothing.
// Otherwise the new start N, with the block's current length, is tested against every other block;
// on overlap it warns and writes back the previous cell text. Example: a block covering 0x10 to
// 0x1F clashes with N = 0x1E, since 0x10 <= 0x1E < 0x20.
void CfgGrid::enterRangeStart(TDataw &image, int record, const QString &text)
{
    if (record < 0 || std::size_t(record) >= image.size())
        return;
    const QString previous = ranges.cell(record, 0);
    QString t = text;
    std::uint16_t n = 0;
    if (t.isEmpty() || t.size() > 4 || !parseHex16(t, n)) {
        if (warning)
            warning(QStringLiteral("Значение должно быть в диапазоне [0,FFFF]"));
        return;
    }
    const std::uint32_t N = n, Lf = std::uint32_t(image[std::size_t(record)].Values.size());
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (int(i) == record)
            continue;
        const Span b = span(image[i]);
        if ((b.s <= N && N + Lf <= b.e) || (N <= b.s && b.s < N + Lf) || (b.s <= N && N < b.e) || (N <= b.s && b.e <= N + Lf)) {
            if (warning)
                warning(QStringLiteral("Диапазон [") + t + QStringLiteral("] не должен пересекаться с уже существующими"));
            t = previous;
            break;
        }
    }
    // The image takes the start that the cell now holds, so a refused start leaves the old value
    // in both.
    ranges.setCell(record, 0, t);
    std::uint16_t start = 0;
    if (parseHex16(t, start))
        image[std::size_t(record)].Start = start;
    RefreshCfgGrid(image);
    if (refreshControls)
        refreshControls();
}

void CfgGrid::enterRangeCount(TDataw &image, int record, const QString &text)
{
    if (record < 0 || std::size_t(record) >= image.size())
        return;
    const QString previous = ranges.cell(record, 1);
    QString t = text;
    std::uint16_t m = 0;
    // Zero is refused as well. The overlap test runs from the block's current start with the new
    // length, and on overlap the previous count text is restored.
    if (t.isEmpty() || t.size() > 4 || !parseHex16(t, m) || m == 0) {
        if (warning)
            warning(QStringLiteral("Значение длины должно быть в диапазоне [1,FFFF]"));
        return;
    }
    const std::uint32_t Sf = image[std::size_t(record)].Start, M = m;
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (int(i) == record)
            continue;
        const Span b = span(image[i]);
        if ((b.s <= Sf && Sf + M <= b.e) || (Sf <= b.s && Sf + M > b.s) || (Sf <= b.s && Sf + M >= b.e)) {
            if (warning)
                warning(QStringLiteral("Диапазон не должен пересекаться с уже существующими"));
            t = previous;
            break;
        }
    }
    ranges.setCell(record, 1, t);
    std::uint16_t len = 0;
    if (parseHex16(t, len))
        image[std::size_t(record)].Values.resize(len, 0);
    RefreshCfgGrid(image);
}

// Adds a one-value block at address 0 unless a non-empty block already starts there, warning once
// for each such block. Controls and grid are redrawn either way.
void CfgGrid::appendRange(TDataw &image)
{
    bool refused = false;
    for (const TDatawRec &b : image) {
        if (b.Start == 0 && !b.Values.empty()) {
            refused = true;
            if (warning)
                warning(QStringLiteral("Диапазон [0: 1] не должен пересекаться с уже существующими"));
        }
    }
    if (!refused)
        image.push_back(TDatawRec{0, {0}});
    if (refreshControls)
        refreshControls();
    RefreshCfgGrid(image);
}

// Erases the block, then copies the remaining ranges rows onto the remaining blocks by position,
// so the image takes the start and count shown in that grid. Apply_Hex then reads values back from
// the redrawn cells and, when set, calls templateSave.
void CfgGrid::deleteRange(TDataw &image, int record)
{
    if (record < 0 || std::size_t(record) >= image.size())
        return;
    image.erase(image.begin() + record);
    std::vector<QStringList> rest;
    for (int r = 0; r < ranges.rowCount(); ++r)
        if (r != record)
            rest.push_back({ranges.cell(r, 0), ranges.cell(r, 1)});
    // The remaining records hold what the operator sees; the blocks follow them.
    for (std::size_t i = 0; i < image.size() && i < rest.size(); ++i) {
        std::uint16_t s = 0, n = 0;
        if (parseHex16(rest[i][0], s))
            image[i].Start = s;
        if (parseHex16(rest[i][1], n))
            image[i].Values.resize(n, 0);
    }
    if (refreshControls)
        refreshControls();
    RefreshCfgGrid(image);
    Apply_Hex(image);
}

// Sums the count plus 16 over every range before record (or over range 0 itself when record is 0),
// divides by 16 with the rounding below, and adds two for any record after the first. Returns -1
// when record is out of range or the row is past the grid. Example: record 1 after a range of
// count 0x20 gives a = 0x30, r = 3, then 5.
int CfgGrid::gridRowOfRange(int record) const
{
    if (record < 0 || record >= ranges.rowCount())
        return -1;
    std::uint16_t a = 0;
    const int last = record == 0 ? 0 : record - 1;
    for (int i = 0; i <= last; ++i) {
        std::uint16_t n = 0;
        parseHex16(ranges.cell(i, 1), n);
        a = std::uint16_t(a + n + 16);
    }
    int r = a / 16;
    const int rem = a % 16;
    // For example, a = 0x18 gives r 1 and remainder 8, so r becomes 2; a = 0x28 gives r 2 and
    // stays 2.
    if (rem > 8 || (rem == 8 && (r % 2) == 1))
        ++r;   // halves go to the even neighbour
    if (record != 0)
        r += 2;
    return cells.rowCount() > r ? r : -1;
}
