/*
 * Tests IoScannerModel against register images: Refresh_IO_Scanner reads the header at 0xC100, the
 * comment area from 0xC120 and 32-register descriptors from 0xC200 into a tree of group, device
 * and descriptor nodes, and Apply_IO_Scanner writes that tree back. Between the two, the editor
 * fields and the tree handlers (add, delete, select, mouse-down) change only the tree, which stays
 * a working copy until it is applied. Each test follows the same order: build an image with
 * scannerImage and desc, refresh, edit, apply, then read registers back with reg. Per the cases
 * below, the word at 0xC101 holds the descriptor count in its low byte and the repeat count in its
 * high byte.
 */
#include "DataExchangeFixture.h"

#include "dataexchange/IoScannerModel.h"
#include "service/Cp1251.h"
#include "service/Log.h"
#include "service/WgError.h"
#include "service/ModuleTypes.h"

#include <gtest/gtest.h>

using fx::desc;
using fx::reg;
using fx::scannerImage;

namespace {

struct HeaderCase {
    std::uint16_t c101;
    bool on;
    const char *countBox;
    int repeats;
    int descriptors;
};

class IoScannerHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(IoScannerHeader, CountAndRepeatsDecideWhatIsShown)
{
    const HeaderCase c = GetParam();
    // All five records are always stored, so only the case's count byte decides how many are read;
    // 0x0305 reads all five and gives 3 repeats.
    std::vector<fx::Regs> five(5, desc(0x0100, 1, 0, 0, 0x0102));
    TDataw img = scannerImage(0, c.c101, five);
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_EQ(m.scannerOn(), c.on);
    EXPECT_EQ(m.treeVisible(), c.on);
    EXPECT_EQ(m.editor().scannerEn, c.on);
    EXPECT_EQ(m.editor().descripts, QString::fromLatin1(c.countBox));
    EXPECT_EQ(m.repeats(), c.repeats);
    EXPECT_EQ(int(m.descriptorNodes().size()), c.descriptors);
    EXPECT_EQ(m.page(), IoScannerModel::Page::Scanner);
}

// A low byte of 113 (0x0071), or of 0 (0x0700), is not taken as a count: the scanner counts as
// off, the tree is hidden, the box shows "0" and no nodes are built, although five records sit in
// the image.
INSTANTIATE_TEST_SUITE_P(Counts, IoScannerHeader,
                         ::testing::Values(HeaderCase{0x0305, true, "5", 3, 5},     // five descriptors, three repeats
                                           HeaderCase{0x0071, false, "0", 0, 0},    // 113 is not a count
                                           HeaderCase{0x0700, false, "0", 0, 0}));  // nor is 0

TEST(IoScanner, TreeCaptionsAndGroupsFollowTheFlags)
{
    // The flags follow the row comments: 0x0040 is the bus and 0x00C0 the port, with neither bit
    // meaning local; 0x0100 is read and 0x0200 is write. The type word has the type in its low
    // byte and the length in its high byte.
    TDataw img = scannerImage(0, 0x0004,
                              {desc(0x03C0, 7, 0x0020, 0x0010, 0x0402),    // port, read+write, Word 4
                               desc(0x0040, 9, 0x0001, 0x00AB, 0x0200),    // system bus, no action: short form
                               desc(0x0100, 0, 0x1234, 0x0005, 0x0100),    // local, read, Bit 1
                               desc(0x02C0, 7, 0x0030, 0x0011, 0x0102)});  // port, same device, write
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    const IoScannerNode *root = m.root();
    EXPECT_EQ(root->caption, "IO Scanner");
    EXPECT_EQ(fx::captions(*root), (QStringList{"Локальные данные", "Системная шина", "Порт"}));

    // The first number in a caption is the descriptor's index in the image, so the local one reads
    // "2" although it is the first in its group. "<" marks read, ">" write and "<>" both; with no
    // action the slave and the arrow are dropped.
    EXPECT_EQ(fx::captions(*root->children[0]), QStringList{"ModBus-устройство(0), RTU=0"});
    EXPECT_EQ(fx::captions(*root->children[0]->children[0]), QStringList{"2, Bit, M:0005h < S:1234h, 1"});
    EXPECT_EQ(fx::captions(*root->children[1]->children[0]), QStringList{"1, Bit, M:00ABh, 2"});
    const IoScannerNode &port = *root->children[2];
    ASSERT_EQ(port.children.size(), 1u);
    // Both port records name RTU 7, so they share one device node, which the test expects in bold,
    // and they keep their image indices 0 and 3.
    EXPECT_TRUE(port.children[0]->bold);
    EXPECT_EQ(port.children[0]->caption, "ModBus-устройство(0), RTU=7");
    EXPECT_EQ(fx::captions(*port.children[0]), (QStringList{"0, Word, M:0010h <> S:0020h, 4", "3, Word, M:0011h > S:0030h, 1"}));
}

TEST(IoScanner, PortFlagsWrittenBackFromTheSystemBusGroup)
{
    // Flags 0x03C0 put this descriptor in the port group, group 2, with both read and write.
    TDataw img = scannerImage(0, 0x0001, {desc(0x03C0, 3, 0, 0, 0x0102)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    IoScannerNode *portDevice = m.group(2)->children.at(0).get();
    EXPECT_EQ(portDevice->children.at(0)->caption.mid(0, 24), "0, Word, M:0000h <> S:00");

    // Move the descriptor under a device of the system bus.
    IoScannerNode *busDevice = m.addDeviceExecute(m.group(1));
    busDevice->rec.deviceAddress = 3;
    // The node is moved by hand, and its parent pointer is reset as well, because the write-back
    // takes the group bits from the group the node now hangs under.
    auto moved = std::move(portDevice->children[0]);
    portDevice->children.clear();
    moved->parent = busDevice;
    busDevice->children.push_back(std::move(moved));

    m.Apply_IO_Scanner(img);
    // 0x0340 keeps the read and write bits 0x0300 of the old 0x03C0 but takes the bus bit 0x0040
    // from its new group; register +4 takes the address from the device node.
    EXPECT_EQ(reg(img, 0xC200), 0x0340);
    EXPECT_EQ(reg(img, 0xC204), 0x0003);
}

struct LengthCase {
    std::uint16_t typeWord;
    const char *typeName;
    int length;
    std::uint16_t written;
};

class IoScannerLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(IoScannerLength, LengthByTypeAndPackingOnWriteBack)
{
    const LengthCase c = GetParam();
    // Only the type word changes between cases; register +7 of descriptor 0, at 0xC207, holds it
    // after the write-back.
    TDataw img = scannerImage(0, 0x0001, {desc(0x0000, 1, 0, 0, c.typeWord)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    ASSERT_EQ(m.descriptors().size(), 1u);
    EXPECT_EQ(m.descriptors()[0].length, c.length);
    EXPECT_EQ(m.descriptorNodes()[0]->caption, QStringLiteral("0, %1, M:0000h, %2").arg(QString::fromUtf8(c.typeName)).arg(c.length));
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC207), c.written);
}

// The length is read from the high byte and clamped to what the type holds. For Float, 0x20 is 32
// registers, that is 16 items; these are cut to 8 and written back as 0x10. Struct 0xFF is cut to
// 125 (0x7D), and the undefined type 9 gets length 0.
INSTANTIATE_TEST_SUITE_P(Types, IoScannerLength,
                         ::testing::Values(LengthCase{0x0604, "Dword", 3, 0x0604},    // 3 items in bits 9..15
                                           LengthCase{0x2000, "Bit", 32, 0x2000},
                                           LengthCase{0xFF00, "Bit", 255, 0xFF00},
                                           LengthCase{0x1402, "Word", 16, 0x1002},    // cut to the maximum of Word
                                           LengthCase{0x2006, "Float", 8, 0x1006},    // 16 items -> 8
                                           LengthCase{0xFF07, "Struct", 125, 0x7D07},
                                           LengthCase{0x0509, "Неопределенно", 0, 0x0009}));

TEST(IoScanner, CommentRoundTrip)
{
    TDataw img = scannerImage(0, 0x0001, {desc(0, 1, 0, 0, 0x0102)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    // Apply_Descriptor moves the editor text into the model; without it, Apply_IO_Scanner would
    // write the old comment.
    m.editor().comment = "ab cd";
    m.Apply_Descriptor();
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC120), 'a' | 'b' << 8);
    EXPECT_EQ(reg(img, 0xC121), ' ' | 'c' << 8);
    EXPECT_EQ(reg(img, 0xC122), 'd');
    // Two characters go to each register, low byte first, so the odd "d" sits alone. Every
    // register up to 0xC1FF is zeroed, so a shorter text leaves no tail of an earlier one.
    for (std::uint32_t a = 0xC123; a < 0xC200; ++a)
        ASSERT_EQ(reg(img, a), 0) << std::hex << a;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_EQ(m.editor().comment, "ab cd");

    // Code page 1251 both ways, and a text longer than the area is cut to 448 bytes.
    const QString cyr = QStringLiteral("Насос №2");
    // The area runs from 0xC120 to 0xC200, that is 0xE0 = 224 registers or 448 one-byte cp1251
    // characters. "Насос №2" takes 8 of them and 440 "x" fill the rest.
    m.editor().comment = cyr + QString(500, QLatin1Char('x'));
    m.Apply_Descriptor();
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC120), std::uint8_t(cp1251::encode(cyr)[0]) | std::uint8_t(cp1251::encode(cyr)[1]) << 8);
    EXPECT_EQ(reg(img, 0xC200), 0x0000) << "the comment must not spill into descriptor 0";
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_EQ(m.comment(), cyr + QString(448 - cyr.size(), QLatin1Char('x')));
}

TEST(IoScanner, OffWithoutHeaderWritesDescriptorsOnly)
{
    // The image holds only a block at 0xC000 and no scanner area, so the refresh finds the scanner
    // off.
    TDataw img{{0xC000, {1, 2, 3}}};
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_FALSE(m.scannerOn());
    IoScannerNode *dev = m.addDeviceExecute(m.group(1));
    ASSERT_NE(m.AddDescriptorExecute(dev), nullptr);
    // With the scanner off, the write-back stores the new descriptor but creates no header. Its
    // defaults show as a time-out of 100 and, at +4, the new device's RTU 255.
    m.Apply_IO_Scanner(img);
    EXPECT_FALSE(dximage::reg(img, 0xC100).has_value());
    EXPECT_EQ(reg(img, 0xC200), 0x0840);        // bus, keep last, processing on
    EXPECT_EQ(reg(img, 0xC201), 100);
    EXPECT_EQ(reg(img, 0xC204), 0x00FF);

    // Switched on: the header is created and counts what was written.
    m.edIONbrScanner_EnPropertiesChange(true);
    // Once switched on, the write-back creates the header: 0 at 0xC100 for on, the count 1 at
    // 0xC101, and zeros through the comment area to 0xC1FF.
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC100), 0);
    EXPECT_EQ(reg(img, 0xC101), 1);
    EXPECT_EQ(reg(img, 0xC1FF), 0);
}

