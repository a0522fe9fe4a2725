/*
 * Tests how template files are named, found, read and saved. TemplateFileName builds a
 * type-prefixed ".dcfg" name from an application name. ReadDefCon loads the application variant,
 * or falls back to the base template, into a TDataw image, and SaveTemplate writes an image back.
 * The TemplateDir fixture points WGCONF_HOME at a fresh temporary home, resets the cached paths
 * and collects LogHub screen lines so tests can check what was reported. The shipped templates in
 * the source tree are also checked against the register ranges each module type needs.
 */
#include "config/ConfigText.h"
#include "config/Templates.h"
#include "service/Log.h"
#include "service/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An empty application name, or ASCII "none" in any letter case, gives the base name; any other
// text goes between the type prefix and the extension, and a missing type ignores the application
// name.
TEST(TemplateNames, BaseAppNameAndNoneRule)
{
    struct Case { std::optional<ModuleType> type; QString app; QString name; };
    const Case cases[] = {
        {ModuleType::WG43, "", "43.dcfg"},
        {ModuleType::WG43, "none", "43.dcfg"},
        {ModuleType::WG43, "NoNe", "43.dcfg"},
        {ModuleType::WG43, QStringLiteral("nonе"), QStringLiteral("43.nonе.dcfg")},   // Cyrillic "е": not ASCII "none"
        {ModuleType::WG43, "none ", "43.none .dcfg"},   // plain text: kept as it is
        {ModuleType::WG43, "Pump2", "43.Pump2.dcfg"},
        {ModuleType::WG01, "Pump2", "01.Pump2.dcfg"},
        {ModuleType::WGXU, "", QStringLiteral("WG-Х.U.dcfg")},
        {ModuleType::WGXR, "a", QStringLiteral("WG-Х.R.a.dcfg")},
        {ModuleType::Undefined, "", QStringLiteral("неопределен.dcfg")},
        {std::nullopt, "Pump2", "noname.dcfg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemplateFileName(c.type, c.app), c.name) << (c.type ? index(*c.type) : -1) << " " << c.app.toStdString();
}

class TemplateDir : public ::testing::Test {
protected:
    // WGCONF_HOME must be set before resetForTests so the path cache is rebuilt from this test's
    // home; log files go under the same temporary root.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        home = root.filePath("home");
        ASSERT_TRUE(QDir().mkpath(home));
        qputenv("WGCONF_HOME", home.toUtf8());
        wgpaths::resetForTests();
        LogHub::setBaseDirectory(root.filePath("logs"));
        // Each screen line is stored from its second space-separated field on, so expectations
        // match only the message text.
        QObject::connect(&LogHub::instance(), &LogHub::screenLine, &receiver,
                         [this](const QString &l) { log << l.section(' ', 1); });
    }
    void TearDown() override
    {
        // Unsetting and resetting again keeps the next test from inheriting this test's home
        // directory.
        qunsetenv("WGCONF_HOME");
        wgpaths::resetForTests();
    }
    // Writes raw bytes into the template home; the file closes when f leaves scope.
    void put(const QString &name, const QByteArray &bytes)
    {
        QFile f(QDir(home).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir root;
    QString home;
    // Context object for the log connection, so the connection is dropped when the fixture is
    // destroyed.
    QObject receiver;
    QStringList log;
};

// Every hostile name must still give a WG43-prefixed ".dcfg" name with no separators, drive colon
// or control characters, below 255 UTF-8 bytes, and the saved file must sit directly in home.
TEST_F(TemplateDir, HostileApplicationNamesStayInsideTheTemplateDirectory)
{
    const QString hostile[] = {
        "../../evil", "..\\..\\evil", "/etc/passwd", "C:\\Windows\\evil", "C:evil", "..",
        "a/../../b", "x\ny\rz\t\x01", "name.", "name ", "a*b?c<d>e|f\"g", QString(400, 'z'),
        QStringLiteral("..\u0000/.."),
    };
    // The canonical form resolves links in the temporary location, so it compares exactly with the
    // saved file's directory.
    const QString canonicalHome = QFileInfo(home).canonicalFilePath();
    for (const QString &app : hostile) {
        const QString name = TemplateFileName(ModuleType::WG43, app);
        SCOPED_TRACE(app.toStdString());
        EXPECT_TRUE(name.startsWith("43.") && name.endsWith(".dcfg")) << name.toStdString();
        EXPECT_FALSE(name.contains('/') || name.contains('\\') || name.contains(':'));
        for (QChar c : name)
            EXPECT_GE(c.unicode(), 0x20);
        EXPECT_LT(name.toUtf8().size(), 255);
        // Asserted because the canonical path check that follows needs the file to exist; a
        // missing file has an empty canonical path.
        ASSERT_TRUE(SaveTemplate(ModuleType::WG43, app, {{0xC001, {1}}}));
        EXPECT_EQ(QFileInfo(TemplatePath(name)).canonicalPath(), canonicalHome);
    }
    // Nothing was written beside the template directory.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
}

// Unusual text such as double dots, a trailing space or dot, or Cyrillic letters is kept verbatim,
// while slash, colon and star each become an underscore; reading with the same application name
// must find that variant.
TEST_F(TemplateDir, PlainTextApplicationNamesAreKeptAndFound)
{
    struct Case {
        const char *app;
        const char *file;
    };
    const Case cases[] = {
        {"v1..2", "03.v1..2.dcfg"}, {"Pump ", "03.Pump .dcfg"}, {"Pump.", "03.Pump..dcfg"},
        {"Насос №1", "03.Насос №1.dcfg"}, {"a/b", "03.a_b.dcfg"}, {"a:b*c", "03.a_b_c.dcfg"},
    };
    // The base template holds C001, so a wrong fallback would show up in the image check.
    put("03.dcfg", "C001: 0001\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.app);
        const QString app = QString::fromUtf8(c.app);
        EXPECT_EQ(TemplateFileName(ModuleType::WG03, app), QString::fromUtf8(c.file));
        put(QString::fromUtf8(c.file), "C060: 0007\r\n");
        TDataw image;
        const ReadDefConResult r = ReadDefCon(ModuleType::WG03, "WG-03", app, image);
        EXPECT_EQ(r.fileName, QString::fromUtf8(c.file));
        EXPECT_EQ(image, (TDataw{{0xC060, {7}}}));
    }
}

TEST_F(TemplateDir, ReadDefConPrefersTheApplicationVariantAndFallsBack)
{
    put("43.dcfg", "C001: 0001\r\n");
    put("43.Pump2.dcfg", "C001: 0002\r\nC002: 0003\r\n");
    // The pre-filled image shows that ReadDefCon replaces earlier contents instead of merging with
    // them.
    TDataw image{{0x1234, {9}}};

    ReadDefConResult r = ReadDefCon(ModuleType::WG43, "WG-43", "Pump2", image);
    EXPECT_TRUE(r.result);
    EXPECT_TRUE(r.refreshViews);
    EXPECT_EQ(r.statusPanel2, "Шаблон: 43.Pump2.dcfg");
    // Adjacent registers C001 and C002 are joined into one block starting at C001 with values 2
    // and 3.
    EXPECT_EQ(image, (TDataw{{0xC001, {2, 3}}}));

    // No "43.Other.dcfg" exists, so the base template is read.
    r = ReadDefCon(ModuleType::WG43, "WG-43", "Other", image);
    EXPECT_EQ(r.fileName, "43.dcfg");
    EXPECT_EQ(image, (TDataw{{0xC001, {1}}}));
    EXPECT_EQ(log.first(), "Чтение шаблона для WG-43");
}

TEST_F(TemplateDir, ReadDefConOutcomes)
{
    // Missing template: empty image, views refreshed, no status text.
    TDataw image{{0x1234, {9}}};
    // No template exists for WG41: the read starts, the image is cleared and the views refresh,
    // but no status text is set.
    ReadDefConResult r = ReadDefCon(ModuleType::WG41, "WG-41", "", image);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.refreshViews);
    EXPECT_TRUE(r.statusPanel2.isEmpty());
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(log.last(), "Шаблон конфигурации для WG-41 не найден");

    // Empty template: empty image, refreshed, status text, false.
    put("41.dcfg", "");
    // An empty file counts as found, so the status text is set, yet result is false because no
    // data was loaded.
    r = ReadDefCon(ModuleType::WG41, "WG-41", "", image);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.refreshViews);
    EXPECT_EQ(r.statusPanel2, "Шаблон: 41.dcfg");

    // A bad line stops loading: earlier lines stay, no refresh, no status text, reported.
    put("41.dcfg", "C001: 0001\r\nC0\r\nC100: 0002\r\n");
    r = ReadDefCon(ModuleType::WG41, "WG-41", "", image);
    EXPECT_TRUE(r.result);
    EXPECT_FALSE(r.refreshViews);
    EXPECT_TRUE(r.statusPanel2.isEmpty());
    EXPECT_EQ(image, (TDataw{{0xC001, {1}}}));
    EXPECT_TRUE(log.join('\n').contains("Длина строки меньше допустимой: C0\n[TfrmMain.ReadDefCon]"));

    // No selection: nothing but the log line.
    image = {{0x1234, {9}}};
    // With no module type nothing starts, and the image is left untouched.
    r = ReadDefCon(std::nullopt, "", "", image);
    EXPECT_FALSE(r.result);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(image, (TDataw{{0x1234, {9}}}));
}

TEST_F(TemplateDir, SavedTemplateLoadsBack)
{
    // Two separate blocks, the second one 256 values long, round-trip through a name that contains
    // a Cyrillic letter.
    const TDataw image{{0xC001, {1, 2}}, {0xC100, std::vector<std::uint16_t>(256, 7)}};
    ASSERT_TRUE(SaveTemplate(ModuleType::WGXR, "App", image));
    EXPECT_TRUE(QFileInfo::exists(QDir(home).filePath(QStringLiteral("WG-Х.R.App.dcfg"))));
    TDataw back;
    EXPECT_TRUE(ReadDefCon(ModuleType::WGXR, QStringLiteral("WG-Х.R"), "App", back).result);
    EXPECT_EQ(back, image);
}

} // namespace

