/*
 * Drives the link layer and the routines FReadDeviceId and FReadStatus directly on the test
 * thread, against an in-process simulator at address 247 on a pseudo-terminal. PtyLink opens a
 * SerialTransport, hands it to a Link with 3 read and 5 write attempts, turns on detailed logging
 * and gathers each screen line without its first word, then undoes the logging hook in its
 * destructor. Faults are injected through the simulator options or setFaults; the tests then check
 * identification of each type, error and good counts, log lines in order, the time silent attempts
 * cost, and that stale bytes are not parsed.
 */
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "exchange/SerialTransport.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "sim/SimServer.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kAnswerWaitMs = 150;   // short answer wait: silences cost little

// The real serial code on a pseudo-terminal against an in-process wgsim, driven on this thread.
struct PtyLink {
    explicit PtyLink(ModuleType type = ModuleType::WG43, QList<wgsim::Fault> faults = {})
        : sim([&] {
              wgsim::SimOptions o;
              o.moduleType = type;
              o.address = 247;
              o.faults = faults;
              return o;
          }())
    {
        QString err;
        ok = sim.startPty(&err);
        EXPECT_TRUE(ok) << err.toStdString();
        settings.ComPort = sim.endpoint();
        settings.RTU = 247;
        settings.Timeouts.ReadTotalTimeoutConstant = kAnswerWaitMs;
        // ok stays false if either the server or the port failed to start.
        ok = ok && port.open(settings);
        link.setSettings(settings);
        // 3 read attempts and 5 write attempts, so a read that is never answered is sent three
        // times.
        link.setAttemptCounts(3, 5);
        wasDetailed = LogHub::detailed();
        LogHub::setDetailed(true);
        LogHub::setFileEnabled(false);
        // The lambda captures this, and LogHub is a singleton that outlives the fixture, so the
        // connection is broken first thing in the destructor.
        conn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [this](const QString &line) {
            // Without a space, indexOf returns -1 and the whole line is kept.
            lines << line.mid(line.indexOf(QLatin1Char(' ')) + 1);
        });
    }
    ~PtyLink()
    {
        QObject::disconnect(conn);
        LogHub::setDetailed(wasDetailed);
        port.close();
        sim.stop();
    }

    wgsim::SimServer sim;
    bool ok = false;
    TPortProperties settings;
    SerialTransport port;
    ExchangeEvents events;
    // Link is given a pointer to port, which is declared and constructed before it.
    Link link{&port, events};
    IdentStore ident;
    std::vector<quint16> status;
    QStringList lines;
    QMetaObject::Connection conn;
    bool wasDetailed = false;
};

TEST(SerialLink, EveryModuleTypeIsIdentifiedAndPolledWithItsCount)
{
    // Index order up to Undefined visits each defined module type once.
    for (int typeIndex = 0; typeIndex < index(ModuleType::Undefined); ++typeIndex) {
        const ModuleType type = moduleType(typeIndex);
        PtyLink f(type);
        ASSERT_TRUE(f.ok);
        ASSERT_TRUE(FReadDeviceId(f.link, f.ident)) << typeIndex;
        EXPECT_TRUE(f.ident.Identified);
        EXPECT_EQ(f.ident.ModuleType, type);
        // Identification of each type takes exactly two requests and no retry.
        EXPECT_EQ(f.sim.requestsSeen(), 2u) << "basic and regular stream";
        ASSERT_TRUE(FReadStatus(f.link, type, f.status));
        EXPECT_EQ(f.status.size(), std::size_t(ModuleInfo(type).statusRegisters));
        EXPECT_EQ(f.link.errorCount(), 0);
        // Two good transactions: the identification and the status read.
        EXPECT_EQ(f.link.goodCount(), 2);
    }
}

struct FaultCase {
    const char *name;
    const char *fault;
    bool polled;          // the status read still succeeds within 3 attempts
    int errors;
    QStringList log;      // detailed-log lines expected, in order
    quint32 interval = 0; // ReadIntervalTimeout
    bool atLeast = false; // the rest of a broken answer may cost a further attempt, by timing
};

class StatusFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StatusFault, CountedAndLogged)
{
    bool parsed = false;
    const wgsim::Fault fault = wgsim::parseFault(GetParam().fault, &parsed);
    ASSERT_TRUE(parsed);
    PtyLink f(ModuleType::WG03, {fault});   // WG-03: 4 registers, a 13-byte answer
    ASSERT_TRUE(f.ok);
    f.settings.Timeouts.ReadIntervalTimeout = GetParam().interval;
    // Applies the changed ReadIntervalTimeout to the already open port.
    ASSERT_TRUE(f.link.setupPort(f.settings));
    EXPECT_EQ(FReadStatus(f.link, ModuleType::WG03, f.status), GetParam().polled);
    // With atLeast only the leading log lines are compared, since a broken answer may log more by
    // timing.
    if (GetParam().atLeast) {
        EXPECT_GE(f.link.errorCount(), GetParam().errors);
        EXPECT_EQ(f.lines.mid(0, GetParam().log.size()), GetParam().log);
    } else {
        EXPECT_EQ(f.link.errorCount(), GetParam().errors);
        EXPECT_EQ(f.lines, GetParam().log);
    }
}

