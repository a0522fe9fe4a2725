/*
 * Tests the data log tables of the IO Scanner editor for one descriptor shown from an image. It
 * covers the period and change columns, their captions, masks and widths, how entries are clamped
 * or rejected, and what reaches the image after a write-back. The DataLog fixture builds the
 * image, refreshes the model and selects the descriptor. roundTrip applies, refreshes and selects
 * again, so later assertions see the values as read back from the registers. BitToText and
 * TextToBit are checked on their own at the end.
 */
#include "DataExchangeFixture.h"

#include "dataexchange/DataLogTable.h"
#include "service/ModuleTypes.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using fx::desc;
using ioscanner::DataType;

namespace {

// One descriptor selected on the editor, read from an image so the tables go through the image.
class DataLog : public ::testing::Test {
protected:
    // period fills descriptor registers 8..15 and change fills 16..31, which for descriptor 0
    // start at 0xC208 and 0xC210.
    void show(std::uint16_t flags, std::uint16_t typeWord, const std::array<std::uint16_t, 8> &period = {},
              const std::array<std::uint16_t, 16> &change = {})
    {
        fx::Regs r = desc(flags, 1, 0, 0, typeWord);
        std::copy(period.begin(), period.end(), r.begin() + 8);
        std::copy(change.begin(), change.end(), r.begin() + 16);
        img = fx::scannerImage(0, 1, {r});
        // The model is refreshed before the descriptor is selected, since selection reads the node
        // that refresh creates.
        m.Refresh_IO_Scanner(img, ModuleType::WG43);
        m.TV_IO_ScannerChange(node());
    }
    IoScannerNode *node() { return const_cast<IoScannerNode *>(m.descriptorNodes().at(0)); }
    QStringList column(bool change) const
    {
        QStringList out;
        for (const auto &r : m.dataLog().rows())
            out << (change ? r.change : r.period);
        return out;
    }
    // Write back and show again, selecting the descriptor.
    void roundTrip()
    {
        m.Apply_IO_Scanner(img);
        m.Refresh_IO_Scanner(img, ModuleType::WG43);
        // Selecting again rebuilds the tables from the image just written.
        m.TV_IO_ScannerChange(node());
    }

