#include "field/Backup.h"
#include "field/LinkHealth.h"
#include "field/ModuleScan.h"
#include "field/ProductionJob.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

TEST(ScanPlanning, AddressListsAndProbeOrder)
{
    std::vector<quint8> a;
    ASSERT_TRUE(parseAddressList(QStringLiteral("5, 1-3,2,247"), &a));
    EXPECT_EQ(a, (std::vector<quint8>{5, 1, 2, 3, 247}));
    for (const char *bad : {"", "3-1", "1-2-3", "x", "0-256", "-4"})
        EXPECT_FALSE(parseAddressList(QString::fromLatin1(bad), &a)) << bad;

    // The saved setting first, each address asked once per rate and parity.
    ScanPlan plan;
    plan.base.ComPort = QStringLiteral("/dev/ttyUSB0");
    plan.base.Dcb.BaudRate = 9600;
    plan.base.RTU = 7;
    plan.addresses = {7, 8};
    const auto probes = ModuleScanner(plan).probes();
    ASSERT_EQ(probes.size(), kCommonBauds.size() * 2 /* none, even */ * 2);
    EXPECT_EQ(probes[0].baud, 9600u);
    EXPECT_EQ(probes[0].address, 7);
    EXPECT_EQ(probes[2].baud, 115200u);
    // A device server keeps its own line settings: one pass.
    plan.base.ComPort = QStringLiteral("tcp://127.0.0.1:4001");
    EXPECT_EQ(ModuleScanner(plan).probes().size(), 2u);
}

TEST(ScanPlanning, ProbeWaitFollowsTheRate)
{
    // 255 characters of 10 bits: 22.2 ms at 115200, 265.6 ms at 9600, plus the margin.
    EXPECT_EQ(probeWaitMs(115200, 10) - probeWaitMs(9600, 10), 23 - 266);
    EXPECT_GT(probeWaitMs(9600, 11), probeWaitMs(9600, 10));
    EXPECT_LT(probeWaitMs(115200, 10), 500);   // well under the 1-second default
}

TEST(ScanPlanning, AnswerStartWaitIsTheRequestLineTimePlusTurnaround)
{
    // Request (7 characters) and the answer's first character on the line, rounded up, then the
    // module's turnaround (20 ms) and the margin (30 ms). Parity adds a bit to every character.
    struct Case {
        quint32 baud;
        int bits;
        int lineMs;   // ceil(8 characters)
        int waitMs;
    };
    const Case cases[] = {
        {115200, 10, 1, 51}, {115200, 11, 1, 51}, {57600, 10, 2, 52},  {57600, 11, 2, 52},
        {38400, 10, 3, 53},  {38400, 11, 3, 53},  {19200, 10, 5, 55},  {19200, 11, 5, 55},
        {9600, 10, 9, 59},   {9600, 11, 10, 60},  {1200, 10, 67, 117}, {75, 11, 1174, 1224},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.baud << " baud, " << c.bits << " bits");
        EXPECT_EQ(int(std::ceil(8.0 * c.bits * 1000.0 / c.baud)), c.lineMs);
        EXPECT_EQ(answerStartWaitMs(c.baud, c.bits), c.lineMs + kModuleTurnaroundMs + 30);
        EXPECT_EQ(answerStartWaitMs(c.baud, c.bits), c.waitMs);
        // Silence ends sooner; an answer under way still has the whole answer's time.
        EXPECT_LT(answerStartWaitMs(c.baud, c.bits), probeWaitMs(c.baud, c.bits));
    }
    // The parity bit, as the port settings give it.
    TPortProperties p;
    p.Dcb.ByteSize = 8;
    p.Dcb.Parity = SerialParity::Even;
    EXPECT_EQ(bitsPerChar(p), 11);
    p.Dcb.Parity = SerialParity::None;
    EXPECT_EQ(bitsPerChar(p), 10);
}

TEST(LinkHealthSuggestion, WaitAndRetriesFromTheFigures)
{
    LinkHealthReport r;
    r.moduleType = ModuleType::WG43;
    r.passes = 100;
    r.counts[std::size_t(AnswerKind::Good)] = 90;
    r.counts[std::size_t(AnswerKind::Crc)] = 10;
    for (int i = 1; i <= 90; ++i)
        r.latencyMs.push_back(double(i));   // 1..90 ms
    suggestSettings(r, 115200, 10);
    EXPECT_EQ(r.minMs, 1);
    EXPECT_EQ(r.medianMs, 45);
    EXPECT_EQ(r.p95Ms, 86);
    EXPECT_EQ(r.maxMs, 90);
    EXPECT_GE(r.suggestedWaitMs, 129 + 20);   // 1.5 x the 95th percentile and a margin
    EXPECT_EQ(r.suggestedWaitMs % 10, 0);
    EXPECT_EQ(r.suggestedRetries, 4);          // 0.1^4 = 1e-4
    r.counts[std::size_t(AnswerKind::Good)] = 100;
    r.counts[std::size_t(AnswerKind::Crc)] = 0;
    suggestSettings(r, 115200, 10);
    EXPECT_EQ(r.suggestedRetries, 2);
}

TEST(BackupNames, ComeFromTheWireButStayOneFileName)
{
    const QDateTime when(QDate(2026, 3, 15), QTime(12, 45, 30));
    EXPECT_EQ(BackupFileName(QStringLiteral("WG-43 (s/n: 00012345)"), when), QStringLiteral("WG-43_00012345_2026-03-15_124530.cfg"));
    EXPECT_EQ(BackupFileName(QString(), when), QStringLiteral("unknown_nosn_2026-03-15_124530.cfg"));
    const QString hostile = BackupFileName(QStringLiteral("../../etc/x_y (s/n: 1/2\\3)"), when);
    EXPECT_FALSE(hostile.contains(QLatin1Char('/')));
    EXPECT_FALSE(hostile.contains(QLatin1Char('\\')));
    EXPECT_EQ(hostile.count(QLatin1Char('_')), 3) << hostile.toStdString();   // the fields stay apart
    EXPECT_EQ(SerialText(12345), QStringLiteral("00012345"));
}
