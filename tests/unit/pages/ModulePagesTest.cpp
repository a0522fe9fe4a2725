/*
 * Checks the module grids (WG-01, WG-03, WG-05 and the PVX tables) against the module window that
 * starts at 0xC060 and the PVX ranges. RefreshControls appends zero blocks for missing ranges,
 * merges short blocks and fills the named PageGrids. Apply_Cfg writes the grids back into the same
 * registers. enterCell applies some column choices to the image at once. The tests also cover
 * failure logging, which pages are visible for each module type, and edits routed through
 * PageGridModel.
 */
#include "PagesFixture.h"
#include "pages/PageGridModel.h"

namespace {
// Builds an image holding a single block.
TDataw window(std::uint16_t start, std::vector<std::uint16_t> values) { return {{start, std::move(values)}}; }
} // namespace

// Only 0xC001 is present. Refresh appends blocks that reach 0xC060–0xC078 and the system register
// 0xC02B. The eight rows are numbered from 1 and show 0 and the falling-edge text.
TEST_F(PagesTest, Wg01WithoutWindowGetsZeroBlockAndShowsZeros)
{
    TDataw image{{0xC001, {0, 0}}};
    pages.RefreshControls(image, ModuleType::WG01);
    ASSERT_TRUE(holds(image, 0xC060) && holds(image, 0xC078));
    EXPECT_TRUE(holds(image, 0xC02B));
    const PageGrid &g = pages.grid("TV_WG_01");
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(g.cell(r, 0), QString::number(r + 1));
        EXPECT_EQ(g.cell(r, 1), "0");
        EXPECT_EQ(g.cell(r, 4), QStringLiteral("спад"));
    }
}

// Row r shows v[2r] and v[2r+1] in columns 1 and 2, and the counter v[0x10 + r] in column 3. For
// example, row 7 reads v[0xE] = 7 and v[0x17] = 255. Column 4 reads bit r of v[0x18]: 0x0005 sets
// bits 0 and 2, so rows 0 and 2 read "фронт".
TEST_F(PagesTest, Wg01EdgeBitsAndCountersRoundTrip)
{
    std::vector<std::uint16_t> v(25, 0);
    v[0] = 100; v[1] = 200; v[0xE] = 7; v[0x10] = 3; v[0x17] = 255; v[0x18] = 0x0005;
    TDataw image = window(0xC060, v);
    pages.RefreshControls(image, ModuleType::WG01);
    const PageGrid &g = pages.grid("TV_WG_01");
    EXPECT_EQ(g.cell(0, 1), "100");
    EXPECT_EQ(g.cell(0, 2), "200");
    EXPECT_EQ(g.cell(7, 1), "7");
    EXPECT_EQ(g.cell(0, 3), "3");
    EXPECT_EQ(g.cell(7, 3), "255");
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(g.cell(r, 4), (r == 0 || r == 2) ? QStringLiteral("фронт") : QStringLiteral("спад")) << r;
    pages.Apply_Cfg(image, ModuleType::WG01, {});
    EXPECT_EQ(reg(image, 0xC078), 0x0005);
    EXPECT_EQ(reg(image, 0xC06E), 7);
    EXPECT_EQ(reg(image, 0xC077), 255);
}

// Setting row 3 to pulse mode sets bit 3 of 0xC060, giving 0x0008. The choice in row 0 column 3
// appears as 0x0001 at 0xC062. 0xC063, loaded with 0x1234, reads 0 after write-back, and 0xC066
// keeps the 40 shown in row 2 column 4.
TEST_F(PagesTest, Wg03ModeBitAndUnmappedRegister)
{
    std::vector<std::uint16_t> v(12, 0);
    v[3] = 0x1234;
    v[4 + 2] = 40;
    TDataw image = window(0xC060, v);
    pages.RefreshControls(image, ModuleType::WG03);
    PageGrid &g = pages.grid("TV_WG_03");
    EXPECT_EQ(g.cell(2, 4), "40");
    g.setCell(3, 1, QStringLiteral("Импульсный"));
    g.setCell(0, 3, QStringLiteral("Последнее"));
    pages.Apply_Cfg(image, ModuleType::WG03, {});
    EXPECT_EQ(reg(image, 0xC060), 0x0008);
    EXPECT_EQ(reg(image, 0xC062), 0x0001);
    EXPECT_EQ(reg(image, 0xC063), 0);
    EXPECT_EQ(reg(image, 0xC066), 40);
}

