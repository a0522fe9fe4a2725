/*
 * Checks the dximage block edits on small images whose registers hold their own addresses, so any
 * register that moves or is lost shows at once. Also checks how clampText turns text into a
 * bounded number.
 */
#include "DataExchangeFixture.h"

#include <gtest/gtest.h>

namespace {

// seq(from, n) yields from, from+1, and so on. A block built as seq(start, n) therefore holds each
// register's own address.
std::vector<std::uint16_t> seq(std::uint16_t from, int n)
{
    std::vector<std::uint16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(std::uint16_t(from + i));
    return v;
}

// Growing a block takes over the registers other blocks hold in the new range, without moving
// any register to another address and without losing those outside the range.
TEST(DataExchangeImage, GrowTakesOverNeighboursAndKeepsTheRest)
{
    TDataw img{{0x0100, seq(0x0100, 4)},    // grows to 0x0100..0x010F
               {0x0108, seq(0x0108, 4)},    // inside the new range: absorbed whole
               {0x0000, seq(0x0000, 2)},    // elsewhere: untouched
               {0x010E, seq(0x010E, 6)}};   // straddles the end: its tail stays
    const int idx = dximage::growBlock(img, 0, 0x0110);
    ASSERT_EQ(idx, 0);
    ASSERT_EQ(img.size(), 3u);
    EXPECT_EQ(img[0].Start, 0x0100);
    ASSERT_EQ(img[0].Values.size(), 16u);
    for (std::uint16_t a = 0x0100; a < 0x0110; ++a) {
        // No block held 0x0104..0x0107 or 0x010C..0x010D, so those read 0. Every other register
        // keeps its address as its value.
        const bool held = a < 0x0104 || (a >= 0x0108 && a < 0x010C) || a >= 0x010E;
        EXPECT_EQ(img[0].Values[a - 0x0100], held ? a : 0) << std::hex << a;
    }
    EXPECT_EQ(img[1], (TDatawRec{0x0000, seq(0x0000, 2)}));
    // The straddling block keeps only its four registers from 0x0110 on.
    EXPECT_EQ(img[2], (TDatawRec{0x0110, seq(0x0110, 4)}));
}

TEST(DataExchangeImage, GrowSplitsABlockThatSpansTheNewRange)
{
    TDataw img{{0x0010, seq(0x0010, 2)}, {0x0000, seq(0x0000, 0x20)}};
    const int idx = dximage::growBlock(img, 0, 0x0018);
    ASSERT_EQ(img.size(), 3u);
    // The wide block over 0x0000..0x001F is split around the grown range, leaving three blocks.
    // The grown block takes 0x0010..0x0017 with the split block's values.
    EXPECT_EQ(img[std::size_t(idx)], (TDatawRec{0x0010, seq(0x0010, 8)}));
    for (std::uint32_t a = 0; a < 0x20; ++a)
        EXPECT_EQ(fx::reg(img, a), a) << a;
    // findFirst and findLast agree, so no second block also holds 0x0012.
    EXPECT_EQ(dximage::findFirst(img, 0x0012), idx) << "each register is held once";
    EXPECT_EQ(dximage::findLast(img, 0x0012), idx);
}

TEST(DataExchangeImage, CutKeepsWhatFollowsAtItsAddresses)
{
    TDataw img{{0x0000, seq(0, 10)}, {0x0100, {7}}};
    // Removes registers 3 up to but not including 6 from block 0. Registers 6..9 stay at their
    // addresses in a new block.
    dximage::cutBlock(img, 0, 3, 6);
    ASSERT_EQ(img.size(), 3u);
    EXPECT_EQ(img[0], (TDatawRec{0x0000, seq(0, 3)}));
    EXPECT_EQ(img[1], (TDatawRec{0x0006, seq(6, 4)}));
    EXPECT_EQ(img[2], (TDatawRec{0x0100, {7}}));
}

TEST(DataExchangeImage, SharedClamp)
{
    // Empty, non-numeric or negative text gives 0. Values above max, including ones too large for
    // 64 bits, give max. Surrounding spaces are ignored.
    struct { const char *text; std::uint64_t max, want; } cases[] = {
        {"", 255, 0}, {"abc", 255, 0}, {"-5", 255, 0}, {"300", 255, 255}, {" 42 ", 255, 42},
        {"99999999999999999999999", 0xFFFFFFFF, 0xFFFFFFFF}, {"4294967296", 0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto &c : cases)
        EXPECT_EQ(dximage::clampText(QString::fromLatin1(c.text), c.max), c.want) << c.text;
}
} // namespace
