/*
 * Runs the command-line tool against a simulated WG-43 on a pseudo-terminal and checks that
 * write-config and delete-app save the module's registers to a backup file before they change
 * anything. The fixture sets two registers and writes a plant.cfg that changes both. It also
 * supplies the link options. Each test finds the printed backup path with backupPathIn and reads
 * the file back through registersOf. The backups command must list the files newest first, and
 * verify-config must name a differing control by its label. A failed backup read must stop the
 * change unless --no-backup is given.
 */
#include "CliRunner.h"

#include "config/ConfigText.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

// Flattens a read configuration into one value per register. For example, a block starting at
// 0xC001 with values 000A, 0064 yields C001→000A and C002→0064. A register that appears in two
// blocks keeps the later block's value. A file that fails to read records a test failure.
std::map<unsigned, quint16> registersOf(const QString &path)
{
    TDataw image;
    EXPECT_TRUE(ReadConfigFile(path, image).ok) << path.toStdString();
    std::map<unsigned, quint16> m;
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            m[unsigned(b.Start + k)] = b.Values[k];
    return m;
}

QString backupPathIn(const QString &out)
{
    // Takes the text after the backup label up to the end of its line, because '.' does not cross
    // a newline. An empty string tells the caller that no backup path was printed.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Резервная копия: (.+)\n")).match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}

class BackupOverLine : public ::testing::Test {
protected:
    // Before every test the module holds 0012 and 0034 at C001 and C002, while plant.cfg asks for
    // 000A and 0064 there, so the first write-config changes both registers.
    void SetUp() override
    {
        wgsim::SimOptions o;
        o.moduleType = ModuleType::WG43;
        o.address = 1;
        sim = std::make_unique<wgsim::SimServer>(o);
        QString why;
        ASSERT_TRUE(sim->startPty(&why)) << why.toStdString();
        sim->module().setReg(0xC001, 0x0012);
        sim->module().setReg(0xC002, 0x0034);
        file = QDir(cli.home()).filePath(QStringLiteral("plant.cfg"));
        ASSERT_TRUE(Write_DataW_To_File(file, TDataw{{0xC001, {0x000A, 0x0064}}}));
    }
    // Link options shared by every command that talks to the module. Address 1 matches the
    // simulator, and 300 ms is the answer timeout.
    QStringList link() const { return {"-p", sim->endpoint(), "-a", "1", "--timeout", "300"}; }

    std::unique_ptr<wgsim::SimServer> sim;
    CliRunner cli;
    QString file;
};

} // namespace

TEST_F(BackupOverLine, WriteConfigKeepsTheModulesRegistersFirst)
{
    const CliRun r = cli.run(link() + QStringList{"write-config", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString path = backupPathIn(r.out);
    ASSERT_FALSE(path.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(path.startsWith(cli.home() + QStringLiteral("/data/Backup/WG-43_"))) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(QStringLiteral("_\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.cfg$"))));

    // What the module held before the write, register by register (the write changed two).
    const auto backup = registersOf(path);
    // More than 100 registers shows that the backup read the module's whole register set, not just
    // the two registers the file writes.
    EXPECT_GT(backup.size(), 100u);
    EXPECT_EQ(backup.at(0xC001), 0x0012);
    EXPECT_EQ(backup.at(0xC002), 0x0034);
    // Registers past the written block were not touched, so the backup must equal the module's
    // present values there.
    for (const auto &[reg, value] : backup) {
        if (reg > 0xC002) {
            ASSERT_EQ(value, sim->module().reg(quint16(reg))) << std::hex << reg;
        }
    }
    EXPECT_EQ(sim->module().reg(0xC001), 0x000A);

    // verify-config --pages names what differs by its control.
    CliRun verify = cli.run(link() + QStringList{"verify-config", file, "--pages"});
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString() << verify.err.toStdString();
    // 0x00C8 is 200, where the file holds 0x0064, which is 100. The control shows these as 2000
    // and 1000, and verify exits 1 on the difference.
    sim->module().setReg(0xC002, 0x00C8);
    verify = cli.run(link() + QStringList{"verify-config", file, "--pages"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_TRUE(verify.out.contains(QStringLiteral("Период сторожевого таймера для приложения, мс: 1000 -> 2000")))
        << verify.out.toStdString();
    // Puts back the file's value so the module matches plant.cfg again before the next write.
    sim->module().setReg(0xC002, 0x0064);

    // A second change: its backup holds the first change and comes first in the list.
    const CliRun again = cli.run(link() + QStringList{"write-config", file});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QString second = backupPathIn(again.out);
    // Each write makes its own timestamped file, so the second path must differ from the first.
    EXPECT_NE(second, path);
    EXPECT_EQ(registersOf(second).at(0xC001), 0x000A);
    // backups lists newest first. The fresh data home holds exactly the two files made in this
    // test.
    const CliRun list = cli.run({"backups", "--json"});
    ASSERT_EQ(list.exitCode, 0);
    const QJsonArray a = list.json().object().value("backups").toArray();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].toObject().value("path").toString(), second);
    EXPECT_EQ(a[1].toObject().value("path").toString(), path);
}

TEST_F(BackupOverLine, AFailedBackupReadStopsTheChange)
{
    bool ok = false;
    // The injected silence makes the backup read fail, so each command below must refuse before
    // writing anything.
    sim->setFaults({wgsim::parseFault(QStringLiteral("silence@0x03"), &ok)});
    ASSERT_TRUE(ok);
    for (const QStringList &cmd : {QStringList{"write-config", file}, QStringList{"delete-app"}}) {
        SCOPED_TRACE(cmd.join(' ').toStdString());
        const CliRun r = cli.run(link() + cmd);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("резервная копия не сделана"))) << r.err.toStdString();
    }
    EXPECT_EQ(sim->module().reg(0xC001), 0x0012);   // nothing was written
    // A failed read leaves no backup file behind.
    EXPECT_EQ(cli.run({"backups", "--json"}).json().object().value("backups").toArray().size(), 0);

    // --no-backup skips the read, so the same fault no longer blocks the write.
    const CliRun forced = cli.run(link() + QStringList{"write-config", file, "--no-backup"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_EQ(sim->module().reg(0xC001), 0x000A);
}