TEST_F(PagesTest, Wg05ShowsNearestPowerOfTwo)
{
    // Shown values: 6 gives 8, 3000 gives 4096 rather than 2048, 5 gives 4, 60000 gives 32768 and
    // 0 gives 1. The rounding is therefore not by linear distance, and nothing is shown above
    // 32768.
    TDataw image = window(0xC060, {0, 6, 3000, 60000, 1, 1024, 32768, 5});
    pages.RefreshControls(image, ModuleType::WG05);
    const QStringList expected = {"1", "8", "4096", "32768", "1", "1024", "32768", "4"};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(pages.grid("TV_WG_05").cell(r, 1), expected[r]) << r;
    // The column is found by name, not by a fixed number.
    pages.enterCell(image, "TV_WG_05", 2, int(pages.grid("TV_WG_05").columns().indexOf("cxGridColumn30")), "16");   // a choice reaches the image at once
    EXPECT_EQ(reg(image, 0xC062), 16);
    // Write-back stores the rounded values, so 0 becomes 1 and 6 becomes 8.
    pages.Apply_Cfg(image, ModuleType::WG05, {});
    EXPECT_EQ(reg(image, 0xC060), 1);
    EXPECT_EQ(reg(image, 0xC061), 8);
}

// A 10-register window is merged into the 25-register block the page needs. Rows 0–4 show the held
// values, with row 4 column 2 reading v[9] = 10, and the rest show zeros.
TEST_F(PagesTest, Wg01PartialBlockIsMergedBeforeItIsShown)
{
    // The zero block the page appends must neither hide nor later overwrite the values held.
    TDataw image = window(0xC060, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    pages.RefreshControls(image, ModuleType::WG01);
    EXPECT_EQ(pages.grid("TV_WG_01").cell(0, 1), "1");
    EXPECT_EQ(pages.grid("TV_WG_01").cell(4, 2), "10");
    EXPECT_EQ(pages.grid("TV_WG_01").cell(5, 1), "0");
    // The image holds the merged window plus the system ranges refresh adds, three blocks in all.
    ASSERT_EQ(image.size(), 3u);   // + system ranges
    const TDatawRec *w = nullptr;
    for (const TDatawRec &b : image)
        if (b.Start == 0xC060)
            w = &b;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Values.size(), 25u);
    EXPECT_EQ(w->Values[9], 10);
    EXPECT_EQ(w->Values[10], 0);
    pages.Apply_Cfg(image, ModuleType::WG01, {});
    EXPECT_EQ(reg(image, 0xC069), 10);
}

// A two-register COM block keeps both values. 50 shows as 500 ms, and bit 4 in 0x0013 survives
// write-back.
TEST_F(PagesTest, ComPartialBlockKeepsItsRegisters)
{
    TDataw image{{0xC040, {0x0013, 50}}};
    pages.RefreshControls(image, ModuleType::WG41);
    EXPECT_EQ(shown("edCfg_COM_Protocol"), "Master Modbus");
    EXPECT_EQ(shown("edCfg_COM_tnp"), "500");
    pages.Apply_Cfg(image, ModuleType::WG41, {});
    EXPECT_EQ(reg(image, 0xC040), 0x0013);
    EXPECT_EQ(reg(image, 0xC041), 50);
}

// The octets pack high byte first. 192.168 becomes 0xC0A8 at 0xC044, and 1.10 becomes 0x010A at
// 0xC043. A timeout of 1005 ms stores 100 and shows as 1000.
TEST_F(PagesTest, Wg42AddressAndTimeout)
{
    TDataw image{{0xC040, std::vector<std::uint16_t>(5, 0)}};
    setReg(image, 0xC040, 0x4444);
    pages.RefreshControls(image, ModuleType::WG42);
    pages.enter("edCfg_42_IP_Addr_3", "192");
    pages.enter("edCfg_42_IP_Addr_2", "168");
    pages.enter("edCfg_42_IP_Addr_1", "1");
    pages.enter("edCfg_42_IP_Addr_0", "10");
    pages.enter("edCfg_42_tnp", "1005");
    pages.Apply_Cfg(image, ModuleType::WG42, {});
    EXPECT_EQ(reg(image, 0xC044), 0xC0A8);
    EXPECT_EQ(reg(image, 0xC043), 0x010A);
    EXPECT_EQ(reg(image, 0xC041), 100);
    EXPECT_EQ(reg(image, 0xC040), 0x4444);   // neither shown nor written
    pages.RefreshControls(image, ModuleType::WG42);
    EXPECT_EQ(shown("edCfg_42_tnp"), "1000");
    EXPECT_EQ(QStringList({shown("edCfg_42_IP_Addr_3"), shown("edCfg_42_IP_Addr_2"), shown("edCfg_42_IP_Addr_1"),
                           shown("edCfg_42_IP_Addr_0")}).join('.'),
              "192.168.1.10");
    // An octet above 255 is refused with a message: the octet keeps its value (300 would have been
    // stored as its low byte, 44).
    QStringList warnings;
    // Replaces the fixture's handler, so this warning goes only to the local list.
    pages.warning = [&warnings](const QString &text) { warnings << text; };
    EXPECT_EQ(pages.enter("edCfg_42_IP_Addr_0", "300"), QStringLiteral("10"));
    EXPECT_EQ(warnings.size(), 1);
    pages.Apply_Cfg(image, ModuleType::WG42, {});
    EXPECT_EQ(reg(image, 0xC043), 0x010A);
}