TEST(IoScanner, OffKeepsTheStoredCount)
{
    // The leading 1 stored at 0xC100 marks the scanner off, yet both descriptors are still loaded.
    // After a device is deleted, the write-back leaves 0xC100 and the count word 0x0202 as they
    // were.
    TDataw img = scannerImage(1, 0x0202, {desc(0, 1, 0, 0, 0x0102), desc(0, 2, 0, 0, 0x0102)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_FALSE(m.scannerOn());
    EXPECT_EQ(m.descriptorNodes().size(), 2u);
    m.DelDeviceExecute(m.group(0)->children[0].get(), {});
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC100), 1);
    EXPECT_EQ(reg(img, 0xC101), 0x0202);
}

TEST(IoScanner, DeletingADevicePacksTheRest)
{
    // The records are: local RTU 1 with master 0x10, two on the bus at RTU 2, and one on the port
    // at RTU 3 with master 0x30.
    TDataw img = scannerImage(0, 0x0004,
                              {desc(0x0100, 1, 0, 0x10, 0x0102), desc(0x0140, 2, 0, 0x20, 0x0102),
                               desc(0x0140, 2, 0, 0x21, 0x0102), desc(0x01C0, 3, 0, 0x30, 0x0102)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);

    int asked = 0;
    QString question;
    // The callback gets the question text and then the caption, and its answer decides whether to
    // delete; a false answer keeps the node and makes the Execute call return false.
    auto no = [&](const QString &text, const QString &caption) { ++asked; question = caption + "|" + text; return false; };
    auto yes = [](const QString &, const QString &) { return true; };
    IoScannerNode *bus = m.group(1)->children[0].get();
    EXPECT_FALSE(m.DelDeviceExecute(bus, no));
    EXPECT_EQ(question, "Удаление устройства|Вы действительно хотите удалить данное устройство?");
    EXPECT_TRUE(m.DelDeviceExecute(bus, yes));
    EXPECT_FALSE(m.DelDescriptorExecute(m.group(0)->children[0]->children[0].get(), no));
    EXPECT_EQ(question, "Удаление дескриптора|Вы действительно хотите удалить данный дескриптор?");
    EXPECT_EQ(asked, 2);

    m.Apply_IO_Scanner(img);
    // The two records left are packed into slots 0 and 1: local master 0x10 at 0xC206, and the
    // port record's flags and master at 0xC220 and 0xC226. The count is 2 and the repeats stay 0.
    EXPECT_EQ(reg(img, 0xC101), 2);
    EXPECT_EQ(reg(img, 0xC206), 0x10);
    EXPECT_EQ(reg(img, 0xC226), 0x30);
    EXPECT_EQ(reg(img, 0xC220), 0x01C0);
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_EQ(m.descriptorNodes().size(), 2u);
    // The write-back leaves the old slots 2 and 3 in the image; the next refresh trims the area to
    // 2 × 32 = 64 registers.
    EXPECT_EQ(img[1].Values.size(), 64u) << "stale descriptors beyond the count are dropped by the next show";
}

TEST(IoScanner, ShowSizesTheAreaAndKeepsWhatFollowsIt)
{
    TDataw img = scannerImage(0, 0x0001, {desc(0, 1, 0, 0, 0x0102), desc(0, 2, 0, 0, 0x0102)});
    // The count says 1 while two records are stored, and the area is stretched to 0xD002. The
    // refresh cuts it to one descriptor but keeps the registers from 0xD000 at their addresses.
    img[1].Values.resize(0xD002 - 0xC200, 0x7777);   // runs into the retransmission table
    img[1].Values[0xD000 - 0xC200] = 0xAAAA;
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_EQ(m.descriptorNodes().size(), 1u);
    EXPECT_EQ(reg(img, 0xD000), 0xAAAA);
    EXPECT_EQ(reg(img, 0xD001), 0x7777);
    EXPECT_FALSE(dximage::reg(img, 0xC220).has_value());

    // A short area is lengthened with zeros.
    TDataw shortImg = scannerImage(0, 0x0002, {desc(0, 1, 0, 0, 0x0102)});
    m.Refresh_IO_Scanner(shortImg, ModuleType::WG43);
    EXPECT_EQ(m.descriptorNodes().size(), 2u);
    EXPECT_EQ(shortImg[1].Values.size(), 64u);
}

TEST(IoScanner, DescriptorsOfOneDeviceAreStoredTogether)
{
    TDataw img = scannerImage(0, 0x0003,
                              {desc(0x0140, 5, 0, 0xA, 0x0102), desc(0x0140, 6, 0, 0xB, 0x0102), desc(0x0140, 5, 0, 0xC, 0x0102)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC206), 0xA);
    EXPECT_EQ(reg(img, 0xC226), 0xC);
    EXPECT_EQ(reg(img, 0xC246), 0xB);
    EXPECT_EQ(reg(img, 0xC244), 6);
}

TEST(IoScanner, HundredThirteenthDescriptorIsRefused)
{
    // 112 × 32 registers from 0xC200 end exactly at 0xD000, so 112 is the most that fits before
    // the table kept in the test above.
    std::vector<fx::Regs> full(112, desc(0x0140, 1, 0, 0, 0x0102));
    TDataw img = scannerImage(0, 112, full);
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    ASSERT_EQ(m.descriptorNodes().size(), 112u);
    QString refusal;
    // The refusal returns nullptr and fills the text with kTooManyDescriptors, and the count stays
    // 112.
    EXPECT_EQ(m.AddDescriptorExecute(m.group(1)->children[0].get(), &refusal), nullptr);
    EXPECT_EQ(refusal, IoScannerModel::kTooManyDescriptors);
    EXPECT_EQ(m.editor().descripts, "112");
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC101), 112);
    EXPECT_EQ(img[1].Values.size(), 112u * 32u);
}

