/*
 * Exercises CfgGrid, which lays a register image (TDataw blocks of a start address and values)
 * into a hex cell grid and a range list, reads edits back with Apply_Hex, and changes ranges
 * through enterRangeStart, enterRangeCount, appendRange and deleteRange. The fixture wires the
 * grid's warning, refreshControls and templateSave callbacks to counters, so tests can see when
 * the grid warns, asks for a refresh or saves. Update_diap_cfg merges touching or overlapping
 * blocks. PageGrid's hex-number storage must read back exactly like plain text storage.
 */
#include "PagesFixture.h"
#include "hexgrid/CfgGrid.h"

namespace {

class GridTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The callbacks are set before any grid call; each one records into the fixture, so tests
        // can count warnings, refreshes and saves.
        grid.warning = [this](const QString &t) { warnings << t; };
        grid.refreshControls = [this] { ++refreshes; };
        grid.templateSave = [this](const TDataw &) { ++saves; };
    }
    // Joins a whole grid row with '|', so an empty row of 19 columns reads as 18 separators.
    QString row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < grid.cells.columnCount(); ++c)
            cells << grid.cells.cell(r, c);
        return cells.join('|');
    }
    CfgGrid grid;
    TDataw imageRef;
    int refreshes = 0;
    int saves = 0;
};

// Returns n consecutive values starting at from; for example seq(3, 5) is 5, 6, 7.
std::vector<std::uint16_t> seq(int n, std::uint16_t from = 1)
{
    std::vector<std::uint16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(std::uint16_t(from + i));
    return v;
}

} // namespace

TEST_F(GridTest, LayoutSortsBlocksAndSeparatesThem)
{
    // The block starts are given out of order, and RefreshCfgGrid sorts the image in place.
    TDataw image{{0x0010, {0xA, 0xB}}, {0x0005, {1, 2, 3}}, {0x0100, seq(17)}};
    grid.RefreshCfgGrid(image);
    ASSERT_EQ(image[0].Start, 0x0005);
    // rows: 0 empty | 1 = 0x0000 | 2 empty | 3 = 0x0010 | 4 empty | 5, 6 = 0x0100, 0x0110
    ASSERT_EQ(grid.cells.rowCount(), 7);
    for (int r : {0, 2, 4})
        EXPECT_EQ(row(r), QString(18, '|')) << r;
    // Each data row covers 16 addresses. Column 0 holds the row address, column 1 holds the block
    // length on its first row only, and columns 2..17 hold offsets 0x0..0xF, so the block at
    // 0x0005 starts in column 7.
    EXPECT_EQ(row(1), "0000|0003|" + QString(5, '|') + "0001|0002|0003" + QString(9, '|'));
    EXPECT_EQ(row(3), "0010|0002|000A|000B" + QString(15, '|'));
    EXPECT_EQ(grid.cells.cell(5, 0), "0100");
    EXPECT_EQ(grid.cells.cell(5, 1), "0011");
    // Value 16 of seq(17) is 0x0010, at offset 0xF in column 17.
    EXPECT_EQ(grid.cells.cell(5, 17), "0010");
    EXPECT_EQ(row(6), "0110||0011" + QString(16, '|'));   // one value in column 0x00, no size
    // The range list has one row per block, with start and length in hex.
    EXPECT_EQ(grid.ranges.rowCount(), 3);
    EXPECT_EQ(grid.ranges.cell(2, 0), "0100");
    EXPECT_EQ(grid.ranges.cell(2, 1), "0011");
}

TEST_F(GridTest, ApplyHexPlacesValuesByReadingOrder)
{
    TDataw image{{0x0005, {1, 2, 3}}, {0x0100, seq(17)}};
    grid.RefreshCfgGrid(image);
    // Column 2 + 6 is address 0x0006, the second value of the block at 0x0005; the lower-case text
    // reads back as 0xBEEF.
    grid.setValueCell(1, 2 + 6, "beef");
    // Row 4 is 0x0110 of the block at 0x0100, so column 2 holds its 17th value.
    grid.setValueCell(4, 2, "");   // emptied: FFFF
    ASSERT_TRUE(grid.Apply_Hex(image));
    EXPECT_EQ(image[0].Values, (std::vector<std::uint16_t>{1, 0xBEEF, 3}));
    EXPECT_EQ(image[1].Values[16], 0xFFFF);
    EXPECT_EQ(saves, 1);

    // An empty range list leaves an empty image (and still saves the template).
    grid.ranges.setRowCount(0);
    // With both grids emptied, Apply_Hex still succeeds, clears the image and saves.
    grid.cells.setRowCount(0);
    ASSERT_TRUE(grid.Apply_Hex(image));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(saves, 2);
}