TEST_F(PagesTest, PvxTablesShowAndWriteBack)
{
    TDataw image;
    // setReg ignores addresses that are not in a block. The first refresh appends the zero-filled
    // ranges so the setReg calls below have registers to write.
    pages.RefreshControls(image, ModuleType::WGXU);   // all ranges appended zero-filled
    setReg(image, 0xC078, 11);
    setReg(image, 0xC079, 12);
    setReg(image, 0xC090, 0x0012);
    setReg(image, 0xC093, 0x5555);
    setReg(image, 0xC095, 9);
    setReg(image, 0xC052, 3000);
    pages.RefreshControls(image, ModuleType::WGXU);
    const PageGrid &di = pages.grid("TV_PVX_DI");
    EXPECT_EQ(di.rowCount(), 12);
    // Column 3 reads 13 with no register set for it. Columns 4 and 5 show 0xC078 and 0xC079.
    EXPECT_EQ(di.cell(0, 3), "13");
    EXPECT_EQ(di.cell(0, 4), "11");
    EXPECT_EQ(di.cell(0, 5), "12");
    const PageGrid &dout = pages.grid("TV_PVX_DO");
    // 0x0012 at 0xC090 puts row 1 in pulse mode. Write-back stores 0x0002, while 0xC093 and 0xC079
    // are kept as loaded.
    EXPECT_EQ(dout.cell(1, 1), QStringLiteral("Импульсный"));
    for (int r : {0, 2, 3})
        EXPECT_EQ(dout.cell(r, 1), QStringLiteral("Потенциальный"));
    EXPECT_EQ(dout.cell(1, 4), "9");
    // 3000 at 0xC052 is shown as 4096 and stored as 4096, the same rounding as WG-05.
    EXPECT_EQ(pages.grid("TV_PVX_AI").cell(2, 1), "4096");
    pages.Apply_Cfg(image, ModuleType::WGXU, {});
    EXPECT_EQ(reg(image, 0xC090), 0x0002);
    EXPECT_EQ(reg(image, 0xC093), 0x5555);
    EXPECT_EQ(reg(image, 0xC079), 12);
    EXPECT_EQ(reg(image, 0xC052), 4096);

    pages.enterCell(image, "TV_PVX_AI", 0, int(pages.grid("TV_PVX_AI").columns().indexOf("cxGridColumn109")), "64");
    EXPECT_EQ(reg(image, 0xC050), 64);
}

// An emptied DI input cell makes Apply_Cfg log the Apply_PV_X context. The AI choice entered
// before it still reaches 0xC050, so earlier writes stand when a later step fails.
TEST_F(PagesTest, PvxEmptyInputCellStopsTheApplierWithItsContext)
{
    TDataw image;
    pages.RefreshControls(image, ModuleType::WGXU);
    pages.grid("TV_PVX_DI").setCell(5, 1, QString());
    pages.grid("TV_PVX_AI").setCell(0, 1, "2");
    pages.Apply_Cfg(image, ModuleType::WGXU, {});
    EXPECT_TRUE(logged("[TfrmMain.Apply_PV_X]"));
    EXPECT_EQ(reg(image, 0xC050), 2);   // written before the failure
}

