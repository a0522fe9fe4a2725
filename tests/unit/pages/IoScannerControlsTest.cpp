// The IO Scanner editor's fields as named controls: what they show and what operator input does.
#include "DataExchangeFixture.h"

#include "dataexchange/IoScannerModel.h"
#include "field/ControlLabels.h"
#include "pages/IoScannerControls.h"
#include "service/ModuleTypes.h"
#include "service/WgError.h"

#include <gtest/gtest.h>

using fx::desc;
using fx::reg;
using fx::scannerImage;

namespace {

// One descriptor on the system bus: device RTU 4, Word of 1 item, Master 0010h, Slave 0020h, read.
struct Editor {
    TDataw img = scannerImage(0, 0x0001, {desc(0x0140, 4, 0x0020, 0x0010, 0x0102)});
    IoScannerModel model;
    IoScannerControls controls{model};

    Editor() { model.Refresh_IO_Scanner(img, ModuleType::WG43); }
    IoScannerNode *device() { return model.group(1)->children[0].get(); }
    IoScannerNode *descriptor() { return device()->children[0].get(); }
};

struct EntryCase {
    const char *control;
    QString entry;
    QString kept;         // what the control keeps and shows
    QString caption;      // the descriptor node afterwards: the record took the entry
    std::uint32_t timeOut = 100;
};

class IoScannerEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(IoScannerEntry, KeepsTheValidatedTextAndRewritesTheRecord)
{
    const EntryCase c = GetParam();
    Editor e;
    e.model.TV_IO_ScannerChange(e.descriptor());
    const QString name = QString::fromLatin1(c.control);
    EXPECT_EQ(e.controls.enter(name, c.entry), c.kept);
    EXPECT_EQ(e.controls.control(name).text, c.kept);
    EXPECT_EQ(e.descriptor()->caption, c.caption);
    EXPECT_EQ(e.descriptor()->rec.timeOut, c.timeOut);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, IoScannerEntry,
    ::testing::Values(
        EntryCase{"edIONbrMasterRef", "a", "000A", "0, Word, M:000Ah < S:0020h, 1"},           // padded, upper case
        EntryCase{"edIONbrSlaveRef", " 1f2 ", "01F2", "0, Word, M:0010h < S:01F2h, 1"},
        EntryCase{"edIONbrMasterRef", "", "", "0, Word, M:0010h < S:0020h, 1"},                 // empty: address kept
        EntryCase{"edIONbrMasterRef", "12345", "0010", "0, Word, M:0010h < S:0020h, 1"},        // five digits: refused
        EntryCase{"edIONbrSlaveRef", "xyz", "0020", "0, Word, M:0010h < S:0020h, 1"},           // no hex: refused
        EntryCase{"edIONbrTimeOut", "70000", "65535", "0, Word, M:0010h < S:0020h, 1", 65535},  // past the range
        EntryCase{"edIONbrTimeOut", "-5", "0", "0, Word, M:0010h < S:0020h, 1", 0},
        EntryCase{"edIONbrTimeOut", "abc", "100", "0, Word, M:0010h < S:0020h, 1"},             // no number: refused
        EntryCase{"edIONbrDataLength", "40", "16", "0, Word, M:0010h < S:0020h, 16"},           // a Word holds 16
        EntryCase{"edIONbrDescripts", "7", "1", "0, Word, M:0010h < S:0020h, 1"}));             // a read-out

TEST(IoScannerControls, DeviceAddressIsBroughtIntoRange)
{
    Editor e;
    e.model.TV_IO_ScannerChange(e.device());
    EXPECT_EQ(e.controls.enter(QStringLiteral("edIONbrSlaveAdr"), QStringLiteral("300")), "255");
    EXPECT_EQ(e.device()->caption, "ModBus-устройство(0), RTU=255");
    EXPECT_EQ(e.controls.control(QStringLiteral("edIONbrDeviceID")).text, "ModBus-устройство(0)");
}

TEST(IoScannerControls, ScannerSwitchHidesTheTreeAndReachesTheImage)
{
    Editor e;
    const QString tree = QStringLiteral("TV_IO_Scanner");
    EXPECT_TRUE(e.controls.control(tree).visible);
    e.controls.check(QStringLiteral("edIONbrScanner_En"), false);
    EXPECT_FALSE(e.controls.control(QStringLiteral("edIONbrScanner_En")).checked);
    EXPECT_FALSE(e.controls.control(tree).visible);
    e.model.Apply_IO_Scanner(e.img);
    EXPECT_EQ(reg(e.img, 0xC100), 1);
    e.controls.check(QStringLiteral("edIONbrScanner_En"), true);
    EXPECT_TRUE(e.controls.controls().at(tree).visible);
    e.model.Apply_IO_Scanner(e.img);
    EXPECT_EQ(reg(e.img, 0xC100), 0);
}

TEST(IoScannerControls, DataTypeClampsTheLengthAndRenamesItsLabel)
{
    Editor e;
    e.model.TV_IO_ScannerChange(e.descriptor());
    const QString label = QStringLiteral("lbl_edIONbrDataLength");
    e.controls.enter(QStringLiteral("edIONbrDataLength"), QStringLiteral("12"));
    EXPECT_EQ(e.controls.control(label).text, "Длина данных, в ед.адресации");
    e.controls.select(QStringLiteral("edIONbrDataType"), ioscanner::Dword);   // 8 items at most
    EXPECT_EQ(e.controls.control(QStringLiteral("edIONbrDataLength")).text, "8");
    EXPECT_EQ(e.controls.control(QStringLiteral("edIONbrDataType")).text, "Dword");
    e.controls.select(QStringLiteral("edIONbrDataType"), ioscanner::Bit);
    EXPECT_EQ(e.controls.control(label).text, "Длина данных, бит");
    EXPECT_EQ(e.descriptor()->caption, "0, Bit, M:0010h < S:0020h, 8");

    // An index past the list changes nothing; a list and a check reach the record.
    e.controls.select(QStringLiteral("edIONbrEn"), 4);
    EXPECT_EQ(e.controls.control(QStringLiteral("edIONbrEn")).text, "Чтение");
    e.controls.select(QStringLiteral("edIONbrEn"), 3);
    e.controls.check(QStringLiteral("edIONbrHoldLast"), true);
    EXPECT_TRUE(e.descriptor()->rec.write);
    EXPECT_FALSE(e.descriptor()->rec.keepLast);
}

// Every field the operator sees has its label in the table, and the reports name it the same way.
TEST(IoScannerControls, EveryFieldHasTheLabelTheReportsGive)
{
    Editor e;
    int fields = 0;
    for (const auto &[name, c] : e.controls.controls()) {
        if (c.kind == PageControl::Kind::Label || c.kind == PageControl::Kind::View) {
            EXPECT_EQ(IoScannerControls::label(name), QString()) << name.toStdString();
            continue;
        }
        ++fields;
        const QString label = IoScannerControls::label(name);
        EXPECT_FALSE(label.isEmpty()) << name.toStdString();
        EXPECT_EQ(ControlLabel(name), label) << name.toStdString();
    }
    EXPECT_EQ(fields, 17);
    // The data length is named by its unit, as its label shows for any type but Bit.
    EXPECT_EQ(ControlLabel(QStringLiteral("edIONbrDataLength")), "Длина данных, в ед.адресации");
    EXPECT_EQ(IoScannerControls::label(QStringLiteral("edCfg_ZEBUS_RTU")), QString());
}

TEST(IoScannerControls, UnknownNamesAreRefused)
{
    Editor e;
    EXPECT_FALSE(e.controls.hasControl(QStringLiteral("edCfg_ZEBUS_RTU")));
    EXPECT_THROW(e.controls.control(QStringLiteral("edCfg_ZEBUS_RTU")), WgError);
    EXPECT_THROW(e.controls.enter(QStringLiteral("edCfg_ZEBUS_RTU"), QStringLiteral("1")), WgError);
}

} // namespace
