/*
 * Exercises DataExchangePages, which shows the IO Scanner tree and the IOSSD table from an image
 * and writes them back. Random images from fixed seeds check two things. Refreshing, applying and
 * refreshing again returns the same image and the same JSON. Images whose descriptors are out of
 * storage order settle after one write-back. Hand-made images check the JSON the pages present and
 * that a failed write-back leaves the image untouched. They also check which module types show the
 * scanner at all.
 */
#include "DataExchangeFixture.h"

#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IossdModel.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using fx::desc;

namespace {

// A random IO Scanner that is valid and already in storage (tree) order.
std::vector<fx::Regs> randomDescriptors(std::mt19937 &rng, int count)
{
    // Draws an integer with both bounds included.
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The largest length drawn for each of the eight type indices.
    static const int kMax[8] = {255, 16, 16, 16, 8, 8, 8, 125};
    static const std::uint16_t kGroups[3] = {0x00, 0x40, 0xC0};
    struct Item { int group; int address; fx::Regs regs; };
    std::vector<Item> items;
    for (int k = 0; k < count; ++k) {
        const int group = any(0, 2);
        const int address = any(0, 5);   // few addresses, so devices hold several descriptors
        std::uint16_t flags = kGroups[group];
        // Each of these flag bits is set at random, on top of the group bits.
        for (int bit : {0, 4, 8, 9, 10, 11, 12, 13})
            if (any(0, 1))
                flags |= std::uint16_t(1u << bit);
        const int type = any(0, 7);
        const int len = any(0, kMax[type]);
        fx::Regs r = desc(flags, std::uint8_t(address), std::uint16_t(any(0, 0xFFFF)), std::uint16_t(any(0, 0xFFFF)),
                          std::uint16_t(type + len * (type >= 4 && type <= 6 ? 512 : 256)), std::uint16_t(any(0, 0xFFFF)));
        // Flag 0x1000 fills registers 8..15 and flag 0x2000 fills 16..31 with random data, so only
        // tables that are switched on carry values.
        if (flags & 0x1000)
            for (int i = 8; i < 16; ++i)
                r[std::size_t(i)] = std::uint16_t(any(0, 0xFFFF));
        if (flags & 0x2000)
            for (int i = 16; i < 32; ++i)
                r[std::size_t(i)] = std::uint16_t(any(0, 0xFFFF));
        items.push_back({group, address, r});
    }
    // Storage order: group by group, device by device in order of first appearance.
    std::map<std::pair<int, int>, int> firstSeen;
    // emplace does not overwrite, so each group and address pair keeps the index where it first
    // appeared.
    for (int i = 0; i < count; ++i)
        firstSeen.emplace(std::pair{items[std::size_t(i)].group, items[std::size_t(i)].address}, i);
    // stable_sort groups each device's descriptors but keeps their drawn order. Devices A, B, A in
    // one group become A, A, B.
    std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        return std::tuple{a.group, firstSeen[{a.group, a.address}]} < std::tuple{b.group, firstSeen[{b.group, b.address}]};
    });
    std::vector<fx::Regs> out;
    for (const Item &it : items)
        out.push_back(it.regs);
    return out;
}

TDataw randomImage(std::mt19937 &rng, bool treeOrder)
{
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto descs = randomDescriptors(rng, 112);
    if (!treeOrder)
        std::shuffle(descs.begin(), descs.end(), rng);
    // c100 is 0 or 1. c101 has 112, the number of descriptors drawn, in its low byte and a random
    // high byte.
    TDataw img = fx::scannerImage(std::uint16_t(any(0, 1)), std::uint16_t(112 | any(0, 255) << 8), descs);
    const int commentLen = any(0, 448);
    for (int i = 0; i < commentLen; ++i) {
        const auto ch = std::uint16_t(any(0x20, 0x7E));
        // Comment characters are packed two per register from 0xC120, the first in the low byte.
        // 448 characters take at most 224 registers, ending at 0xC1FF inside the header block.
        img[0].Values[std::size_t(0x20 + i / 2)] |= std::uint16_t(i % 2 ? ch << 8 : ch);
    }
    for (int i = 2; i < 0x20; ++i)
        img[0].Values[std::size_t(i)] = std::uint16_t(any(0, 0xFFFF));   // not ours: must stay

    // The block at 0xE800 has 64 entries of 16 registers. Entry 0 is the header, whose first
    // register gives the row count 63, and entries 1..63 are the rows.
    TDatawRec iossd{0xE800, std::vector<std::uint16_t>(64 * 16)};
    iossd.Values[0] = 63;
    iossd.Values[1] = std::uint16_t(any(0, 255));
    iossd.Values[2] = std::uint16_t(any(0, 0xFFFF));
    iossd.Values[3] = std::uint16_t(any(0, 0xFFFF));
    for (int n = 1; n <= 63; ++n) {
        iossd.Values[std::size_t(16 * n)] = std::uint16_t(any(0, 255));
        for (int i = 1; i < 16; ++i)
            iossd.Values[std::size_t(16 * n + i)] = std::uint16_t(any(0, 0xFFFF));
    }
    img.push_back(iossd);
    // No page owns this block, yet the round trip must keep it unchanged.
    img.push_back({0xD000, {1, 2, 3}});
    return img;
}