TEST_F(GridTest, ApplyHexFailuresLeaveTheImage)
{
    TDataw image{{0x0000, seq(4)}};
    grid.RefreshCfgGrid(image);
    // G is not a hex digit, so Apply_Hex fails and logs under the tag checked below.
    grid.cells.setCell(1, 2, "12G4");
    EXPECT_FALSE(grid.Apply_Hex(image));
    EXPECT_TRUE(logged("[TfrmMain.Apply_Hex]"));
    grid.cells.setCell(1, 2, "0001");
    // Neither failure changes the image or calls templateSave.
    grid.ranges.setCell(0, 1, "0003");   // more values in the rows than the range holds
    EXPECT_FALSE(grid.Apply_Hex(image));
    EXPECT_EQ(image, (TDataw{{0x0000, seq(4)}}));
    EXPECT_EQ(saves, 0);
}

TEST_F(GridTest, CellClickReadouts)
{
    TDataw image{{0x0000, std::vector<std::uint16_t>(17, 0)}};
    image[0].Values[15] = 0x1234;
    image[0].Values[16] = 0xABCD;
    image[0].Values[3] = 0x0012;
    grid.RefreshCfgGrid(image);
    // Column 17 is offset 0xF. Hex32 takes this cell as the low half and the next address (row 2,
    // column 2) as the high half, giving 0xABCD1234 = 2882343476 unsigned. UI16 is the clicked
    // cell alone: 0x1234 = 4660.
    grid.selectGridCell(1, 17);
    EXPECT_EQ(grid.sbHex[0], "Столбец: 16");
    EXPECT_EQ(grid.sbHex[1], "Строка: 1");
    EXPECT_EQ(grid.sbHex[2], "Hex32: ABCD1234");
    EXPECT_EQ(grid.sbHex[3], "UI16: 4660");
    EXPECT_EQ(grid.sbHex[4], "UI32: 2882343476");

    grid.selectGridCell(2, 2);   // the next cell is empty: high half 0
    EXPECT_EQ(grid.sbHex[2], "Hex32: 0000ABCD");

    grid.selectGridCell(1, 5);
    // BIN shows the clicked cell's 16 bits in groups of four.
    EXPECT_EQ(grid.sbHex[5], "BIN: 0000 0000 0001 0010");

    image[0].Values[0] = 0x0000;
    image[0].Values[1] = 0x3FC0;
    grid.RefreshCfgGrid(image);
    grid.selectGridCell(1, 2);
    // Low half 0x0000 and high half 0x3FC0 form 0x3FC00000, the IEEE single 1.5, printed with a
    // comma.
    EXPECT_EQ(grid.floatText, "1,5");
}

TEST_F(GridTest, FloatEntryWritesTwoRegisters)
{
    TDataw image{{0x0000, std::vector<std::uint16_t>(17, 0x7777)}};
    grid.RefreshCfgGrid(image);
    grid.UpdateFloatValue("1.5");   // no cell clicked yet: ignored
    EXPECT_EQ(grid.cells.cell(1, 2), "7777");
    grid.selectGridCell(1, 2);
    // 1.5 is written back as low half 0x0000 in the clicked cell and high half 0x3FC0 in the next
    // one; unparsable text leaves both cells as they were.
    grid.UpdateFloatValue("1,5");
    EXPECT_EQ(grid.cells.cell(1, 2), "0000");
    EXPECT_EQ(grid.cells.cell(1, 3), "3FC0");
    grid.UpdateFloatValue("abc");
    EXPECT_EQ(grid.cells.cell(1, 3), "3FC0");
    grid.selectGridCell(1, 17);   // column 0x0F: high half goes to the next row
    // -2 is 0xC0000000, and its high half lands at the next address, row 2 column 2.
    grid.UpdateFloatValue("-2");
    EXPECT_EQ(grid.cells.cell(1, 17), "0000");
    EXPECT_EQ(grid.cells.cell(2, 2), "C000");
}

TEST_F(GridTest, CellValidators)
{
    // Empty text and text longer than four characters become FFFF; short text is kept as typed,
    // not padded.
    EXPECT_EQ(CfgGrid::validateValueEntry(""), "FFFF");
    EXPECT_EQ(CfgGrid::validateValueEntry("12345"), "FFFF");
    EXPECT_EQ(CfgGrid::validateValueEntry("12"), "12");
    CfgGrid::logSizeEntry("0020");
    EXPECT_TRUE(logged("0020"));
}

