/*
 * Checks four Qt item models that sit over the data exchange models. Each test builds a register
 * image with fixture helpers and loads it into the owning model with its Refresh call. It then
 * calls reload() on the item model before reading through the standard index, data and setData
 * calls. A QAbstractItemModelTester in fatal mode is attached before any data arrives, so every
 * reset and row change the models emit during the test is checked against the item model contract.
 */
#include "DataExchangeFixture.h"

#include "dataexchange/DataLogTableModel.h"
#include "dataexchange/IoScannerTreeModel.h"
#include "dataexchange/IossdTableModel.h"
#include "dataexchange/UsageMapTableModel.h"
#include "service/ModuleTypes.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using fx::desc;

namespace {
using Tester = QAbstractItemModelTester;

// Three descriptors are loaded. The tree must show them as a root row with three children, where
// root row 1 holds one bold device with two descriptor rows and descriptor 2 sits two levels below
// root row 2. node() and indexOf() must map rows and nodes both ways.
TEST(ItemModels, TreeFollowsTheNodes)
{
    TDataw img = fx::scannerImage(0, 3, {desc(0x0140, 1, 0, 0, 0x0102), desc(0x0140, 1, 0, 1, 0x0102), desc(0x01C0, 2, 0, 2, 0x0102)});
    IoScannerModel m;
    IoScannerTreeModel tree(m);
    // The tester is attached before Refresh and reload, so it also sees the first reset.
    Tester check(&tree, Tester::FailureReportingMode::Fatal);
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    // reload() follows every change to m. The tree is read only after the model's nodes have been
    // rebuilt.
    tree.reload();
    const QModelIndex root = tree.index(0, 0);
    EXPECT_EQ(tree.data(root).toString(), "IO Scanner");
    EXPECT_EQ(tree.rowCount(root), 3);
    const QModelIndex bus = tree.index(1, 0, root);
    const QModelIndex dev = tree.index(0, 0, bus);
    EXPECT_TRUE(tree.data(dev, IoScannerTreeModel::BoldRole).toBool());
    EXPECT_EQ(tree.rowCount(dev), 2);
    EXPECT_EQ(tree.node(tree.index(1, 0, dev)), m.descriptorNodes()[1]);
    EXPECT_EQ(tree.indexOf(m.descriptorNodes()[2]).parent().parent(), tree.index(2, 0, root));

    // The device is deleted through the model with an empty second argument, not through the tree.
    // After the next reload, bus row 1 is left with no rows.
    m.DelDeviceExecute(tree.node(dev), {});
    tree.reload();
    EXPECT_EQ(tree.rowCount(tree.index(1, 0, root)), 0);
}

TEST(ItemModels, IossdTableEditsThroughTheModel)
{
    // A block of 32 registers at 0xE800. Values[16] is register 0xE810, the one checked after
    // write-back.
    TDatawRec b{0xE800, std::vector<std::uint16_t>(32)};
    b.Values[0] = 1;
    b.Values[16] = 0x0035;
    TDataw img{b};
    IossdModel m;
    IossdTableModel table(m);
    Tester check(&table, Tester::FailureReportingMode::Fatal);
    m.Refresh_IOSSD(img);
    table.reload();
    using C = IossdModel::Column;
    EXPECT_EQ(table.headerData(C::clmn_IOSSD_Timeout, Qt::Horizontal).toString(), "Таймаут ответа, симв.");
    EXPECT_EQ(table.data(table.index(0, C::clmn_IOSSD_Enable), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(table.data(table.index(0, C::clmn_IOSSD_Port)).toString(), "Внешний");
    // Enable, port and master address take edits. The index column refuses them.
    EXPECT_TRUE(table.setData(table.index(0, C::clmn_IOSSD_Enable), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(table.setData(table.index(0, C::clmn_IOSSD_Port), 0));
    EXPECT_TRUE(table.setData(table.index(0, C::clmn_IOSSD_Master_Address), "ab"));
    EXPECT_FALSE(table.setData(table.index(0, C::clmn_IOSSD_Index), 5));
    // The master address is entered as "ab" and shown as upper-case hex padded to four digits.
    EXPECT_EQ(table.data(table.index(0, C::clmn_IOSSD_Master_Address)).toString(), "00AB");
    // grd_IOSSDMouseLeave writes the table back into img. 0xE810 goes from 0x0035 to 0x0030 after
    // the enable and port edits, and 0xE813 receives the address 0x00AB.
    m.grd_IOSSDMouseLeave(img);
    EXPECT_EQ(fx::reg(img, 0xE810), 0x0030);
    EXPECT_EQ(fx::reg(img, 0xE813), 0x00AB);
}

// Two descriptors load into the usage map. The test expects one row of 20 columns, with headers
// that are hex offsets ("0x0F" at FirstCell + 15) and an address column padded to four hex digits.
TEST(ItemModels, UsageGridGivesTextStyleAndHint)
{
    TDataw img = fx::scannerImage(0, 2, {desc(0x0140, 1, 0, 0x10, 0x0202), desc(0x0140, 1, 0, 0x11, 0x0102)});
    IoScannerModel m;
    // The grid is built over m.usageMap() before Refresh fills it. reload() then reads the map as
    // it stands at that point.
    UsageMapTableModel grid(m.usageMap());
    Tester check(&grid, Tester::FailureReportingMode::Fatal);
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    grid.reload();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.columnCount(), 20);
    EXPECT_EQ(grid.headerData(UsageMapTableModel::FirstCell + 15, Qt::Horizontal).toString(), "0x0F");
    EXPECT_EQ(grid.data(grid.index(0, UsageMapTableModel::AddressColumn)).toString(), "0010");
    // Cell 1 is claimed by both descriptors. It shows FFFF and the collision style, and its
    // tooltip lists each claimant as "n. ID RTU Word" joined by '\r'.
    const QModelIndex c1 = grid.index(0, UsageMapTableModel::FirstCell + 1);
    EXPECT_EQ(grid.data(c1).toString(), "FFFF");
    EXPECT_EQ(grid.data(c1, UsageMapTableModel::StyleRole).toString(), "style_IOScannerStatistic_collision");
    EXPECT_EQ(grid.data(c1, Qt::ToolTipRole).toString(), "0. ID:0 RTU:1 Word 01\r1. ID:0 RTU:1 Word 00");
    EXPECT_EQ(grid.data(grid.index(0, UsageMapTableModel::FirstCell), UsageMapTableModel::StyleRole).toString(),
              "style_IOScannerStatistic_good");
    EXPECT_EQ(grid.data(grid.index(0, UsageMapTableModel::AddressColumn), UsageMapTableModel::StyleRole).toString(),
              "style_DataNull");
}

// A single descriptor is selected as the current node, which gives the log grid one row. A change
// entry of "x" is refused and its message is kept in lastRejection(). "0.25" is accepted and shown
// as entered.
TEST(ItemModels, DataLogGridRunsTheValidators)
{
    fx::Regs r = desc(0x2000, 1, 0, 0, 0x0206);
    TDataw img = fx::scannerImage(0, 1, {r});
    IoScannerModel m;
    DataLogTableModel grid(m);
    Tester check(&grid, Tester::FailureReportingMode::Fatal);
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    // descriptorNodes() hands out const pointers, but TV_IO_ScannerChange takes a mutable one,
    // hence the const_cast.
    m.TV_IO_ScannerChange(const_cast<IoScannerNode *>(m.descriptorNodes()[0]));
    grid.reload();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.headerData(DataLogTableModel::ChangeColumn, Qt::Horizontal).toString(), "Зона нечуствительности");
    EXPECT_FALSE(grid.setData(grid.index(0, DataLogTableModel::ChangeColumn), "x"));
    EXPECT_EQ(grid.lastRejection(), "Ошибка при вводе параметров для данного типа");
    EXPECT_TRUE(grid.setData(grid.index(0, DataLogTableModel::ChangeColumn), "0.25"));
    EXPECT_EQ(grid.data(grid.index(0, DataLogTableModel::ChangeColumn)).toString(), "0.25");
}
} // namespace