// Indents each level by two spaces, so a comparison also catches changes in nesting.
QStringList treeDump(const IoScannerNode &n, const QString &indent = {})
{
    QStringList out{indent + n.caption};
    for (const auto &c : n.children)
        out += treeDump(*c, indent + "  ");
    return out;
}

TEST(DataExchangePages, FullTablesSurviveRefreshApplyRefresh)
{
    // A fixed seed makes every round repeatable.
    std::mt19937 rng(20261212);
    for (int round = 0; round < 20; ++round) {
        TDataw img = randomImage(rng, true);
        const TDataw original = img;
        DataExchangePages pages;
        pages.refresh(img, ModuleType::WG43);
        ASSERT_EQ(pages.ioScanner().descriptorNodes().size(), 112u);
        ASSERT_EQ(pages.iossd().rows().size(), 63u);
        const QJsonObject first = pages.toJson();
        // apply writes the scanner and Apply_IOSSD writes the table. The image must then equal the
        // original exactly, so registers the pages do not own, such as 0xC102..0xC11F, must be
        // kept.
        ASSERT_TRUE(pages.apply(img, ModuleType::WG43)) << pages.lastError().toStdString();
        pages.iossd().Apply_IOSSD(img);
        ASSERT_EQ(img, original) << "round " << round;
        pages.refresh(img, ModuleType::WG43);
        ASSERT_EQ(pages.toJson(), first) << "round " << round;
    }
}

TEST(DataExchangePages, UnorderedImagesSettleAfterOneWriteBack)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 10; ++round) {
        TDataw img = randomImage(rng, false);
        DataExchangePages pages;
        pages.refresh(img, ModuleType::WG43);
        // The first apply writes the descriptors back in storage order. After that, a second
        // refresh and apply must change nothing.
        ASSERT_TRUE(pages.apply(img, ModuleType::WG43));
        const TDataw once = img;
        const QStringList tree = treeDump(*pages.ioScanner().root());
        pages.refresh(img, ModuleType::WG43);
        ASSERT_TRUE(pages.apply(img, ModuleType::WG43));
        ASSERT_EQ(img, once);
        // Same devices and descriptors; only the numbers follow the new storage order.
        QStringList again = treeDump(*pages.ioScanner().root());
        auto unnumbered = [](QStringList l) {
            for (QString &s : l)
                s.remove(QRegularExpression(QStringLiteral("^(\\s*)\\d+, ")));
            return l;
        };
        ASSERT_EQ(unnumbered(again), unnumbered(tree));
    }
}