TEST_F(GridTest, RangeAddressMustNotOverlap)
{
    TDataw image{{0x0000, std::vector<std::uint16_t>(16, 0)}, {0x0010, std::vector<std::uint16_t>(16, 0)}};
    grid.RefreshCfgGrid(image);
    // Block 1 moved to 0x000F would overlap block 0 at 0x0000..0x000F, so the grid warns and Start
    // stays 0x0010.
    grid.enterRangeStart(image, 1, "000F");
    EXPECT_EQ(warnings.value(0), "Диапазон [000F] не должен пересекаться с уже существующими");
    EXPECT_EQ(image[1].Start, 0x0010);
    // Starting right at block 0's end only touches it, so there is no warning.
    grid.enterRangeStart(image, 1, "0010");
    EXPECT_EQ(warnings.size(), 1);   // touching ranges pass
    grid.enterRangeStart(image, 1, "0040");
    EXPECT_EQ(image[1].Start, 0x0040);
    EXPECT_EQ(refreshes, 3);
    // Empty and five-digit entries are both refused with the range-of-values warning.
    grid.enterRangeStart(image, 1, "");
    grid.enterRangeStart(image, 1, "12345");
    EXPECT_EQ(warnings.mid(1), QStringList({"Значение должно быть в диапазоне [0,FFFF]", "Значение должно быть в диапазоне [0,FFFF]"}));
}

TEST_F(GridTest, RangeCountMustNotOverlapOrBeZero)
{
    TDataw image{{0x0000, seq(16)}, {0x0020, seq(16)}};
    grid.RefreshCfgGrid(image);
    // Length 0 is refused. Length 0x21 from 0x0000 reaches 0x0020, where block 1 starts, so it
    // overlaps and is refused too.
    grid.enterRangeCount(image, 0, "0000");
    grid.enterRangeCount(image, 0, "0021");
    EXPECT_EQ(warnings, QStringList({"Значение длины должно быть в диапазоне [1,FFFF]", "Диапазон не должен пересекаться с уже существующими"}));
    EXPECT_EQ(image[0].Values.size(), 16u);
    // Length 0x20 ends at 0x001F, touching block 1, so the values grow to 32 and the new ones are
    // zero.
    grid.enterRangeCount(image, 0, "0020");   // touches: accepted
    ASSERT_EQ(image[0].Values.size(), 32u);
    EXPECT_EQ(image[0].Values[15], 16);
    EXPECT_EQ(image[0].Values[16], 0);
    // Shortening keeps the leading values.
    grid.enterRangeCount(image, 0, "0002");
    EXPECT_EQ(image[0].Values, (std::vector<std::uint16_t>{1, 2}));
}

TEST_F(GridTest, InsertAddsRangeAtZeroUnlessTaken)
{
    TDataw image;
    // appendRange adds a one-value block at 0x0000; a second call would overlap it, so it only
    // warns.
    grid.appendRange(image);
    EXPECT_EQ(image, (TDataw{{0x0000, {0}}}));
    EXPECT_EQ(grid.ranges.rowCount(), 1);
    grid.appendRange(image);
    EXPECT_EQ(warnings, QStringList({"Диапазон [0: 1] не должен пересекаться с уже существующими"}));
    EXPECT_EQ(image.size(), 1u);
}

TEST_F(GridTest, DeleteRemovesTheRangeAndAppliesTheGrid)
{
    TDataw image{{0x0000, seq(2)}, {0x0010, seq(3, 5)}, {0x0020, seq(1, 9)}};
    grid.RefreshCfgGrid(image);
    // Removing block 1 also applies the grid, which calls templateSave once.
    grid.deleteRange(image, 1);
    EXPECT_EQ(image, (TDataw{{0x0000, seq(2)}, {0x0020, seq(1, 9)}}));
    EXPECT_EQ(saves, 1);
}

TEST_F(GridTest, DeletedRangeNeededByAPageComesBack)
{
    ConfigPages &p = pages;
    // Here refreshControls runs the pages' RefreshControls, which after the delete puts back a
    // zero block of 25 values at 0xC060.
    grid.refreshControls = [&] { p.RefreshControls(imageRef, ModuleType::WG01); };
    imageRef = {{0xC001, {0, 0}}, {0xC020, std::vector<std::uint16_t>(12, 0)}, {0xC060, seq(25)}};
    grid.RefreshCfgGrid(imageRef);
    grid.deleteRange(imageRef, 2);
    ASSERT_EQ(imageRef.size(), 3u);
    EXPECT_EQ(imageRef[2], (TDatawRec{0xC060, std::vector<std::uint16_t>(25, 0)}));
}

