/*
 * Drives IoScannerModel with scanner images built by the fx fixture helpers and checks the
 * UsageMap it derives. The map has one row per 16 registers, keeping only rows that something
 * claims, in address order. Each cell holds the claimed bit mask, a colour (used, empty or
 * collision) and a hint with one '\r'-separated line per claim. As the expectations show, the last
 * desc argument gives the count in its high byte and bits, words or dwords in its low byte. The
 * model must outlive the map reference returned by show.
 */
#include "DataExchangeFixture.h"

#include "dataexchange/UsageMap.h"
#include "service/ModuleTypes.h"

#include <gtest/gtest.h>

using fx::desc;
using Colour = UsageMap::Colour;

namespace {
constexpr std::uint16_t kOn = 0x0140;   // system bus, read

// Returns a reference into m, so it stays valid only while that model lives. The image's
// descriptor count is descs.size(), and the model is refreshed as a WG43.
const UsageMap &show(IoScannerModel &m, const std::vector<fx::Regs> &descs)
{
    TDataw img = fx::scannerImage(0, std::uint16_t(descs.size()), descs);
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    return m.usageMap();
}

TEST(UsageMap, OverlappingWordsCollide)
{
    IoScannerModel m;
    // The first descriptor claims registers 0x10..0x13 and the second claims 0x12..0x13. Only
    // cells 2 and 3 are claimed twice, so cell 1 stays Used.
    const UsageMap &u = show(m, {desc(kOn, 1, 0, 0x0010, 0x0402), desc(kOn, 2, 0, 0x0012, 0x0202)});
    ASSERT_EQ(u.rows().size(), 1u);
    const UsageMap::Row &r = u.rows()[0];
    EXPECT_EQ(r.address, "0010");
    EXPECT_EQ(r.group, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(r.cells[std::size_t(c)], "FFFF");
    EXPECT_TRUE(r.cells[4].isEmpty());
    EXPECT_EQ(u.cellColour(0, 1), Colour::Used);
    EXPECT_EQ(u.cellColour(0, 2), Colour::Collision);
    EXPECT_EQ(u.cellColour(0, 3), Colour::Collision);
    EXPECT_EQ(u.cellColour(0, 4), Colour::Empty);
    // Each hint line reads descriptor index, ID, RTU and the offset inside that descriptor.
    // Register 0x12 is word 02 of descriptor 0 and word 00 of descriptor 1.
    EXPECT_EQ(u.cellHint(0, 2), "0. ID:0 RTU:1 Word 02\r1. ID:0 RTU:2 Word 00");
    EXPECT_EQ(u.cellHint(0, 0), "0. ID:0 RTU:1 Word 00");
    EXPECT_EQ(UsageMap::styleName(Colour::Collision), std::string("style_IOScannerStatistic_collision"));
}

TEST(UsageMap, BitsAfterAWordCollideWithIt)
{
    IoScannerModel m;
    // Bit address 0x0105 is register 0x10, bit 5 (16 * 16 + 5). Its three bits land inside the
    // word claimed by the first descriptor.
    const UsageMap &u = show(m, {desc(kOn, 1, 0, 0x0010, 0x0102), desc(kOn, 1, 0, 0x0105, 0x0300)});
    ASSERT_EQ(u.rows().size(), 1u);
    EXPECT_EQ(u.rows()[0].cells[0], "FFFF");
    EXPECT_EQ(u.cellColour(0, 0), Colour::Collision);
    EXPECT_EQ(u.cellHint(0, 0), "0. ID:0 RTU:1 Word 00\r1. ID:0 RTU:1 Bit: 5\r1. ID:0 RTU:1 Bit: 6\r1. ID:0 RTU:1 Bit: 7");
}

TEST(UsageMap, BitsAloneShowTheirMask)
{
    IoScannerModel m;
    // Two bits from 0 and one bit from 1 give mask 0003.
    const UsageMap &u = show(m, {desc(kOn, 1, 0, 0x0000, 0x0200), desc(kOn, 1, 0, 0x0001, 0x0100)});
    ASSERT_EQ(u.rows().size(), 1u);
    EXPECT_EQ(u.rows()[0].cells[0], "0003");
    EXPECT_EQ(u.cellColour(0, 0), Colour::Collision);   // bit 1 twice
}

TEST(UsageMap, DwordClaimsTwoRegistersPerItem)
{
    IoScannerModel m;
    const UsageMap &u = show(m, {desc(kOn, 1, 0, 0x0020, 0x0404)});
    ASSERT_EQ(u.rows().size(), 1u);
    EXPECT_EQ(u.rows()[0].address, "0020");
    const char *offsets[] = {"00", "00", "01", "01"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(u.cellColour(0, c), Colour::Used);
        EXPECT_EQ(u.cellHint(0, c), QStringLiteral("0. ID:0 RTU:1 Dword ") + offsets[c]);
    }
    EXPECT_EQ(u.cellColour(0, 4), Colour::Empty);
}

TEST(UsageMap, OffAndOutOfRangeDescriptorsClaimNothing)
{
    IoScannerModel m;
    const UsageMap &u = show(m, {desc(kOn | 1, 1, 0, 0x0030, 0x0402),     // processing off
                                 desc(kOn, 1, 0, 0x03FE, 0x0402),         // 1022..1025: only 1022, 1023
                                 desc(kOn, 1, 0, 0x3FFE, 0x0400),         // bits 0x3FFE..0x4001
                                 desc(kOn, 1, 0, 0x0100, 0x0209),         // unknown type
                                 desc(kOn, 1, 0, 0x0100, 0x0102)});
    // Only descriptor 4 and the in-range halves of descriptors 1 and 2 claim anything. Register
    // 1023 is row 0x3F0, cell 15.
    ASSERT_EQ(u.rows().size(), 2u);
    EXPECT_EQ(u.rows()[0].address, "0100");
    EXPECT_EQ(u.rows()[0].cells[0], "FFFF");
    EXPECT_EQ(u.cellHint(0, 0), "4. ID:0 RTU:1 Word 00");
    EXPECT_EQ(u.rows()[1].address, "03F0");
    EXPECT_EQ(u.rows()[1].cells[14], "FFFF");
    EXPECT_EQ(u.rows()[1].cells[15], "FFFF");
    EXPECT_EQ(u.cellColour(1, 15), Colour::Collision);   // bits 14 and 15 of 1023 as well
    // Two separators mean three claims: descriptor 1's word plus bits 14 and 15 from descriptor 2.
    EXPECT_EQ(u.entry(1023).hint.count(QLatin1Char('\r')), 2);
}

TEST(UsageMap, RefreshAfterApplyRebuildsTheMap)
{
    TDataw img = fx::scannerImage(0, 1, {desc(kOn, 1, 0, 0x0010, 0x0102)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    // The change handler takes a non-const node, hence the cast. It receives the first descriptor
    // before the editor field is changed and applied.
    IoScannerNode *d = const_cast<IoScannerNode *>(m.descriptorNodes()[0]);
    m.TV_IO_ScannerChange(d);
    m.editor().masterRef = "0200";
    m.Event_Apply_Descriptor();
    EXPECT_EQ(m.usageMap().rows()[0].address, "0010") << "the map follows the image, not the editor";
    // Only this explicit rebuild moves the row to the edited address 0200.
    m.rebuildUsageMap(img, ModuleType::WG43);
    ASSERT_EQ(m.usageMap().rows().size(), 1u);
    EXPECT_EQ(m.usageMap().rows()[0].address, "0200");
}
} // namespace
