/*
 * Checks the two WG-43 retransmission tables. The v.1 table keeps one partner byte per station in
 * the 128 registers (256 bytes) from 0xC080. The grid shows it in column pairs of 26 stations, and
 * confirmPartner keeps pairs mutual. The extended table at 0xD000 keeps entries of four registers:
 * a node count, up to six node bytes and a byte 7 that is left alone. packRoutes and
 * confirmRouteNode normalise its rows. Several tests also cover short blocks being lengthened and
 * the table being written only for WG-43.
 */
#include "PagesFixture.h"

namespace {
// A WG-43 image with both tables at the start of their blocks.
TDataw wg43Image(std::size_t extRegisters = 1024)
{
    // image[3] is the 0xC080 block and image[4] is the 0xD000 block. Tests index them by position.
    return {{0xC001, {0, 0}},
            {0xC020, std::vector<std::uint16_t>(12, 0)},
            {0xC040, std::vector<std::uint16_t>(13, 0)},
            {0xC080, std::vector<std::uint16_t>(128, 0)},
            {0xD000, std::vector<std::uint16_t>(extRegisters, 0)}};
}
// Byte n lives in register n / 2, with odd n in the high byte. For example, n = 7 is the high byte
// of the fourth register. Only a block starting exactly at base is touched.
void setByte(TDataw &image, std::uint32_t base, int n, std::uint8_t value)
{
    for (TDatawRec &b : image)
        if (b.Start == base) {
            std::uint16_t &r = b.Values[std::size_t(n / 2)];
            r = (n % 2) ? std::uint16_t((r & 0xFF) | (value << 8)) : std::uint16_t((r & 0xFF00) | value);
        }
}
} // namespace

TEST_F(PagesTest, V1TableShowsStationsInColumnPairs)
{
    TDataw image = wg43Image();
    // Stations 7 and 30 are paired, and station 254 has partner 1.
    setByte(image, 0xC080, 7, 30);
    setByte(image, 0xC080, 30, 7);
    setByte(image, 0xC080, 254, 1);
    pages.RefreshControls(image, ModuleType::WG43);
    const PageGrid &g = pages.grid("TV_WG_43_Ret");
    EXPECT_EQ(g.cell(7, 0), "7");
    EXPECT_EQ(g.cell(7, 1), "30");
    EXPECT_EQ(g.cell(4, 2), "30");   // station 30: row 4 of pair 1
    EXPECT_EQ(g.cell(4, 3), "7");
    // Station 254 is pair 9 (254 / 26), row 20 (254 % 26), at column 18.
    EXPECT_EQ(g.cell(254 % 26, 18), "254");
    // Station 0 is not used, and pairs 10 and 11 would start at station 260, above 255.
    EXPECT_EQ(g.cell(0, 0), "");     // row 0 of pair 0 stays empty
    EXPECT_EQ(g.cell(0, 20), "");    // pairs 10 and 11 stay empty

    // A later configuration without the pair leaves no partner behind.
    setByte(image, 0xC080, 7, 0);
    pages.RefreshControls(image, ModuleType::WG43);
    EXPECT_EQ(pages.partnerOf(7), "");
}

TEST_F(PagesTest, V1PairingIsMutual)
{
    pages.confirmPartner(5, "9");
    pages.confirmPartner(12, "40");
    ASSERT_EQ(pages.partnerOf(9), "5");
    ASSERT_EQ(pages.partnerOf(40), "12");
    // "012" reads as 12. Pairing 5 with 12 breaks both old pairs, so 9 and 40 are left with no
    // partner.
    EXPECT_TRUE(pages.confirmPartner(5, "012"));
    EXPECT_EQ(pages.partnerOf(5), "12");
    EXPECT_EQ(pages.partnerOf(12), "5");
    EXPECT_EQ(pages.partnerOf(9), "");
    EXPECT_EQ(pages.partnerOf(40), "");

    // 0 and 255 are outside [1,254]. Each is refused with one warning and leaves the pair as it
    // was.
    for (const char *bad : {"255", "0"}) {
        EXPECT_FALSE(pages.confirmPartner(5, bad));
        EXPECT_EQ(pages.partnerOf(5), "12");
    }
    EXPECT_EQ(warnings, QStringList({"Адрес должен быть в диапазоне [1,254]", "Адрес должен быть в диапазоне [1,254]"}));
    EXPECT_FALSE(pages.confirmPartner(5, "99999999999999999999999"));
    EXPECT_EQ(pages.partnerOf(5), "12");

    // Clearing 5 leaves 12 still pointing at 5.
    EXPECT_TRUE(pages.confirmPartner(5, ""));   // emptied, nothing else changes
    EXPECT_EQ(pages.partnerOf(5), "");
    EXPECT_EQ(pages.partnerOf(12), "5");
}

TEST_F(PagesTest, V1ResetThenWriteBackClearsTheTable)
{
    TDataw image = wg43Image();
    for (int n = 0; n < 256; ++n)
        setByte(image, 0xC080, n, 0x11);
    pages.RefreshControls(image, ModuleType::WG43);
    pages.resetPartners();
    EXPECT_EQ(pages.grid("TV_WG_43_Ret").cell(3, 0), "3");   // station cells stay
    pages.Apply_Cfg(image, ModuleType::WG43, {});
    // Write-back clears only the station bytes 1–254. Byte 0 (low byte of 0xC080) and byte 255
    // (high byte of 0xC0FF) keep 0x11.
    EXPECT_EQ(reg(image, 0xC080), 0x0011);   // byte 0 is not used
    EXPECT_EQ(reg(image, 0xC0BF), 0x0000);
    EXPECT_EQ(reg(image, 0xC0FF), 0x1100);   // byte 255 is not used
}

