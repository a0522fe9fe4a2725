/*
 * Tests ConfigSession, which loads, saves and sends the configuration image, by hooking its
 * callbacks to fields of the fixture and then checking those fields and the files left in the home
 * directory. SetUp connects the page warnings, the controller read and write requests and all
 * session notices. A test that builds an extra session calls watch on it so its notices land in
 * the same fields. writeFile and readFile put files into home and take them out again, so each
 * test works only on its own files.
 */
#include "PagesFixture.h"
#include "session/ConfigSession.h"

#include <QDir>
#include <QFile>

namespace {

class SessionTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        watch(s);
        s.pages.warning = [this](const QString &t) { warnings << t; };
        // setReadCfg only counts calls, so tests check whether a controller read was requested,
        // not which image it carried.
        s.setReadCfg = [this](const TDataw &) { ++reads; };
        // setWriteCfg keeps the last image passed, so a test can inspect what would go to the
        // controller register by register.
        s.setWriteCfg = [this](const TDataw &image) { sent = image; };
    }
    // What the session tells the window, as the window keeps it.
    void watch(ConfigSession &session)
    {
        session.notices.status = [this](const QString &t) { status = t; };
        session.notices.fileOpened = [this](const QString &p) { opened = p; };
        session.notices.fileSaved = [this](const QString &p) { saved = p; };
        session.notices.testFileWritten = [this] { ++testFiles; };
        session.notices.refusal = [this](const QString &t) { boxes << t; };
    }
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = QDir(home.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file yields an empty array, so a comparison with the expected
        // text fails instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The session that SetUp wires; tests needing a clean session build their own and call watch
    // on it.
    ConfigSession s;
    // Refusal texts are collected in order, so a test can compare the whole sequence at once.
    QStringList boxes;
    QString status, opened, saved;
    int testFiles = 0;
    int reads = 0;
    TDataw sent;
};

} // namespace

