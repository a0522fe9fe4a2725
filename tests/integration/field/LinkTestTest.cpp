/*
 * Checks link-test, which sends a given number of requests and sorts each answer by kind. The
 * first test injects one fault kind at a time into a simulated WG-43. It checks that exactly the
 * faulted requests are counted under that kind, that the kinds add up to the total, and that the
 * latency figures and suggested settings are ordered and positive. The second test checks a bad
 * count and an address that nobody answers.
 */
#include "CliRunner.h"

#include "sim/SimServer.h"

#include <QJsonObject>
#include <gtest/gtest.h>

// The faults the module was told to inject come back as counts of their kind; the rest are good.
TEST(LinkTest, CountsTheInjectedFaultsByKind)
{
    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG43;
    o.address = 1;
    wgsim::SimServer sim(o);
    QString why;
    ASSERT_TRUE(sim.startPty(&why)) << why.toStdString();

    struct Case { const char *fault; const char *kind; int n; };
    // The n after # matches how many requests are hit. late:600 answers after 600 ms, past the 300
    // ms timeout, so it counts as silence. A wrong address and a wrong function both count as
    // header errors.
    const Case cases[] = {
        {"silence@0x03#2", "silence", 2}, {"short:4@0x03#3", "short", 3}, {"badcrc@0x03#2", "crc", 2},
        {"addr@0x03#1", "header", 1},     {"func@0x03#2", "header", 2},   {"exception:2@0x03#3", "exception", 3},
        {"late:600@0x03#1", "silence", 1},
    };
    CliRunner cli;
    constexpr int kCount = 8;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        bool ok = false;
        sim.setFaults({wgsim::parseFault(QString::fromLatin1(c.fault), &ok)});
        ASSERT_TRUE(ok);
        const CliRun r = cli.run({"-p", sim.endpoint(), "-a", "1", "--timeout", "300", "link-test", "--count",
                                  QString::number(kCount), "--json"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject o = r.json().object();
        const QJsonObject answers = o.value("answers").toObject();
        EXPECT_EQ(o.value("passes").toInt(), kCount);
        EXPECT_EQ(answers.value(c.kind).toInt(), c.n);
        EXPECT_EQ(answers.value("good").toInt(), kCount - c.n);
        int total = 0;
        // Summing every kind, good included, must give the pass count.
        for (const QJsonValue &v : answers)
            total += v.toInt();
        EXPECT_EQ(total, kCount);   // nothing counted twice, nothing lost
        const QJsonObject lat = o.value("latency_ms").toObject();
        EXPECT_LE(lat.value("min").toDouble(), lat.value("median").toDouble());
        EXPECT_LE(lat.value("p95").toDouble(), lat.value("max").toDouble());
        EXPECT_GT(o.value("suggested_timeout_ms").toInt(), 0);
        EXPECT_GE(o.value("suggested_retries").toInt(), 2);
    }
}

TEST(LinkTest, ASilentModuleFailsAndABadCountIsUsage)
{
    CliRunner cli;
    // A count of 0 is rejected as usage, so the command exits 2.
    EXPECT_EQ(cli.run({"--simulate", "WG-43", "-a", "3", "link-test", "--count", "0"}).exitCode, 2);
    wgsim::SimOptions o;
    o.address = 1;
    wgsim::SimServer sim(o);
    QString why;
    ASSERT_TRUE(sim.startPty(&why));
    // The module answers only at address 1. Asking address 2 gets no answer, so the run fails with
    // exit 1.
    const CliRun r = cli.run({"-p", sim.endpoint(), "-a", "2", "--timeout", "100", "link-test", "--count", "3"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Контроллер не на связи!"))) << r.err.toStdString();
}