// Cases with #N expect N errors and then success on the next attempt, e.g. exception:2@0x03#2
// gives two errors and the third attempt reads the status. A silence on every request uses up all
// three attempts.
INSTANTIATE_TEST_SUITE_P(
    Faults, StatusFault,
    ::testing::Values(
        FaultCase{"silence", "silence@0x03", false, 3, {"Error: dwbytes=0", "Error: dwbytes=0", "Error: dwbytes=0"}},
        FaultCase{"shortAnswer", "short:1@0x03#1", true, 1, {"Error: dwbytes=7"}},
        FaultCase{"badCrc", "badcrc@0x03#1", true, 1, {"FastCRC16"}},
        FaultCase{"wrongAddress", "addr@0x03#1", true, 1, {}},
        FaultCase{"wrongFunction", "func@0x03#1", true, 1, {}},
        FaultCase{"exceptionAnswer", "exception:2@0x03#2", true, 2, {}},
        FaultCase{"garbage", "garbage@0x03#1", true, 1, {}},
        FaultCase{"gapWithinAnInfiniteInterval", "gap:60@0x03", true, 0, {}},
        FaultCase{"gapLongerThanTheInterval", "gap:60@0x03#1", true, 1, {"Error: dwbytes=1"}, 20, true},
        // Attempt 2 waits while the module still holds answer 1; attempt 3 takes answer 1 (same request).
        FaultCase{"lateAnswer", "late:400@0x03#1", true, 2, {"Error: dwbytes=0", "Error: dwbytes=0"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct IdentFaultCase {
    const char *name;
    const char *fault;
    QString log;   // the detailed-log line that ends the pass
};

class IdentFault : public ::testing::TestWithParam<IdentFaultCase> {};

// The type is set to WG-46 beforehand, so the test can see that a failed pass keeps the old type
// even though the simulator is a WG-05.
TEST_P(IdentFault, EndsThePassOfflineWithOneErrorAndKeepsTheType)
{
    PtyLink f(ModuleType::WG05, {wgsim::parseFault(GetParam().fault, nullptr)});
    ASSERT_TRUE(f.ok);
    f.ident.ModuleType = ModuleType::WG46;
    f.ident.Identified = true;
    EXPECT_FALSE(FReadDeviceId(f.link, f.ident));
    EXPECT_FALSE(f.ident.Online);
    EXPECT_EQ(f.ident.ModuleType, ModuleType::WG46);
    EXPECT_EQ(f.link.errorCount(), 1);
    // A failed identification ends the pass after its one request, without retrying.
    EXPECT_EQ(f.sim.requestsSeen(), 1u);
    EXPECT_EQ(f.lines, QStringList{GetParam().log});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, IdentFault,
    ::testing::Values(IdentFaultCase{"silence", "silence@0x2B", "Error: dwbytes=0"},
                      IdentFaultCase{"badCrc", "badcrc@0x2B", "FastCRC16"},
                      IdentFaultCase{"wrongAddress", "addr@0x2B", "Error: Ошибка заголовка"},
                      IdentFaultCase{"shortAnswer", "short:1@0x2B", "Error: dwbytes=1"},
                      IdentFaultCase{"exceptionAnswer", "exception:1@0x2B", "Error: dwbytes=5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SerialLink, SilentDeviceCostsOneAnswerWaitPerAttempt)
{
    PtyLink f(ModuleType::WG03, {wgsim::parseFault("silence", nullptr)});
    ASSERT_TRUE(f.ok);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(FReadStatus(f.link, ModuleType::WG03, f.status));
    const qint64 ms = t.elapsed();
    // Three attempts at 150 ms each give at least 450 ms, and under 900 ms shows that each attempt
    // waits only once.
    EXPECT_GE(ms, 3 * kAnswerWaitMs);
    EXPECT_LT(ms, 6 * kAnswerWaitMs);   // not two waits per attempt
    EXPECT_EQ(f.sim.requestsSeen(), 3u);

    // Identification: a single request, one error for the whole pass.
    f.ident.ModuleType = ModuleType::WG42;
    EXPECT_FALSE(FReadDeviceId(f.link, f.ident));
    EXPECT_EQ(f.ident.ModuleType, ModuleType::WG42);
    // Three errors from the status read plus one from the single identification request.
    EXPECT_EQ(f.link.errorCount(), 4);
    EXPECT_EQ(f.sim.requestsSeen(), 4u);
}

TEST(SerialLink, BytesOfAnAnswerThatCameTooLateAreNotTakenForTheNextOne)
{
    // The answer comes 250 ms late, after the 150 ms answer wait has ended.
    PtyLink f(ModuleType::WG03, {wgsim::parseFault("late:250@0x03#1", nullptr)});
    ASSERT_TRUE(f.ok);
    // One read attempt, so the status read gives up before the late answer comes.
    f.link.setAttemptCounts(1, 5);
    EXPECT_FALSE(FReadStatus(f.link, ModuleType::WG03, f.status));   // gave up before the answer came
    // After 300 ms the late answer is in the receive buffer; the module then goes silent, so any
    // answer would have to come from those stale bytes.
    QThread::msleep(300);                             // the late answer now waits in the buffer
    f.sim.setFaults({wgsim::parseFault("silence", nullptr)});
    EXPECT_FALSE(FReadStatus(f.link, ModuleType::WG03, f.status));
    // Four zeros, not the late answer's values: the stale bytes were not taken as the answer.
    EXPECT_EQ(f.status, std::vector<quint16>(4, 0));
}

} // namespace
