// show-config --json and apply-config on the shipped templates, compared with tests/golden/.
// WG_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing.
#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each row becomes one test instance named by its golden base name, so that field must be unique
// and usable as a test name; both golden files, .json and .cfg, share that base name.
struct GoldenCase {
    const char *type;       // --type
    const char *templ;      // template file in templates/
    const char *golden;     // golden base name
};

// Two rows pass a bare number to --type instead of a name, and the test still expects exit code 0
// and an empty stderr for them.
const GoldenCase kGolden[] = {
    {"WG-01", "01.dcfg", "wg01"}, {"WG-03", "03.dcfg", "wg03"}, {"WG-05", "05.dcfg", "wg05"},
    {"WG-41", "41.dcfg", "wg41"}, {"WG-42", "42.dcfg", "wg42"}, {"WG-43", "43.dcfg", "wg43"},
    {"WG-46", "46.dcfg", "wg46"}, {"7", "WG-Х.U.dcfg", "wgxu"},   {"8", "WG-Х.R.dcfg", "wgxr"},
};

class GoldenCli : public ::testing::TestWithParam<GoldenCase> {
protected:
    // wgconf-cli with private home, settings and data directories and the C locale ('.' as
    // decimal separator); stderr must stay empty.
    GoldenCli()
    {
        // The C locale is set in both variables so that the CLI's number formatting does not
        // depend on the machine running the tests; the golden comparison is byte for byte.
        runner.setEnv("LC_ALL", "C");
        runner.setEnv("LANG", "C");
    }
    // Reports the exit code through the out-parameter and returns stdout as UTF-8 bytes for a
    // byte-exact comparison; any stderr text is a non-fatal failure, so the comparison still runs.
    QByteArray cli(const QStringList &args, int *exitCode)
    {
        const CliRun r = runner.run(args);
        *exitCode = r.exitCode;
        if (!r.err.isEmpty())
            ADD_FAILURE() << r.err.toStdString();
        return r.out.toUtf8();
    }

    // When WG_UPDATE_GOLDEN is set, to any value, the actual bytes overwrite the golden file and
    // nothing is compared. A failed ASSERT here returns only from this helper, and the calling
    // test goes on.
    static void compareOrUpdate(const QString &goldenPath, const QByteArray &actual)
    {
        if (qEnvironmentVariableIsSet("WG_UPDATE_GOLDEN")) {
            QFile f(goldenPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(actual);
            return;
        }
        QFile f(goldenPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing " << goldenPath.toStdString()
                                                 << " (run with WG_UPDATE_GOLDEN=1 to create it)";
        // Whole-file equality only: a failure names the golden path and shows no diff.
        EXPECT_TRUE(f.readAll() == actual) << "differs from " << goldenPath.toStdString();
    }

    CliRunner runner;
};

} // namespace

TEST_P(GoldenCli, ShowAndApplyTemplate)
{
    const GoldenCase &c = GetParam();
    ASSERT_TRUE(QFile::exists(WG_BIN_DIR "/wgconf-cli")) << "build wgconf-cli first";
    const QString templ = QStringLiteral(WG_SOURCE_DIR "/templates/") + QString::fromUtf8(c.templ);
    const QString golden = QStringLiteral(WG_SOURCE_DIR "/tests/golden/") + QString::fromUtf8(c.golden);

    int rc = -1;
    // First stage: the JSON from show-config goes to the .json golden file; an empty output stops
    // the test before that file is written or compared.
    const QByteArray json = cli({"show-config", templ, "--type", c.type, "--json"}, &rc);
    EXPECT_EQ(rc, 0);
    ASSERT_FALSE(json.isEmpty());
    compareOrUpdate(golden + ".json", json);

    // The output file lives in the runner's private home directory, so the instances never share
    // it.
    const QString out = QDir(runner.home()).filePath("out.cfg");
    rc = -1;
    // The stdout of apply-config is ignored; only the written file is compared with the .cfg
    // golden file.
    cli({"apply-config", templ, "--type", c.type, "-o", out}, &rc);
    EXPECT_EQ(rc, 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    compareOrUpdate(golden + ".cfg", f.readAll());
}

INSTANTIATE_TEST_SUITE_P(Templates, GoldenCli, ::testing::ValuesIn(kGolden),
                         [](const auto &info) { return std::string(info.param.golden); });

// Each bad input must end with exit code 2 and the given reason somewhere in stderr.
TEST(PagesCli, BadInputGivesUsageExitWithTheReason)
{
    ASSERT_TRUE(QFile::exists(WG_BIN_DIR "/wgconf-cli")) << "build wgconf-cli first";
    CliRunner runner;
    const QDir home(runner.home());
    QFile bad(home.filePath("bad.cfg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("C020: 0002\r\nC060; 0001, 0002\r\n");
    bad.close();
    const QString templ = QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg");
    struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"show-config", templ, "--type", "WG-99"}, "unknown module type"},
        {{"show-config", templ}, "--type TYPE is required"},
        {{"apply-config", templ, "--type", "WG-43"}, "-o OUT is required"},
        {{"show-config", home.filePath("bad.cfg"), "--type", "WG-43"}, ":2: Данные не соответствует спецификации: C060; 0001, 0002"},
        {{"show-config", home.filePath("missing.cfg"), "--type", "WG-43"}, "missing.cfg"},
    };
    for (const auto &c : cases) {
        const CliRun r = runner.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.message;
    }
}