TEST_F(PagesTest, PvxTableCutByItsBlockFailsOnShow)
{
    // Two blocks start at 0xC050, and the first holds only three registers. Refresh returns false
    // and logs the RefreshControls context.
    TDataw image{{0xC001, {0, 0}}, {0xC020, std::vector<std::uint16_t>(12, 0)}, {0xC040, std::vector<std::uint16_t>(13, 0)},
                 {0xC050, {1, 2, 3}}, {0xC050, std::vector<std::uint16_t>(8, 0)}, {0xC060, std::vector<std::uint16_t>(56, 0)}};
    EXPECT_FALSE(pages.RefreshControls(image, ModuleType::WGXU));
    EXPECT_TRUE(logged("[TfrmMain.RefreshControls]"));
}

TEST_F(PagesTest, PagesAndCaptionsFollowTheModuleType)
{
    TDataw image;
    pages.RefreshControls(image, ModuleType::WGXU);
    // WG-Х.U shows the system page, the 41 page and the three PVX pages. WG-42 drops to the system
    // page and its own page, and an undefined type leaves only the system page.
    EXPECT_EQ(pages.visiblePages(),
              QStringList({"TS_System", "cxTS_Cfg_41", "cxTS_Cfg_PVX_DI", "cxTS_Cfg_PVX_AI", "cxTS_Cfg_PVX_DO"}));
    EXPECT_EQ(pages.control("cxTS_Cfg_41").text, QStringLiteral("WG-Х.U"));
    pages.RefreshControls(image, ModuleType::WG42);
    EXPECT_EQ(pages.visiblePages(), QStringList({"TS_System", "cxTS_Cfg_42"}));
    EXPECT_EQ(pages.control("cxTS_Cfg_41").text, QStringLiteral("WG-Х.U"));   // last caption stays
    pages.RefreshControls(image, ModuleType::Undefined);
    EXPECT_EQ(pages.visiblePages(), QStringList({"TS_System"}));
    // toJson includes the bus protocol control but not the WG-42 timeout. Its "state" object
    // records page visibility.
    const QJsonObject json = pages.toJson();
    EXPECT_TRUE(json.contains("edCfg_ZEBUS_Protocol"));
    EXPECT_FALSE(json.contains("edCfg_42_tnp"));
    EXPECT_FALSE(json["state"].toObject()["cxTS_Cfg_42"].toObject()["visible"].toBool());
}

TEST_F(PagesTest, GridCellEntriesRunTheirColumnRules)
{
    TDataw image;
    pages.RefreshControls(image, ModuleType::WGXU);
    // Cell entries clamp per column: counters to 255, values to 0 and 65535. An AI choice at row 1
    // is written to 0xC051 at once.
    EXPECT_EQ(pages.enterCell(image, "TV_WG_01", 0, 3, "300"), "255");
    EXPECT_EQ(pages.enterCell(image, "TV_WG_01", 0, 1, "-3"), "0");
    EXPECT_EQ(pages.enterCell(image, "TV_PVX_DI", 2, 5, "70000"), "65535");
    EXPECT_EQ(pages.enterCell(image, "TV_PVX_AI", 1, 1, "128"), "128");
    EXPECT_EQ(reg(image, 0xC051), 128);   // the AI choice is applied at once
    // The v.1 table has 26 stations per column pair. Row 5 of pair 1, columns 2 and 3, is station
    // 26 + 5 = 31, and entering 7 makes 7's partner 31.
    EXPECT_EQ(pages.enterCell(image, "TV_WG_43_Ret", 5, 3, "7"), "7");   // station 31
    EXPECT_EQ(pages.partnerOf(7), "31");
    // The entry returns empty because a node typed into column 4 moves to column 2, the first
    // node, when the earlier nodes are empty.
    EXPECT_EQ(pages.enterCell(image, "TV_WG_43_ExtendedRet", 3, 4, "12"), "");   // node 3 moves to node 1
    EXPECT_EQ(pages.grid("TV_WG_43_ExtendedRet").cell(3, 2), "12");
}

TEST_F(PagesTest, GridModelEditsGoThroughTheCellRules)
{
    TDataw image;
    // The model writes through the callback to enterCell, so edits follow the same cell rules as
    // direct entries.
    PageGridModel model(&pages.grid("TV_WG_43_Ret"),
                        [&](int r, int c, const QString &t) { pages.enterCell(image, "TV_WG_43_Ret", r, c, t); });
    // 24 columns means 12 pairs of station and partner.
    ASSERT_EQ(model.columnCount(), 24);
    ASSERT_TRUE(model.setData(model.index(5, 1), "9", Qt::EditRole));   // station 5 pairs with 9
    EXPECT_EQ(model.data(model.index(9, 1), Qt::DisplayRole).toString(), "5");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::UserRole).toString(), "V_WG_43_RetColumn2");
}