namespace {

// The shipped templates: every type has one, it reads without an error, its lines are CR LF,
// and it covers each range the pages of that type need with a single block (so the pages do
// not have to append zero-filled blocks), plus the descriptor and retransmission areas.
TEST(ShippedTemplates, CoverThePagesAndAreasOfEveryType)
{
    using Range = std::pair<int, int>;
    const std::vector<Range> common = {{0xC001, 2}, {0xC020, 12}};
    const std::vector<Range> scanner = {{0xC100, 256}, {0xC200, 3584}, {0xE800, 1024}};
    // Takes a by value and returns it extended by b, so the shared lists stay unchanged.
    auto with = [](std::vector<Range> a, const std::vector<Range> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Range> pvx = {{0xC040, 13}, {0xC050, 8}, {0xC060, 56}};
    // Indexed by module type index, so it needs at least kModuleTypeCount entries in type order.
    const std::vector<std::vector<Range>> needed = {
        with(common, {{0xC060, 25}}),
        with(common, {{0xC060, 12}}),
        with(common, {{0xC060, 8}}),
        with(with(common, scanner), {{0xC040, 12}}),
        with(with(common, scanner), {{0xC040, 5}}),
        with(with(common, scanner), {{0xC040, 13}, {0xC080, 128}, {0xD000, 1024}}),
        common,
        with(with(common, scanner), pvx),
        with(with(with(common, scanner), pvx), {{0xD000, 1024}}),
        common,
    };
    for (int type = 0; type < kModuleTypeCount; ++type) {
        // An empty application name gives the base template name.
        const QString path = QStringLiteral(WG_SOURCE_DIR "/templates/") + TemplateFileName(moduleType(type), QString());
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Every LF must belong to a CR LF pair, and the file must end with one.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));

        TDataw image;
        const ConfigReadResult r = ReadConfigFile(path, image);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Writing the parsed image back must reproduce the file byte for byte.
        EXPECT_EQ(ConfigToText(image), bytes) << "not in the writer's own form";
        for (const auto &[start, count] : needed[std::size_t(type)]) {
            const bool covered = std::any_of(image.begin(), image.end(), [&](const TDatawRec &b) {
                // A range is covered only if one block holds all of it; for example, a block at
                // C000 with 0x300 values covers {C100, 256}, because C000+0x300 ≥ C200.
                return b.Start <= start && b.Start + int(b.Values.size()) >= start + count;
            });
            EXPECT_TRUE(covered) << std::hex << start << " x " << std::dec << count;
        }
    }
}

} // namespace