TEST_F(PagesTest, V1TableWrittenOnlyForWg43AndLengthened)
{
    TDataw image = wg43Image();
    image[3].Values.resize(10);
    pages.RefreshControls(image, ModuleType::WG43);
    // Pairs 200 and 3. Byte 200 is the low byte of 0xC080 + 100 and gets 3. Byte 3 is the high
    // byte of 0xC081 and gets 200.
    pages.confirmPartner(200, "3");
    pages.Apply_Cfg(image, ModuleType::WG43, {});
    ASSERT_EQ(image[3].Start, 0xC080);
    // A block cut to 10 registers is lengthened back to 128 before the write.
    EXPECT_EQ(image[3].Values.size(), 128u);
    EXPECT_EQ(reg(image, 0xC080 + 100), 3);
    EXPECT_EQ(reg(image, 0xC081), 200 << 8);

    TDataw xr = wg43Image();
    pages.RefreshControls(xr, ModuleType::WGXR);
    pages.confirmPartner(200, "3");
    pages.Apply_Cfg(xr, ModuleType::WGXR, {});
    // The same edit on WG-Х.R leaves the v.1 bytes untouched.
    EXPECT_EQ(reg(xr, 0xC080 + 100), 0);
}

// packRoutes moves the nodes of row 4 from node 2 and node 5 to nodes 1 and 2, sets the count to 2
// and empties the rest of the row.
TEST_F(PagesTest, ExtendedNormalisationCompactsNodes)
{
    PageGrid &g = pages.grid("TV_WG_43_ExtendedRet");
    g.setCell(4, 3, "21");   // node 2
    g.setCell(4, 6, "55");   // node 5
    pages.packRoutes();
    EXPECT_EQ(g.cell(4, 1), "2");
    EXPECT_EQ(g.cell(4, 2), "21");
    EXPECT_EQ(g.cell(4, 3), "55");
    for (int c = 4; c <= 7; ++c)
        EXPECT_EQ(g.cell(4, c), "");

    // A node of 300 is refused with a [0,255] warning. The row then shows 1 in the node-1 cell and
    // a count of 1.
    pages.confirmRouteNode(9, 3, "300");
    EXPECT_EQ(warnings, QStringList({"Адрес должен быть в диапазоне [0,255]"}));
    EXPECT_EQ(g.cell(9, 2), "1");   // moved to node 1 and counted
    EXPECT_EQ(g.cell(9, 1), "1");
}

TEST_F(PagesTest, ExtendedTableStoresCountNodesAndKeepsByte7)
{
    TDataw image = wg43Image();
    // Entry 4 starts at 0xD000 + 16. Its byte 7 is the high byte of 0xD013.
    setReg(image, 0xD000 + 4 * 4 + 3, 0xAB00);   // byte 7 of entry 4
    setReg(image, 0xC04C, 3);
    pages.RefreshControls(image, ModuleType::WG43);
    PageGrid &g = pages.grid("TV_WG_43_ExtendedRet");
    g.setCell(4, 3, "21");
    g.setCell(4, 6, "55");
    pages.Apply_Cfg(image, ModuleType::WG43, {});
    // Count 2 goes in the low byte and node 1 (21 = 0x15) in the high byte. Node 2 (55 = 0x37)
    // goes in the low byte of the next register.
    EXPECT_EQ(reg(image, 0xD010), 0x1502);   // count 2, node 1 = 21
    EXPECT_EQ(reg(image, 0xD011), 0x0037);   // node 2 = 55, node 3 = 0
    EXPECT_EQ(reg(image, 0xD012), 0x0000);
    EXPECT_EQ(reg(image, 0xD013), 0xAB00);
    pages.RefreshControls(image, ModuleType::WG43);
    EXPECT_EQ(g.cell(4, 4), "");   // nodes beyond the count are shown empty
}

// A 10-register extended block covers entries 0 and 1 and half of entry 2. Refresh logs the read
// error, fills only what is held and leaves row 5 as it was.
TEST_F(PagesTest, ShortExtendedBlockShowsWhatItHoldsAndIsLengthened)
{
    PageGrid &g = pages.grid("TV_WG_43_ExtendedRet");
    g.setCell(5, 1, "3");
    g.setCell(5, 2, "77");
    TDataw image = wg43Image(10);
    setReg(image, 0xD004, 0x0901);   // entry 1: one node, 9
    pages.RefreshControls(image, ModuleType::WG43);
    EXPECT_TRUE(logged("Ошибка при считывании данных для расширенной ретрансляции"));
    EXPECT_EQ(g.cell(1, 2), "9");
    EXPECT_EQ(g.cell(5, 2), "77");   // rows past the block keep what they showed
    pages.Apply_Cfg(image, ModuleType::WG43, {});
    EXPECT_EQ(image[4].Values.size(), 1024u);
    // Row 5 was given a count of 3 but has one node, so write-back stores count 1 with node 77
    // (0x4D) after lengthening the block to 1024.
    EXPECT_EQ(reg(image, 0xD014), 0x4D01);   // row 5 normalised: one node, 77
}