    TDataw img;
    IoScannerModel m;
};

TEST_F(DataLog, WordDeadBandsByChange)
{
    // 0x2000 enables only the change column. 0x0302 gives three word items, one row each.
    show(0x2000, 0x0302, {}, {10, 0, 500});
    const DataLogTable &t = m.dataLog();
    EXPECT_TRUE(t.visible());
    EXPECT_FALSE(t.periodVisible());
    EXPECT_TRUE(t.changeVisible());
    EXPECT_EQ(t.changeWidth(), 360);
    EXPECT_EQ(t.changeCaption(), "Зона нечуствительности");
    EXPECT_EQ(t.changeMask(), "\\d{5}");
    EXPECT_EQ(column(true), (QStringList{"10", "0", "500"}));
    // 70000 does not fit 16 bits, so it is clamped to 65535 and accepted. It is later written to
    // 0xC212, the third change register.
    EXPECT_EQ(m.validateLogChange(2, "70000"), std::nullopt);
    EXPECT_EQ(column(true), (QStringList{"10", "0", "65535"}));
    roundTrip();
    EXPECT_EQ(fx::reg(img, 0xC212), 65535);
}

TEST_F(DataLog, GroupBitsAsSixteenDigits)
{
    // Type word 0x0201 gives two items whose change entries are 16-digit bit strings padded with
    // leading zeros.
    show(0x2000, 0x0201, {}, {5, 0x8000});
    EXPECT_EQ(m.dataLog().changeCaption(), "Изменение (1-не проверять, 0-проверять)");
    EXPECT_EQ(m.dataLog().changeMask(), "[01]{16}");
    EXPECT_EQ(column(true), (QStringList{"0000000000000101", "1000000000000000"}));
    // "101" is accepted and padded to 16 digits. After the write-back both change registers hold
    // 5.
    EXPECT_EQ(m.validateLogChange(1, "101"), std::nullopt);
    EXPECT_EQ(m.dataLog().rows()[1].change, "0000000000000101");
    EXPECT_EQ(m.validateLogChange(0, "11111111111111111"), DataLogTable::kRejected);   // 17 bits
    roundTrip();
    EXPECT_EQ(fx::reg(img, 0xC210), 5);
    EXPECT_EQ(fx::reg(img, 0xC211), 5);
}

TEST_F(DataLog, DwordAndFloatEntries)
{
    // Each entry pairs two registers, low word first, so 0x5678 with 0x1234 reads as 305419896. A
    // value past 32 bits is clamped to 4294967295.
    show(0x2000, 0x0404, {}, {0x5678, 0x1234});
    EXPECT_EQ(m.dataLog().changeMask(), "\\d{10}");
    EXPECT_EQ(column(true), (QStringList{"305419896", "0"}));
    EXPECT_EQ(m.validateLogChange(1, "99999999999"), std::nullopt);
    EXPECT_EQ(column(true), (QStringList{"305419896", "4294967295"}));
    roundTrip();
    EXPECT_EQ(fx::reg(img, 0xC212), 0xFFFF);
    EXPECT_EQ(fx::reg(img, 0xC213), 0xFFFF);

    // Type 6 takes decimal text with no mask. Text that is not a number is rejected.
    show(0x2000, 0x0406);   // two reals
    EXPECT_TRUE(m.dataLog().changeMask().isEmpty());
    EXPECT_EQ(m.validateLogChange(0, "abc"), DataLogTable::kRejected);
    EXPECT_EQ(m.dataLog().rows()[0].change, "0") << "a rejected entry leaves the row";
    EXPECT_EQ(m.validateLogChange(1, "2.5"), std::nullopt);
    roundTrip();
    // The float's bit pattern is stored with the low word at 0xC212 and the high word at 0xC213.
    float f = 2.5f;
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(fx::reg(img, 0xC212), bits & 0xFFFF);
    EXPECT_EQ(fx::reg(img, 0xC213), bits >> 16);
    EXPECT_EQ(column(true), (QStringList{"0", "2.5"}));
}

TEST_F(DataLog, BitKeepsOneBitPerItem)
{
    show(0x2000, 0x1400, {}, {0x0005});   // 20 bits, items 1 and 3 unchecked
    EXPECT_EQ(m.dataLog().changeMask(), "[01]");
    EXPECT_EQ(m.dataLog().changeCaption(), "Изменение (1-не проверять, 0-проверять)");
    ASSERT_EQ(m.dataLog().rows().size(), 20u);
    // Item k shows bit k of the change registers, so 0x0005 shows the first and third items as 1.
    EXPECT_EQ(column(true).mid(0, 4), (QStringList{"1", "0", "1", "0"}));
    // Row 17 is bit 1 of the second register, so it writes 0x0002 to 0xC211.
    EXPECT_EQ(m.validateLogChange(17, "1"), std::nullopt);
    // A row takes exactly one digit.
    EXPECT_EQ(m.validateLogChange(16, "11"), DataLogTable::kRejected);
    roundTrip();
    EXPECT_EQ(fx::reg(img, 0xC210), 0x0005);
    EXPECT_EQ(fx::reg(img, 0xC211), 0x0002);   // item 18 = bit 17
    EXPECT_EQ(column(true)[17], "1");
}

TEST_F(DataLog, PeriodsOfABitDescriptorBeyondSixteenShowZero)
{
    // Each period byte serves one item, low byte first, so 0x0201 gives 1 and 2. Eight registers
    // cover only 16 items, so rows 16..19 have no byte.
    show(0x1000, 0x1400, {0x0201, 0x0403, 0, 0, 0, 0, 0, 0x0807});
    EXPECT_TRUE(m.dataLog().periodVisible());
    EXPECT_FALSE(m.dataLog().changeVisible());
    EXPECT_EQ(m.dataLog().periodWidth(), 360);
    ASSERT_EQ(m.dataLog().rows().size(), 20u);
    EXPECT_EQ(column(false).mid(0, 4), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(column(false)[15], "8");
    EXPECT_EQ(m.validateLogPeriod(18, "300"), std::nullopt);   // clamped, but has no byte
    EXPECT_EQ(m.dataLog().rows()[18].period, "255");
    // "-4" is clamped to 0 and accepted. After the write-back, 0xC208 holds 0 for item 0 and 2 for
    // item 1, which gives 0x0200.
    EXPECT_EQ(m.validateLogPeriod(0, "-4"), std::nullopt);
    roundTrip();
    EXPECT_EQ(fx::reg(img, 0xC208), 0x0200);
    EXPECT_EQ(column(false).mid(16), (QStringList{"0", "0", "0", "0"}));
}

TEST_F(DataLog, StructOffersOnePeriodAndNoChange)
{
    // Flags 0x3000 enable both columns, yet this type shows a single period row and no change
    // column.
    show(0x3000, 0x0507);
    EXPECT_EQ(m.dataLog().rows().size(), 1u);
    EXPECT_TRUE(m.dataLog().visible());
    EXPECT_TRUE(m.dataLog().periodVisible());
    EXPECT_FALSE(m.dataLog().changeVisible());
    EXPECT_EQ(m.dataLog().periodWidth(), 360);

    // For this type, logging by change alone hides the tables.
    m.editor().log = DataLogTable::ByChange;
    m.Event_Apply_Descriptor();
    EXPECT_FALSE(m.dataLog().visible());

    m.editor().log = DataLogTable::ByTimeAndChange;
    m.editor().dataType = ioscanner::Word;
    m.Event_Apply_Descriptor();
    // Switching to Word with both kinds of logging gives five rows, the length from the type word,
    // and narrows the columns to 90 and 275.
    EXPECT_EQ(m.dataLog().rows().size(), 5u);
    EXPECT_EQ(m.dataLog().periodWidth(), 90);
    EXPECT_EQ(m.dataLog().changeWidth(), 275);

    m.editor().log = DataLogTable::NoLog;
    m.Event_Apply_Descriptor();
    EXPECT_FALSE(m.dataLog().visible());
    // NoLog clears both log flags on the node itself, not only in the editor.
    EXPECT_FALSE(node()->rec.logByTime);
    EXPECT_FALSE(node()->rec.logByChange);
}

TEST_F(DataLog, TablesAreReadOnlyWhenTheirFlagIsSet)
{
    // Flags 0 enable neither column. Once the editor turns both on, the columns show zeros, not
    // the 0x0101 and 7 held in the registers.
    show(0x0000, 0x0302, {0x0101}, {7, 7, 7});
    EXPECT_FALSE(m.dataLog().visible());
    m.editor().log = DataLogTable::ByTimeAndChange;
    m.Event_Apply_Descriptor();
    EXPECT_EQ(column(false), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(column(true), (QStringList{"0", "0", "0"}));
}

TEST(DataLogBits, TextRoutines)
{
    // BitToText drops leading zeros and keeps only the given number of low bits, so 0x1FF with 8
    // gives eight ones.
    EXPECT_EQ(BitToText(0, 16), "0");
    EXPECT_EQ(BitToText(5, 16), "101");
    EXPECT_EQ(BitToText(0x1FF, 8), "11111111");
    EXPECT_EQ(BitToText(0xFFFFFFFFu, 32), QString(32, QLatin1Char('1')));
    EXPECT_EQ(TextToBit("101"), 5u);
    // A single trailing "b" is allowed. A second "b", any digit other than 0 or 1, or empty text
    // gives 0.
    EXPECT_EQ(TextToBit("101b"), 5u);
    EXPECT_EQ(TextToBit("101BB"), 0u);
    EXPECT_EQ(TextToBit("1021"), 0u);
    EXPECT_EQ(TextToBit(""), 0u);
}
} // namespace
