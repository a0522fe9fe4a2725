/*
 * Runs TReadThread, the background exchange loop, with its real transports against an in-process
 * simulator at address 247, over a pseudo-terminal or TCP. LiveThread builds the server, points
 * the port settings at its endpoint with a 150 ms answer wait and creates a thread that each test
 * starts with startAndWait. until() then polls the thread's latest snapshot while Qt events are
 * processed. The tests cover polling, stop and restart, settings changed on the fly, break mode,
 * the event for a configuration read and shutdown during a long answer wait.
 */
#include "exchange/ExchangeEvents.h"
#include "exchange/TReadThread.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QElapsedTimer>
#include <algorithm>
#include <mutex>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// TReadThread with the real transports against an in-process wgsim.
struct LiveThread {
    // The options are built inside a lambda so that sim gets them complete in its initializer.
    // Members are destroyed in reverse order, so thread, declared last, goes before sim.
    explicit LiveThread(bool tcp = false, ModuleType type = ModuleType::WG43)
        : sim([&] {
              wgsim::SimOptions o;
              o.moduleType = type;
              o.address = 247;
              return o;
          }())
    {
        QString err;
        // Port 0 for TCP is passed to startTcp, and endpoint() then gives the address the thread
        // must use.
        ok = tcp ? sim.startTcp(0, &err) : sim.startPty(&err);
        EXPECT_TRUE(ok) << err.toStdString();
        settings.ComPort = sim.endpoint();
        settings.RTU = 247;
        settings.Timeouts.ReadTotalTimeoutConstant = 150;
    }
    bool until(const std::function<bool(const Snapshot &)> &cond, int ms = 5000)
    {
        // qWaitFor keeps processing events between checks and returns false on timeout; the
        // snapshot is fetched again on every check.
        return QTest::qWaitFor([&] { return cond(*thread->snapshot()); }, ms);
    }

    wgsim::SimServer sim;
    bool ok = false;
    TPortProperties settings;
    std::unique_ptr<TReadThread> thread = std::make_unique<TReadThread>();
};

TEST(ExchangeThreadLive, PollsOverThePseudoTerminal)
{
    LiveThread f;
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    // Four good answers show that status polling repeats, not just that identification succeeded.
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.statusValid && s.goodCount >= 4; }));
    const auto s = f.thread->snapshot();
    EXPECT_EQ(s->moduleType, ModuleType::WG43);
    // A WG-43 status is 24 registers; in the TCP test below a WG-X.R status is 56.
    EXPECT_EQ(s->status.size(), 24u);
    EXPECT_EQ(s->errorCount, 0);
}

TEST(ExchangeThreadLive, PollsOverTcp)
{
    LiveThread f(true, ModuleType::WGXR);
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(f.settings.ComPort.startsWith("tcp://"));
    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.statusValid; }));
    EXPECT_EQ(f.thread->snapshot()->moduleType, ModuleType::WGXR);
    EXPECT_EQ(f.thread->snapshot()->status.size(), 56u);
}

TEST(ExchangeThreadLive, StoppedMeansPortClosedAndSilentAndStartResetsCounters)
{
    LiveThread f;
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.goodCount >= 4; }));
    f.thread->Stop();
    ASSERT_TRUE(f.until([](const Snapshot &s) { return !s.running; }));
    // Taken once the loop has stopped; any request after this point would mean the thread still
    // talks.
    const quint64 seen = f.sim.requestsSeen();
    // The port is closed: another opener gets it (the serial port is exclusive while open).
    auto probe = makeTransport(f.settings.ComPort);
    // This open succeeds only if the stopped thread released the port.
    EXPECT_TRUE(probe->open(f.settings));
    probe->close();
    // The module must see no new request during 200 ms of quiet.
    QThread::msleep(200);
    EXPECT_EQ(f.sim.requestsSeen(), seen);

    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    const auto s = f.thread->snapshot();
    // A restart starts with zeroed counters before any new traffic is counted.
    EXPECT_EQ(s->goodCount, 0);
    EXPECT_EQ(s->errorCount, 0);
    EXPECT_TRUE(f.until([](const Snapshot &s) { return s.online; }));
}

