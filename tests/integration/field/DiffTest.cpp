/*
 * Checks the diff command, which compares two configuration files for a given module type. Each
 * test writes the files into the runner's home and reads the JSON or text output. Changed words
 * are named by page and control label, words that no page shows are listed by register address,
 * and the IOSSD table is reported by descriptor. Exit codes carry the result: 1 for differences, 0
 * for none, and 2 for bad arguments or an unreadable file.
 */
#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Writes the bytes as given, keeping the CRLF line ends, and returns the full path. An open
// failure is recorded, but the path is still returned.
QString writeFile(const QString &dir, const QString &name, const QByteArray &text)
{
    QFile f(QDir(dir).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
}

// True when some object holds item under key and has the before and after values a and b. An empty
// page skips the page check.
bool hasEntry(const QJsonArray &list, const QString &key, const QString &item, const QString &a, const QString &b,
              const QString &page = {})
{
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        if (o.value(key).toString() == item && o.value("a").toString() == a && o.value("b").toString() == b
            && (page.isEmpty() || o.value("page").toString() == page))
            return true;
    }
    return false;
}

// The system block and the system-bus block of a WG-43; B changes the watchdog period, the
// bus address and the parity, and a register no page shows.
const QByteArray kA = "C001: 0000, 0064\r\nC010: 0000\r\nC020: 0002, 0064, 0001, 0000, 0000, 0032, 0001, 0001, 000A, 0001, 0001, 000B\r\n";
// Against kA, the second word at C001 goes from 0064 to 00C8, and C010 goes from 0000 to 0007. At
// C020 the third word goes from 0001 to 0005 and the last goes from 000B to 002B.
const QByteArray kB = "C001: 0000, 00C8\r\nC010: 0007\r\nC020: 0002, 0064, 0005, 0000, 0000, 0032, 0001, 0001, 000A, 0001, 0001, 002B\r\n";

} // namespace

TEST(Diff, NamesTheChangedControlsByTheirLabels)
{
    CliRunner cli;
    const QString a = writeFile(cli.home(), "a.cfg", kA);
    const QString b = writeFile(cli.home(), "b.cfg", kB);
    // Differences make diff exit 1. With --json the result is split into page entries and loose
    // registers.
    const CliRun r = cli.run({"diff", a, b, "--type", "WG-43", "--json"});
    ASSERT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QJsonObject o = r.json().object();
    const QJsonArray pages = o.value("pages").toArray();
    const QString sys = QStringLiteral("Системная шина");
    // The watchdog words 0x0064 and 0x00C8 are 100 and 200, and they are shown as 1000 and 2000.
    EXPECT_TRUE(hasEntry(pages, "control", "Период сторожевого таймера для приложения, мс", "1000", "2000", sys))
        << r.out.toStdString();
    // The bus address is shown as two digits, 01 and 05, taken from the words 0001 and 0005.
    EXPECT_TRUE(hasEntry(pages, "control", "Адрес в сети Modbus (RTU)", "01", "05", sys)) << r.out.toStdString();
    EXPECT_TRUE(hasEntry(pages, "control", "Четность", "Нет", "Чет", sys)) << r.out.toStdString();
    // The register no page shows, and only that one, is listed by its address.
    const QJsonArray regs = o.value("registers").toArray();
    ASSERT_EQ(regs.size(), 1) << r.out.toStdString();
    EXPECT_TRUE(hasEntry(regs, "register", "C010", "0000", "0007"));

    // The bare number 43 names the same type as WG-43. The text form puts each page name in
    // brackets and indents its controls under it.
    const CliRun text = cli.run({"diff", a, b, "--type", "43"});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.out.contains(QStringLiteral("[Системная шина]\n"))) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("  Адрес в сети Modbus (RTU): 01 -> 05\n"))) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("[Регистры вне страниц]\n  C010: 0000 -> 0007\n"))) << text.out.toStdString();

    // A file compared against itself has no differences, so diff exits 0.
    const CliRun same = cli.run({"diff", a, a, "--type", "WG-43"});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_TRUE(same.out.contains(QStringLiteral("Различий нет")));
}

TEST(Diff, TheIossdTableByDescriptorAndBadInput)
{
    CliRunner cli;
    // One IOSSD descriptor; B changes its RTU column.
    QByteArray head = "E800: 0001, 0003, 0064, 000A, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000\r\n";
    // Both files share the descriptor block at E800. Only the second word at E810 differs, 0005
    // against 0009.
    const QString a = writeFile(cli.home(), "a.cfg", head + "E810: 0001, 0005, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000\r\n");
    const QString b = writeFile(cli.home(), "b.cfg", head + "E810: 0001, 0009, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000, 0000\r\n");
    const CliRun r = cli.run({"diff", a, b, "--type", "WG-43", "--json"});
    ASSERT_EQ(r.exitCode, 1) << r.err.toStdString();
    // Table changes land under data_exchange, every one on the IOSSD page and named after its
    // descriptor.
    const QJsonArray dx = r.json().object().value("data_exchange").toArray();
    ASSERT_FALSE(dx.isEmpty()) << r.out.toStdString();
    for (const QJsonValue &v : dx) {
        EXPECT_EQ(v.toObject().value("page").toString(), QStringLiteral("IOSSD"));
        EXPECT_TRUE(v.toObject().value("control").toString().startsWith(QStringLiteral("Дескриптор 1: "))) << r.out.toStdString();
    }
    // A word inside the table is not reported a second time as a loose register.
    EXPECT_TRUE(r.json().object().value("registers").toArray().isEmpty()) << r.out.toStdString();

    // The second line holds only an address fragment with no colon or values, so the file cannot
    // be parsed.
    const QString bad = writeFile(cli.home(), "bad.cfg", "C001: 0001\r\nC0\r\n");
    // A missing second file, a missing --type, an unknown type and an unparsable file are all
    // usage errors, so each exits 2.
    for (const QStringList &args : {QStringList{"diff", a, "--type", "WG-43"}, QStringList{"diff", a, b},
                                    QStringList{"diff", a, b, "--type", "WG-99"}, QStringList{"diff", a, bad, "--type", "WG-43"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(cli.run(args).exitCode, 2);
    }
}