// Shipped templates are read where they are installed (every "wgconf/templates" of XDG_DATA_DIRS);
// a copy of the user's own in the data directory comes first, and nothing is copied there.
TEST_F(TemplateDir, ShippedTemplatesAreFoundWhereInstalledAndTheUsersCopyOverridesThem)
{
    // The shipped directory lies under the second XDG_DATA_DIRS entry; the first entry does not
    // exist, so the search has to move past it.
    const QString shipped = root.filePath("share/wgconf/templates");
    ASSERT_TRUE(QDir().mkpath(shipped));
    QFile f(QDir(shipped).filePath("43.dcfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("C001: 0001\r\n");
    f.close();
    // Saved so the variable can be restored at the end, or unset if it was empty.
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", root.filePath("none").toUtf8() + ":" + root.filePath("share").toUtf8());

    TDataw image;
    ReadDefConResult r = ReadDefCon(ModuleType::WG43, "WG-43", "", image);
    EXPECT_TRUE(r.result);
    ASSERT_EQ(image.size(), 1u);
    EXPECT_EQ(image[0].Values, std::vector<quint16>{0x0001});
    // Reading a shipped template must not copy it into home.
    EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath("43.dcfg")));

    // A same-named file in home now takes precedence over the shipped copy.
    put("43.dcfg", "C001: 0002\r\n");
    r = ReadDefCon(ModuleType::WG43, "WG-43", "", image);
    ASSERT_EQ(image.size(), 1u);
    EXPECT_EQ(image[0].Values, std::vector<quint16>{0x0002});
    EXPECT_EQ(wgpaths::findTemplate("43.dcfg"), QDir(home).filePath("43.dcfg"));
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", saved);
}