TEST(ExchangeThreadLive, NewSettingsApplyBetweenTransactions)
{
    LiveThread f;
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.online; }));
    TPortProperties other = f.settings;
    // With another address every request goes unanswered, so the snapshot must turn offline, and
    // then online again once the old settings return.
    other.RTU = 12;   // nobody answers there
    f.thread->SetPortProperties(other);
    ASSERT_TRUE(f.until([](const Snapshot &s) { return !s.online; }));
    f.thread->SetPortProperties(f.settings);
    EXPECT_TRUE(f.until([](const Snapshot &s) { return s.online; }));
}

TEST(ExchangeThreadLive, BreakModeSilencesTheLineForFourHundredMilliseconds)
{
    LiveThread f;
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.online; }));
    f.thread->setBreakMode(true);
    // Watch the module's request count: the longest stretch without a request is the break
    // (the first one comes 2 s after the loop started, then every 2.4 s).
    QElapsedTimer t;
    t.start();
    quint64 last = f.sim.requestsSeen();
    qint64 lastChange = 0, longest = 0;
    quint64 requests = 0;
    // Samples the request count every 2 ms for 3 s; longest keeps the largest gap between two
    // changes.
    while (t.elapsed() < 3000) {
        QThread::msleep(2);
        const quint64 now = f.sim.requestsSeen();
        if (now != last) {
            longest = std::max(longest, t.elapsed() - lastChange);
            requests += now - last;
            last = now;
            lastChange = t.elapsed();
        }
    }
    f.thread->setBreakMode(false);
    // 390 rather than 400 allows for the 2 ms sampling and the scheduler.
    EXPECT_GE(longest, 390);
    EXPECT_GT(requests, 20u);   // between breaks the loop keeps polling
    EXPECT_TRUE(f.thread->snapshot()->running);
}

TEST(ExchangeThreadLive, ConfigurationReadArrivesOnceOnItsOutcome)
{
    LiveThread f;
    ASSERT_TRUE(f.ok);
    f.sim.module().setReg(0xC001, 0x1234);
    std::vector<RequestOutcome> finished;
    std::mutex m;
    // A direct connection runs the slot on the thread that emits, hence the mutex around finished.
    QObject::connect(&f.thread->events(), &ExchangeEvents::requestFinished, &f.thread->events(),
                     [&](const RequestOutcome &o) {
                         std::lock_guard lock(m);
                         finished.push_back(o);
                     }, Qt::DirectConnection);
    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    const RequestId id = f.thread->SetReadCfg({{0xC001, {0, 0}}});
    ASSERT_EQ(f.thread->wait(id, 10000), RequestResult::Ok);
    const auto image = f.thread->outcome(id).image;
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(image->empty());
    EXPECT_EQ(image->front().Start, 0xC001);
    EXPECT_EQ(image->front().Values.front(), 0x1234);
    // One more pass gives a second event for the same id time to show up before the count.
    f.thread->waitForPass(3000);
    std::lock_guard lock(m);
    const auto reads = std::count_if(finished.begin(), finished.end(), [&](const RequestOutcome &o) { return o.id == id; });
    ASSERT_EQ(reads, 1);   // one event for the read, carrying the same image
    const auto event = std::find_if(finished.begin(), finished.end(), [&](const RequestOutcome &o) { return o.id == id; });
    // The event carries the same image object the outcome holds, not just equal contents.
    EXPECT_EQ(event->image, image);
}

TEST(ExchangeThreadLive, ShutdownDoesNotWaitForALongAnswerWait)
{
    LiveThread f;
    ASSERT_TRUE(f.ok);
    // Every request is ignored and the answer wait is 45 s, so the loop sits in a read when the
    // thread is destroyed.
    f.sim.setFaults({wgsim::parseFault("silence", nullptr)});
    f.settings.Timeouts.ReadTotalTimeoutConstant = 45000;
    ASSERT_TRUE(f.thread->startAndWait(f.settings));
    QThread::msleep(100);   // the loop is now inside a read
    QElapsedTimer t;
    t.start();
    // The destructor must cut the read short: well under the 45 s wait.
    f.thread.reset();
    EXPECT_LT(t.elapsed(), 5000);
}

} // namespace
