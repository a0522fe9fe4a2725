#include "CliRunner.h"

#include "field/ModuleScan.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
QList<int> addressesOf(const CliRun &r)
{
    QList<int> out;
    for (const QJsonValue &v : r.json().object().value("modules").toArray())
        out << v.toObject().value("address").toInt();
    return out;
}
} // namespace

TEST(Scan, FindsTwoModulesSharingOneLine)
{
    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG43;
    o.address = 5;
    wgsim::SimServer sim(o);
    sim.addModule(ModuleType::WG01, 9);
    QString why;
    ASSERT_TRUE(sim.startPty(&why)) << why.toStdString();

    CliRunner cli;
    const CliRun r = cli.run({"-p", sim.endpoint(), "scan", "--addresses", "1-12", "--bauds", "115200",
                              "--parities", "none", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(addressesOf(r), (QList<int>{5, 9}));
    const QJsonArray mods = r.json().object().value("modules").toArray();
    ASSERT_EQ(mods.size(), 2);
    EXPECT_EQ(mods[0].toObject().value("module_type").toString(), QStringLiteral("WG-43"));
    EXPECT_EQ(mods[1].toObject().value("module_type").toString(), QStringLiteral("WG-01"));
    // Every address of the list was asked once: silence costs one request, not the retries.
    EXPECT_EQ(r.json().object().value("probes").toInt(), 12);

    // --first stops at the first module.
    const CliRun first = cli.run({"-p", sim.endpoint(), "scan", "--addresses", "1-12", "--bauds", "115200",
                                  "--parities", "none", "--first", "--json"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(addressesOf(first), QList<int>{5});
}

TEST(Scan, FindsAModuleAtAnotherRateAndNothingElsewhere)
{
    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG41;
    o.address = 3;
    o.baud = 9600;
    o.strictLine = true;   // deaf at any other rate the master sets
    wgsim::SimServer sim(o);
    QString why;
    ASSERT_TRUE(sim.startPty(&why)) << why.toStdString();

    CliRunner cli;
    const CliRun r = cli.run({"-p", sim.endpoint(), "-b", "115200", "scan", "--addresses", "2-4", "--bauds",
                              "115200,9600", "--parities", "none", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray mods = r.json().object().value("modules").toArray();
    ASSERT_EQ(mods.size(), 1);
    EXPECT_EQ(mods[0].toObject().value("address").toInt(), 3);
    EXPECT_EQ(mods[0].toObject().value("baud").toInt(), 9600);

    // Only rates it does not use: exit 1 and the count of requests.
    const CliRun none = cli.run({"-p", sim.endpoint(), "scan", "--addresses", "2-4", "--bauds", "115200",
                                 "--parities", "none,even"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("6 запросов"))) << none.err.toStdString();
}

// The answer wait ends on silence sooner than an answer takes: a module as slow to start its
// answer as it may be is still found, at a slow and a fast rate, with and without parity.
TEST(Scan, FindsAModuleAnsweringAtTheSlowestTurnaround)
{
    struct Case {
        quint32 baud;
        char parity;
        const char *parityName;
    };
    for (const Case &c : {Case{9600, 'N', "none"}, Case{9600, 'E', "even"}, Case{115200, 'N', "none"},
                          Case{115200, 'E', "even"}}) {
        SCOPED_TRACE(testing::Message() << c.baud << " " << c.parityName);
        wgsim::SimOptions o;
        o.moduleType = ModuleType::WG43;
        o.address = 4;
        o.baud = c.baud;
        o.parity = c.parity;
        o.bitsPerChar = c.parity == 'N' ? 10 : 11;
        // A pseudo-terminal keeps the rate the master sets but not its parity bit: only a line
        // without parity can be strict. With parity the module still takes 11 bits a character.
        o.strictLine = c.parity == 'N';
        wgsim::Fault late;
        late.kind = wgsim::Fault::Late;
        late.param = kModuleTurnaroundMs;
        o.faults = {late};
        wgsim::SimServer sim(o);
        QString why;
        ASSERT_TRUE(sim.startPty(&why)) << why.toStdString();

        CliRunner cli;
        const CliRun r = cli.run({"-p", sim.endpoint(), "scan", "--addresses", "3-5", "--bauds",
                                  QString::number(c.baud), "--parities", c.parityName, "--json"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(addressesOf(r), QList<int>{4});
        EXPECT_EQ(r.json().object().value("probes").toInt(), 3);
    }
}

TEST(Scan, BadListsAreUsageErrors)
{
    CliRunner cli;
    for (const QStringList &args : {QStringList{"scan", "--addresses", "5-300"}, QStringList{"scan", "--bauds", "fast"},
                                    QStringList{"scan", "--parities", "maybe"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(cli.run(args).exitCode, 2);
    }
}