TEST_F(SessionTest, SaveAppendsCfgUnlessTheNameEndsInExactlyCfg)
{
    s.ConfigImage = {{0x0010, {1, 2}}};
    const QString dir = home.path() + QLatin1Char('/');
    // The suffix test is exact and case-sensitive: "plant" gains ".cfg", "plant.CFG" gains another
    // ".cfg", and "plant.cfg" is stored as chosen.
    struct { const char *chosen, *stored; } cases[] = {
        {"plant", "plant.cfg"}, {"plant.CFG", "plant.CFG.cfg"}, {"plant.cfg", "plant.cfg"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(s.actWriteCfg_ToFile_Save(dir + c.chosen));
        // Each block is written as its start address in four hex digits, a colon, then its values
        // in four hex digits with CRLF: {0x0010, {1, 2}} becomes "0010: 0001, 0002\r\n".
        EXPECT_EQ(readFile(dir + c.stored), QByteArray("0010: 0001, 0002\r\n")) << c.chosen;
        EXPECT_EQ(status, QStringLiteral("Файл конфигурации: ") + dir + c.stored);
        EXPECT_EQ(saved, dir + c.stored);
    }
    // Both the first and the third case store "plant.cfg", so its log line must be present.
    EXPECT_TRUE(logged(QStringLiteral("Запись конфигурации в файл ") + dir + "plant.cfg"));
}

TEST_F(SessionTest, EmptyImageWithoutTemplateStopsWriteAndRead)
{
    s.CurModuleType = ModuleType::WG43;   // no template in the empty data directory
    // With no image and no template the read is refused before setReadCfg is called, and
    // CfgJustLoaded stays false.
    EXPECT_FALSE(s.actReadCfg_FromCtrl("WG-43"));
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(s.CfgJustLoaded);

    // Both s and w report into the same boxes, so the refusal from the read on s comes first and
    // the one from the write preparation on w second.
    ConfigSession w;
    watch(w);
    w.CurModuleType = ModuleType::WG43;
    EXPECT_FALSE(w.actWriteCfg_ToFile_Prepare());
    EXPECT_EQ(boxes, QStringList({"Перед чтением данных из контроллера, необходимо открыть файл с целью установки диапазонов",
                                  "Перед записью данных необходимо открыть уже созданную, либо создать новую конфигурацию"}));

    // With a template the image is loaded first and the read goes out.
    writeFile("43.dcfg", "C020: 0002\r\n");
    // This session is built only after the template exists. For WG43 the template is looked up as
    // "43.dcfg".
    ConfigSession t;
    t.CurModuleType = ModuleType::WG43;
    t.setReadCfg = [this](const TDataw &) { ++reads; };
    watch(t);
    EXPECT_TRUE(t.actReadCfg_FromCtrl("WG-43"));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(t.CfgJustLoaded);
    // The status names the template file alone, without its directory.
    EXPECT_EQ(status, QStringLiteral("Шаблон: 43.dcfg"));
}

TEST_F(SessionTest, ReadFromFileMergesContinuingLinesAndRefreshes)
{
    s.CurModuleType = ModuleType::WG01;
    const QString path = writeFile("a.cfg", "C060: 0001, 0002\r\nC062: 0003\r\n");
    ASSERT_TRUE(s.actReadCfg_FromFile(path));
    EXPECT_TRUE(s.CfgJustLoaded);
    EXPECT_EQ(opened, path);
    EXPECT_EQ(status, QStringLiteral("Файл конфигурации: ") + path);
    // One block at 0xC060 (the page's required range has merged into it), shown on the page.
    EXPECT_EQ(s.pages.grid("TV_WG_01").cell(1, 1), "3");
    // The file's lines continue each other: 0xC060 holds two values and the next line starts at
    // 0xC062. Merging therefore leaves a single block starting at 0xC060.
    int blocksAtC060 = 0;
    for (const TDatawRec &b : s.ConfigImage)
        blocksAtC060 += b.Start == 0xC060;
    EXPECT_EQ(blocksAtC060, 1);
}

TEST_F(SessionTest, ReadFromFileLineErrorKeepsWhatWasRead)
{
    s.CurModuleType = ModuleType::WG01;
    // The second line is too short to hold an address and values, so reading stops there. The
    // first line has already been taken into the image by then.
    const QString path = writeFile("bad.cfg", "C060: 0001\r\n12\r\n");
    status = QStringLiteral("Шаблон: 01.dcfg");   // the line of the file shown before
    QString error;
    EXPECT_FALSE(s.actReadCfg_FromFile(path, &error));
    EXPECT_EQ(error, QStringLiteral("Длина строки меньше допустимой: 12"));
    // Only the first line's block is present. Unlike a successful read, no further range is merged
    // in.
    EXPECT_EQ(s.ConfigImage, (TDataw{{0xC060, {1}}}));
    EXPECT_TRUE(s.CfgJustLoaded);
    EXPECT_EQ(opened, path);
    // A failed read clears the status line instead of leaving the earlier template's name.
    EXPECT_EQ(status, "");
    EXPECT_EQ(s.hex.ranges.rowCount(), 0);   // views not refreshed
}

TEST_F(SessionTest, WriteToModuleOfWg46AppliesOnlyTheSystemBusPage)
{
    s.CurModuleType = ModuleType::WG46;
    // The 12-register block covers 0xC020..0xC02B. The block at 0xC040 lies outside it.
    s.ConfigImage = {{0xC020, std::vector<std::uint16_t>(12, 0)}, {0xC040, {0x1234, 0x5678}}};
    setReg(s.ConfigImage, 0xC020, 0x0012);
    setReg(s.ConfigImage, 0xC02B, 0x0027);
    s.RefreshControls();
    s.actWriteCfg_ToCtrl(QStringLiteral("WG-46"));
    EXPECT_TRUE(logged(QStringLiteral("Запись конфигурации в контроллер WG-46")));
    // Sending changes 0xC020 from 0x0012 to 0x0002, while 0xC02B and the registers at 0xC040 go
    // out as stored.
    EXPECT_EQ(reg(sent, 0xC020), 0x0002);
    EXPECT_EQ(reg(sent, 0xC02B), 0x0027);
    EXPECT_EQ(reg(sent, 0xC040), 0x1234);
    EXPECT_EQ(reg(sent, 0xC041), 0x5678);
}

TEST_F(SessionTest, ApplyCfgSavesTheTemplateUnderTheGivenIdentity)
{
    s.ConfigImage = {{0xC020, std::vector<std::uint16_t>(12, 0)}};
    s.RefreshControls();
    // The template name joins the module number and the identity: WG43 with "Pump2" gives
    // "43.Pump2.dcfg".
    ASSERT_TRUE(s.Apply_Cfg(ModuleType::WG43, QStringLiteral("Pump2")));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath("43.Pump2.dcfg")));
    // With no module type and no identity, the name falls back to "noname.dcfg".
    ASSERT_TRUE(s.Apply_Cfg(std::nullopt, {}));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath("noname.dcfg")));

    // An empty image still reports success but writes no template file.
    s.ConfigImage.clear();
    ASSERT_TRUE(s.Apply_Cfg(ModuleType::WG41, {}));
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath("41.dcfg")));
}

TEST_F(SessionTest, GridApplyButtonWritesTestFileInEditMode)
{
    s.ConfigImage = {{0x0000, {1, 2}}};
    s.RefreshCfgGrid();
    // This cell holds the block's second register here, so "00AA" replaces the value 2.
    s.hex.setValueCell(1, 3, "00AA");
    // Applying row 1 copies the grid into the image, writes the image to "Тест.cfg" in home and
    // raises testFileWritten once.
    ASSERT_TRUE(s.actReadHexGridToDataW(1));
    EXPECT_EQ(s.ConfigImage, (TDataw{{0x0000, {1, 0xAA}}}));
    EXPECT_EQ(readFile(QDir(home.path()).filePath(QStringLiteral("Тест.cfg"))), QByteArray("0000: 0001, 00AA\r\n"));
    EXPECT_EQ(testFiles, 1);
}