TEST(DataExchangePages, JsonShowsTreeTableAndMap)
{
    // One descriptor with RTU 4, slave 0x20, master 0x10 and type word 0x0202. c101 = 0x0201 gives
    // one descriptor, shown as "1", and the high byte shows as repeat count "2".
    TDataw img = fx::scannerImage(0, 0x0201, {desc(0x0140, 4, 0x20, 0x10, 0x0202)});
    img.push_back({0xE800, std::vector<std::uint16_t>(32)});
    img.back().Values[0] = 1;
    img.back().Values[16] = 0x0035;
    img.back().Values[17] = 0x1005;
    DataExchangePages pages;
    pages.refresh(img, ModuleType::WG43);
    const QJsonObject o = pages.toJson();

    const QJsonObject tree = o["TV_IO_Scanner"].toObject();
    EXPECT_EQ(tree["caption"].toString(), "IO Scanner");
    const QJsonObject bus = tree["children"].toArray()[1].toObject();
    EXPECT_EQ(bus["caption"].toString(), "Системная шина");
    const QJsonObject dev = bus["children"].toArray()[0].toObject();
    EXPECT_EQ(dev["caption"].toString(), "ModBus-устройство(0), RTU=4");
    // The descriptor caption shows its number, data type, master and slave addresses in hex, and
    // the length.
    EXPECT_EQ(dev["children"].toArray()[0].toObject()["caption"].toString(), "0, Word, M:0010h < S:0020h, 2");
    EXPECT_EQ(o["edIONbrDescripts"].toString(), "1");
    EXPECT_EQ(o["edIONbrRepeatOnErr"].toString(), "2");
    EXPECT_TRUE(o["edIONbrScanner_En"].toBool());

    EXPECT_EQ(o["IOSSD_count_deskr"].toString(), "1");
    const QJsonArray row = o["TV_IOSSD"].toArray()[0].toArray();
    EXPECT_EQ(row[2].toString(), "Внешний");
    EXPECT_EQ(row[3].toString(), "5");
    EXPECT_EQ(row[7].toString(), "10");
    const QJsonObject state = o["state"].toObject();
    EXPECT_FALSE(state["InfoStopIOSSD1"].toObject()["visible"].toBool());
    EXPECT_EQ(state["InfoStopIOSSD2"].toObject()["caption"].toString(), "(количество дескрипторов равно нулю)");
    EXPECT_TRUE(state["TV_IO_Scanner"].toObject()["visible"].toBool());
    EXPECT_TRUE(state["TS_Tree_IOScanner"].toObject()["visible"].toBool());
    EXPECT_FALSE(state["TS_Tree_Descriptor"].toObject()["visible"].toBool());

    // The descriptor covers master registers 0x10 and 0x11. The second is marked used, with a hint
    // naming the descriptor, and the cell after it stays empty.
    const QJsonObject gridRow = o["edIOScannerStatisticView"].toArray()[0].toObject();
    EXPECT_EQ(gridRow["Адрес"].toString(), "0010");
    const QJsonObject cell = gridRow["cells"].toArray()[1].toObject();
    EXPECT_EQ(cell["column"].toString(), "0x01");
    EXPECT_EQ(cell["text"].toString(), "FFFF");
    EXPECT_EQ(cell["colour"].toString(), "used");
    EXPECT_EQ(cell["hint"].toString(), "0. ID:0 RTU:4 Word 01");
    EXPECT_EQ(gridRow["cells"].toArray()[2].toObject()["colour"].toString(), "empty");
}

TEST(DataExchangePages, WriteBackFailureLeavesTheImageAndSaysWhy)
{
    TDataw img = fx::scannerImage(0, 1, {desc(0x0140, 4, 0, 0, 0x0102)});
    DataExchangePages pages;
    pages.refresh(img, ModuleType::WG43);
    const TDataw before = img;
    // A tree grown past 112 behind the editor's back must not reach the image.
    IoScannerNode *dev = pages.ioScanner().group(1)->children[0].get();
    // 112 more descriptors make 113 in all.
    for (int i = 0; i < 112; ++i)
        dev->addChild(IoScannerNode::Descriptor, "x");
    EXPECT_FALSE(pages.apply(img, ModuleType::WG43));
    EXPECT_EQ(pages.lastError(), "Ошибка при заполнение IO_Scanner");
    // The refused write-back leaves every register as it was.
    EXPECT_EQ(img, before);
}

TEST(DataExchangePages, OnlyTheControllersThatRunTheTasks)
{
    TDataw img = fx::scannerImage(0, 1, {desc(0x0140, 4, 0, 0, 0x0102)});
    DataExchangePages pages;
    // Before any refresh, apply writes nothing, so 0xC100 keeps its 0.
    EXPECT_TRUE(pages.apply(img, ModuleType::WG43)) << "nothing shown yet: nothing written";
    EXPECT_EQ(fx::reg(img, 0xC100), 0);
    using enum ModuleType;
    // For these types, refresh shows no descriptors even though the image holds one.
    for (ModuleType type : {WG01, WG03, WG05, WG46, Undefined}) {
        pages.refresh(img, type);
        EXPECT_TRUE(pages.ioScanner().descriptorNodes().empty()) << index(type);
    }
    for (ModuleType type : {WG41, WG42, WG43, WGXU, WGXR}) {
        pages.refresh(img, type);
        EXPECT_EQ(pages.ioScanner().descriptorNodes().size(), 1u) << index(type);
    }
}
} // namespace