TEST(IoScanner, EditorStoresIntoTheSelectedNode)
{
    TDataw img = scannerImage(0, 0x0001, {desc(0x0140, 4, 0, 0, 0x0102)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    IoScannerNode *dev = m.group(1)->children[0].get();
    // Selecting a device node shows the device page; Event_Apply_Descriptor later stores the
    // editor into whichever node is selected.
    m.TV_IO_ScannerChange(dev);
    EXPECT_EQ(m.page(), IoScannerModel::Page::Device);
    m.editor().slaveAdr = "300";                         // clamped to 255
    m.Event_Apply_Descriptor();
    EXPECT_EQ(dev->caption, "ModBus-устройство(0), RTU=255");

    IoScannerNode *d = dev->children[0].get();
    // Mouse-down both returns the node's context menu and selects the node, which fills the editor
    // from the descriptor.
    EXPECT_EQ(m.TV_IO_ScannerMouseDown(d), QStringList{"Удалить дескриптор"});
    EXPECT_EQ(m.page(), IoScannerModel::Page::Descriptor);
    EXPECT_EQ(m.editor().masterRef, "0000");
    m.editor().dataType = ioscanner::Dword;
    m.editor().dataLength = "20";                        // Dword holds at most 8 items
    m.editor().masterRef = "1f";
    m.editor().slaveRef = "";                            // empty: kept
    m.editor().en = 3;
    m.editor().holdLast = true;
    m.editor().timeOut = "70000";
    m.Event_Apply_Descriptor();
    EXPECT_EQ(m.editor().dataLength, "8");
    EXPECT_EQ(d->caption, "0, Dword, M:001Fh <> S:0000h, 8");
    EXPECT_FALSE(d->rec.keepLast);
    EXPECT_EQ(d->rec.timeOut, 65535u);
    EXPECT_TRUE(m.TV_IO_ScannerMouseDown(m.root()).isEmpty());

    // Worked values: 0x0340 is the bus group with read and write (en = 3), and 0xFFFF is the
    // clamped time-out. 0x1004 is Dword type 4 with 8 items, stored as 16 registers (0x10) in the
    // high byte.
    m.Apply_IO_Scanner(img);
    EXPECT_EQ(reg(img, 0xC200), 0x0340);
    EXPECT_EQ(reg(img, 0xC201), 0xFFFF);
    EXPECT_EQ(reg(img, 0xC204), 0x00FF);   // from the device node
    EXPECT_EQ(reg(img, 0xC207), 0x1004);
}

TEST(IoScanner, NewDescriptorsAreNumberedByTheTreeCount)
{
    // An empty image still yields the three groups. A new device defaults to RTU 255, and
    // descriptors are numbered by the count already in the tree.
    TDataw img;
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    IoScannerNode *dev = m.addDeviceExecute(m.group(2));
    EXPECT_EQ(dev->caption, "ModBus-устройство(0), RTU=255");
    EXPECT_EQ(m.TV_IO_ScannerMouseDown(dev), (QStringList{"Добавить дескриптор", "Удалить устройство"}));
    EXPECT_EQ(m.TV_IO_ScannerMouseDown(m.group(0)), QStringList{"Добавить устройство"});
    EXPECT_EQ(m.AddDescriptorExecute(dev)->caption, "0, Bit, M:0000h");
    EXPECT_EQ(m.AddDescriptorExecute(dev)->caption, "1, Bit, M:0000h");
    EXPECT_EQ(m.editor().descripts, "2");
    EXPECT_TRUE(img.empty()) << "the tree is a working copy until it is written back";
}
} // namespace

namespace {
TEST(IoScanner, DetailedLogNamesEveryStep)
{
    // File output is switched off so that only screen lines are collected, and mid(9) drops the
    // first nine characters of each line.
    LogHub::setFileEnabled(false);
    QStringList lines;
    auto conn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [&](const QString &l) { lines << l.mid(9); });
    TDataw img = scannerImage(0, 0x0201, {desc(0x0140, 6, 0, 0, 0x0102)});
    IoScannerModel m;
    LogHub::setDetailed(false);
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    EXPECT_TRUE(lines.isEmpty());
    LogHub::setDetailed(true);
    // With detailed logging on, the header address shows as 49408 (0xC100), descriptor 0 as 49664
    // (0xC200), and the repeats as 2, from the high byte of 0x0201.
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    // Logging is turned off and the slot disconnected before the checks, so a failed check cannot
    // leave later tests logging into this local list.
    LogHub::setDetailed(false);
    QObject::disconnect(conn);
    EXPECT_EQ(lines, (QStringList{"Заполнение IO Scanner для контроллера WG-43", "Обработка заголовка: 49408",
                                  "Количество дескрипторов: 1", "Количество повторов в случае неудачных транзакций: 2",
                                  "Обработка 0-ого дескриптора ввода\\вывода: 49664", "Адрес: 6", "Тип: 0",
                                  "Заполнение IO Scanner для WG-43 завершено"}));
}
} // namespace

namespace {
TEST(IoScanner, AddingToTheTreeLeavesTheSelectedRecordAlone)
{
    // Type word 0x0302 is a Word of 3 items, which the editor still shows after the add.
    TDataw img = scannerImage(0, 1, {desc(0x0140, 1, 0, 0, 0x0302)});
    IoScannerModel m;
    m.Refresh_IO_Scanner(img, ModuleType::WG43);
    IoScannerNode *sel = const_cast<IoScannerNode *>(m.descriptorNodes()[0]);
    m.TV_IO_ScannerChange(sel);
    TIODevice other;
    other.deviceAddress = 9;
    other.logByTime = other.logByChange = true;
    other.length = 2;
    // AddChild_IO_Scann builds a new device from the record it is given. The test expects it last
    // in group 0, with the selected descriptor's log flags and the editor left untouched.
    m.AddChild_IO_Scann(other);
    EXPECT_FALSE(sel->rec.logByTime);
    EXPECT_FALSE(sel->rec.logByChange);
    EXPECT_EQ(m.editor().dataLength, "3") << "the editor still shows the selected descriptor";
    EXPECT_EQ(m.group(0)->children.back()->caption, "ModBus-устройство(0), RTU=9");
}
} // namespace