TEST_F(GridTest, ClickOnRangeScrollsToItsRows)
{
    TDataw image{{0x0000, std::vector<std::uint16_t>(0x20, 0)}, {0x0100, std::vector<std::uint16_t>(0x18, 0)}, {0x0200, {1}}};
    grid.RefreshCfgGrid(image);   // rows: 0 | 1,2 | 3 | 4,5 | 6 | 7
    EXPECT_EQ(grid.gridRowOfRange(0), 3);   // (0x20 + 16) / 16
    EXPECT_EQ(grid.gridRowOfRange(1), 5);   // 3 + 2
    EXPECT_EQ(grid.gridRowOfRange(2), -1);  // (0x30 + 0x28) / 16 = 5.5 -> 6, + 2 = 8: past the grid
}

TEST(UpdateDiapCfg, MergesTouchingAndOverlappingBlocks)
{
    // Each case gives blocks and the image expected after merging. Blocks that touch or overlap
    // from one side merge into one spanning block, a block strictly inside another stays apart,
    // and where values overlap the earlier block's values win.
    struct Case {
        const char *label;
        TDataw in, out;
    } cases[] = {
        {"touching: the second block's values are kept",
         {{0x0000, std::vector<std::uint16_t>(16, 1)}, {0x0010, std::vector<std::uint16_t>(16, 2)}},
         {{0x0000, [] { auto v = std::vector<std::uint16_t>(16, 1); v.resize(32, 2); return v; }()}}},
        {"later block starts before",
         {{0x0010, {7, 7}}, {0x000E, {1, 2, 3}}},
         {{0x000E, {1, 2, 7, 7}}}},
        {"same start: the first block's values win",
         {{0xC060, {1, 2, 3}}, {0xC060, {0, 0, 0, 0, 0}}},
         {{0xC060, {1, 2, 3, 0, 0}}}},
        {"strictly inside stays",
         {{0x0000, std::vector<std::uint16_t>(16, 1)}, {0x0004, {9}}},
         {{0x0000, std::vector<std::uint16_t>(16, 1)}, {0x0004, {9}}}},
        {"apart stays",
         {{0x0000, {1}}, {0x0002, {2}}},
         {{0x0000, {1}}, {0x0002, {2}}}},
        {"chain of three",
         {{0x0000, {1}}, {0x0001, {2}}, {0x0002, {3}}},
         {{0x0000, {1, 2, 3}}}},
    };
    for (Case &c : cases) {
        Update_diap_cfg(c.in);
        EXPECT_EQ(c.in, c.out) << c.label;
    }
}

// The register grid keeps its cells as numbers: every text must read back exactly as a plain
// text grid would give it, whether it is a number's own spelling or something typed.
TEST(PageGridStore, HexNumbersReadAsTheTextsWritten)
{
    // Every text written, whether padded, lower-case, overlong, not hex or empty, must read back
    // from the hex grid exactly as from the text grid, also when it replaces a text typed before.
    PageGrid text({"a", "b"}, 3);
    PageGrid hex({"a", "b"}, 3, {}, PageGrid::Storage::HexNumbers);
    const QStringList writes = {"0012", "12", "00ab", "00AB", "10000", "FFFFFFFF", "FFFFFFFE", "xyz", " 0012",
                                "0x12", "", "0000", "123456789", "ABCD"};
    for (const QString &w : writes) {
        for (PageGrid *g : {&text, &hex}) {
            g->setCell(1, 1, QStringLiteral("own text"));
            g->setCell(1, 1, w);   // replaces a text of its own
            g->setCell(2, 0, w);
        }
        EXPECT_EQ(hex.cell(1, 1), text.cell(1, 1)) << qPrintable(w);
        EXPECT_EQ(hex.cell(2, 0), text.cell(2, 0)) << qPrintable(w);
        EXPECT_EQ(hex.isEmpty(2, 0), w.isEmpty()) << qPrintable(w);
    }
    // setNumber stores a number, which reads back as four upper-case hex digits.
    hex.setNumber(0, 0, 0x1F);
    EXPECT_EQ(hex.cell(0, 0), QStringLiteral("001F"));
    // Rows cut off lose their texts; rows added come back empty.
    hex.setCell(2, 1, QStringLiteral("typed"));
    // Shrinking to two rows drops row 2, so growing back gives it empty cells.
    hex.setRowCount(2);
    hex.setRowCount(3);
    EXPECT_TRUE(hex.isEmpty(2, 1));
    EXPECT_EQ(hex.cell(2, 1), QString());
    EXPECT_EQ(hex.cell(5, 0), QString());   // outside reads empty
    // toJson gives one array of cell texts per row.
    EXPECT_EQ(hex.toJson(), QJsonArray({QJsonArray{"001F", ""}, QJsonArray{"", "ABCD"}, QJsonArray{"", ""}}));
}
