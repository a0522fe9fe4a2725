/*
 * Tests IossdModel on the table at 0xE800: a 16-register header (count, retries, interval, delay)
 * followed by one 16-register block per descriptor, whose first five registers are flags, station
 * word, slave, master and time-out. Refresh_IOSSD turns the table into header strings and rows of
 * cell texts, and setCell and setHeader normalise entries. Apply_IOSSD and grd_IOSSDMouseLeave
 * write the table back, while IOSSD_count_deskrPropertiesEditValueChanged resizes the block in the
 * image and the rows together.
 */
#include "DataExchangeFixture.h"

#include "dataexchange/IossdModel.h"
#include "service/WgError.h"

#include <gtest/gtest.h>

using fx::reg;
using C = IossdModel::Column;

namespace {

// IOSSD table at 0xE800 with the given descriptors (flags, +1, slave, master, time-out).
TDataw iossdImage(std::vector<std::array<std::uint16_t, 5>> descs, std::uint16_t retries = 3, std::uint16_t interval = 10,
                  std::uint16_t delay = 50)
{
    // One header block plus one block for each descriptor: two descriptors take 48 registers, and
    // descriptor n starts at 16 × (n + 1).
    TDatawRec b{0xE800, std::vector<std::uint16_t>(16 * (descs.size() + 1), 0)};
    b.Values[0] = std::uint16_t(descs.size());
    b.Values[1] = retries;
    b.Values[2] = interval;
    b.Values[3] = delay;
    for (std::size_t n = 0; n < descs.size(); ++n)
        for (std::size_t i = 0; i < 5; ++i)
            b.Values[16 * (n + 1) + i] = descs[n][i];
    return {b};
}

QStringList rowTexts(const IossdModel &m, int row)
{
    QStringList out;
    // The cells are collected in column order, so a whole row can be compared in one list.
    for (int c = 0; c < IossdModel::ColumnCount; ++c)
        out << m.cellText(row, C(c));
    return out;
}

TEST(Iossd, FlagsAndStationWordShownAndWrittenBackUnchanged)
{
    TDataw img = iossdImage({{0x0035, 0x1005, 0x00AB, 0x1F00, 300}, {0x00CA, 0xFF01, 0, 0xFFFF, 65535}});
    const TDataw before = img;
    IossdModel m;
    m.Refresh_IOSSD(img);
    EXPECT_EQ(m.header(IossdModel::IOSSD_count_deskr), "2");
    EXPECT_EQ(m.header(IossdModel::CountRetries), "3");
    EXPECT_EQ(m.header(IossdModel::ReadingInterval), "10");
    EXPECT_EQ(m.header(IossdModel::DelayBeforeReading), "50");
    EXPECT_FALSE(m.stopLabelsVisible());
    // Station word 0x1005 shows its low byte 5 as the RTU and its high byte as "10"; 0xFF01 shows
    // as RTU 1 and "FF".
    EXPECT_EQ(rowTexts(m, 0), (QStringList{"1", "0", "Внешний", "5", "Биты", "Чтение", "1x или 3x", "10", "00AB", "1F00",
                                           "300", "1", "0", "0"}));
    EXPECT_EQ(rowTexts(m, 1), (QStringList{"2", "1", "ZeBus", "1", "Регистры", "Запись", "0x или 4x", "FF", "0000", "FFFF",
                                           "65535", "0", "1", "1"}));
    m.Apply_IOSSD(img);
    // The image must come back unchanged, so flag bits that no column shows survive a refresh and
    // write-back.
    EXPECT_EQ(img, before);
}

TEST(Iossd, RaisingTheCountAddsZeroRows)
{
    TDataw img = iossdImage({{0x0035, 0x1005, 1, 2, 3}, {0, 0x0102, 4, 5, 6}});
    IossdModel m;
    m.Refresh_IOSSD(img);
    // Raising the count from 2 to 4 grows the block to 5 × 16 registers, keeps the existing rows
    // and adds zero rows with default texts.
    m.IOSSD_count_deskrPropertiesEditValueChanged(img, 4);
    ASSERT_EQ(img.size(), 1u);
    EXPECT_EQ(img[0].Values.size(), 5u * 16u);
    EXPECT_EQ(reg(img, 0xE800), 4);
    EXPECT_EQ(reg(img, 0xE810), 0x0035);
    ASSERT_EQ(m.rows().size(), 4u);
    EXPECT_EQ(rowTexts(m, 3), (QStringList{"4", "1", "ZeBus", "0", "Биты", "Чтение", "0x или 4x", "00", "0000", "0000", "0",
                                           "0", "0", "0"}));
}

TEST(Iossd, LoweringTheCountCutsTheBlockButNotWhatFollows)
{
    TDataw img = iossdImage({{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}});
    IossdModel m;
    m.Refresh_IOSSD(img);
    m.IOSSD_count_deskrPropertiesEditValueChanged(img, 1);
    ASSERT_EQ(img.size(), 1u);
    EXPECT_EQ(img[0].Values.size(), 32u);
    EXPECT_EQ(reg(img, 0xE800), 1);
    EXPECT_EQ(m.rows().size(), 1u);

    // A block running past the IOSSD area keeps its registers from 0xEC00 on, at their addresses.
    TDataw wide = iossdImage({{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}});
    // The block is stretched to 0xEC02; cutting it to one descriptor keeps the registers from
    // 0xEC00 at their addresses and removes 0xE820 onward.
    wide[0].Values.resize(0xEC02 - 0xE800, 0);
    wide[0].Values[0xEC01 - 0xE800] = 0xBEEF;
    m.Refresh_IOSSD(wide);
    m.IOSSD_count_deskrPropertiesEditValueChanged(wide, 1);
    EXPECT_EQ(reg(wide, 0xEC01), 0xBEEF);
    EXPECT_FALSE(dximage::reg(wide, 0xE820).has_value());
}

TEST(Iossd, CountZeroStopsTheTaskAndKeepsTheHeader)
{
    TDataw img = iossdImage({{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}}, 7);
    IossdModel m;
    m.Refresh_IOSSD(img);
    // A count of 0 keeps only the header block of 16 registers, including retries 7.
    m.IOSSD_count_deskrPropertiesEditValueChanged(img, 0);
    EXPECT_TRUE(m.stopLabelsVisible());
    EXPECT_EQ(img[0].Values.size(), 16u);
    EXPECT_EQ(reg(img, 0xE800), 0);
    EXPECT_EQ(reg(img, 0xE801), 7);
    EXPECT_TRUE(m.rows().empty());

    // Without a table nothing is created for a count of 0.
    TDataw none;
    m.Refresh_IOSSD(none);
    m.Apply_IOSSD(none);
    EXPECT_TRUE(none.empty());
}

TEST(Iossd, NoTableWhenTheCountIsOutOfRange)
{
    TDataw img = iossdImage({{1, 1, 1, 1, 1}});
    // A count of 64 is rejected: no rows are built and the header fields read 0.
    img[0].Values[0] = 64;
    img[0].Values[1] = 9;
    IossdModel m;
    m.Refresh_IOSSD(img);
    EXPECT_TRUE(m.rows().empty());
    EXPECT_EQ(m.header(IossdModel::CountRetries), "0");
    EXPECT_TRUE(m.stopLabelsVisible());
}

TEST(Iossd, StationAddressAboveByteNeverReachesTheCountByte)
{
    TDataw img = iossdImage({{0, 0x1005, 0, 0, 0}});
    IossdModel m;
    m.Refresh_IOSSD(img);
    // 999 is clamped to 0xFF in the low byte, and the high byte 0x10 is kept.
    m.setCell(0, C::clmn_IOSSD_RTU, "999");
    m.Apply_IOSSD(img);
    EXPECT_EQ(reg(img, 0xE811), 0x10FF);
}

TEST(Iossd, EntriesAreNormalisedAsTheEditorsDo)
{
    TDataw img = iossdImage({{0, 0, 0, 0, 0}});
    IossdModel m;
    m.Refresh_IOSSD(img);
    // RTU "7" becomes "07" and "a" becomes "0A", so the station word is 0x0A07. Retries −3 become
    // 0, and both 99999 and 70000 become 65535.
    m.setCell(0, C::clmn_IOSSD_RTU, "7");
    m.setCell(0, C::clmn_IOSSD_Number, "a");
    m.setCell(0, C::clmn_IOSSD_Slave_Address, "1f");
    m.setCell(0, C::clmn_IOSSD_Timeout, "99999");
    m.setHeader(IossdModel::CountRetries, "-3");
    m.setHeader(IossdModel::ReadingInterval, "70000");
    EXPECT_EQ(m.cellText(0, C::clmn_IOSSD_RTU), "07");
    EXPECT_EQ(m.cellText(0, C::clmn_IOSSD_Number), "0A");
    EXPECT_EQ(m.cellText(0, C::clmn_IOSSD_Slave_Address), "001F");
    EXPECT_EQ(m.cellText(0, C::clmn_IOSSD_Timeout), "65535");
    m.grd_IOSSDMouseLeave(img);
    EXPECT_EQ(reg(img, 0xE801), 0);
    EXPECT_EQ(reg(img, 0xE802), 65535);
    EXPECT_EQ(reg(img, 0xE811), 0x0A07);
    EXPECT_EQ(reg(img, 0xE812), 0x001F);
}

TEST(Iossd, BadCellStopsTheWriteBackAfterEarlierRows)
{
    TDataw img = iossdImage({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
    IossdModel m;
    m.Refresh_IOSSD(img);
    m.setCell(0, C::clmn_IOSSD_Timeout, "12");
    m.setCell(1, C::clmn_IOSSD_Slave_Address, "XYZ");
    m.setCell(1, C::clmn_IOSSD_Timeout, "34");
    m.setHeader(IossdModel::CountRetries, "5");
    // The header and row 0 are written before row 1's "XYZ" throws, so row 1's time-out stays 0.
    EXPECT_THROW(m.Apply_IOSSD(img), WgError);
    EXPECT_EQ(reg(img, 0xE801), 5);
    EXPECT_EQ(reg(img, 0xE814), 12);
    EXPECT_EQ(reg(img, 0xE824), 0);
}

TEST(Iossd, NewTableIsCreatedForARaisedCount)
{
    TDataw img{{0xC000, {1}}};
    IossdModel m;
    m.Refresh_IOSSD(img);
    // With no table, raising the count appends a new block at 0xE800 of 3 × 16 registers after the
    // existing block.
    m.IOSSD_count_deskrPropertiesEditValueChanged(img, 2);
    ASSERT_EQ(img.size(), 2u);
    EXPECT_EQ(img[1].Start, 0xE800);
    EXPECT_EQ(img[1].Values.size(), 48u);
    EXPECT_EQ(m.rows().size(), 2u);
}
} // namespace
