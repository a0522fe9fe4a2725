/*
 * Runs TReadThread against a FakeTransport built anew on each start, answered by a WG43 module
 * model, by a custom function or by silence. The fixture watches the thread through snapshots and
 * the ExchangeEvents signals. It records requests, dropped-request boxes, failures, online
 * changes, finished outcomes and loop stops under one mutex, because the signals are connected
 * directly and run on the exchange thread. Tests start the loop, post requests, then wait on
 * request ids, passes or snapshot conditions. They check results such as Ok, Superseded,
 * DroppedOffline and Failed along with the recorded events.
 */
#include "FakeTransport.h"
#include "exchange/TReadThread.h"
#include "service/Log.h"
#include "sim/Module.h"

#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace {

// Applies settings when opening, then fails or succeeds as the test says.
struct FlakyApply : FakeTransport {
    bool applyOk = true;
    int calls = 0;
    // The first apply, made when the port opens, always goes through. Later applies, such as
    // SetPortProperties on the open port, fail when applyOk is false.
    bool apply(const TPortProperties &p) override { return (++calls == 1 || applyOk) && FakeTransport::apply(p); }
};

// The thread over FakeTransports (one per Start) answered by a module model or left silent.
// Transports live on the exchange thread; the test sees them only through what they answer.
struct ThreadFixture {
    ThreadFixture()
        : thread([this](const QString &) {
              std::lock_guard lock(m);
              ++opened;
              auto t = std::make_unique<FlakyApply>();
              t->applyOk = applyOkAfterOpen;
              t->setOpenFails(openFails);
              t->setResponder([this](const QByteArray &req) {
                  std::lock_guard lock(m);
                  requests << req;
                  // Only the first request after throwOnce is set throws, which lets a test see
                  // the loop stop on an unexpected error and then start again.
                  if (throwOnce) {
                      throwOnce = false;
                      throw std::runtime_error("boom");
                  }
                  if (custom)
                      return custom(req);
                  // An empty answer stands for a silent device.
                  return answering ? module.answer(req) : QByteArray();
              });
              return t;
          })
    {
        settings.ComPort = QStringLiteral("fake");
        settings.RTU = 247;
        // DirectConnection runs each handler on the emitting thread, which is why every recorder
        // takes the mutex.
        QObject::connect(&thread.events(), &ExchangeEvents::requestDropped, &thread.events(),
                         [this](RequestKind, const QString &caption, const QString &text) {
                             std::lock_guard lock(m);
                             boxes << caption + QLatin1Char('|') + text;
                         },
                         Qt::DirectConnection);
        QObject::connect(&thread.events(), &ExchangeEvents::exchangeFailed, &thread.events(),
                         [this](const QString &message) {
                             std::lock_guard lock(m);
                             failures << message;
                         },
                         Qt::DirectConnection);
        QObject::connect(&thread.events(), &ExchangeEvents::onlineChanged, &thread.events(),
                         [this](bool online) {
                             std::lock_guard lock(m);
                             onlineEvents << online;
                         },
                         Qt::DirectConnection);
        QObject::connect(&thread.events(), &ExchangeEvents::requestFinished, &thread.events(),
                         [this](const RequestOutcome &o) {
                             std::lock_guard lock(m);
                             finished << o;
                         },
                         Qt::DirectConnection);
        QObject::connect(&thread.events(), &ExchangeEvents::loopStopped, &thread.events(),
                         [this] {
                             std::lock_guard lock(m);
                             ++released;
                         },
                         Qt::DirectConnection);
    }

    // Polls the latest snapshot until cond holds or ms passes, processing events in between, and
    // returns whether cond was met.
    bool until(const std::function<bool(const Snapshot &)> &cond, int ms = 3000)
    {
        return QTest::qWaitFor([&] { return cond(*thread.snapshot()); }, ms);
    }
    // Returns a copy of a recorded field taken under the mutex, so the test never reads a list
    // while the exchange thread appends to it.
    template <typename T>
    T locked(const T &value)
    {
        std::lock_guard lock(m);
        return value;
    }

    std::mutex m;
    // The module answers at address 247, the same address the constructor puts in settings.RTU.
    wgsim::Module module{ModuleType::WG43, 247};
    std::function<QByteArray(const QByteArray &)> custom;
    bool answering = true;
    bool openFails = false;
    bool applyOkAfterOpen = true;
    bool throwOnce = false;
    int opened = 0;
    int released = 0;
    QList<QByteArray> requests;
    QStringList boxes;
    QStringList failures;
    QList<bool> onlineEvents;
    QList<RequestOutcome> finished;
    TPortProperties settings;
    TReadThread thread;
};

TEST(ExchangeThread, OnlinePassPublishesIdentificationAndStatus)
{
    ThreadFixture f;
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    // The checks below run only once a snapshot reports valid status.
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.statusValid; }));
    const auto s = f.thread.snapshot();
    EXPECT_TRUE(s->running);
    EXPECT_TRUE(s->online);
    EXPECT_TRUE(s->identified);
    EXPECT_EQ(s->moduleType, ModuleType::WG43);
    EXPECT_EQ(s->status.size(), 24u);
    EXPECT_EQ(s->deviceId[5], f.module.deviceId(5));
    EXPECT_GT(s->goodCount, 0);
    EXPECT_EQ(s->errorCount, 0);
    EXPECT_FALSE(s->busy);
}

TEST(ExchangeThread, SettingsThatTheOpenPortRefusesAreLoggedInTheDetailedLog)
{
    ThreadFixture f;
    // The open itself succeeds; only the explicit SetPortProperties below is refused.
    f.applyOkAfterOpen = false;
    QStringList lines;
    std::mutex lm;
    const bool wasDetailed = LogHub::detailed();
    LogHub::setDetailed(true);
    LogHub::setFileEnabled(false);
    auto conn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, &LogHub::instance(),
                                 [&](const QString &line) {
                                     std::lock_guard lock(lm);
                                     // The text up to and including the first space is cut off
                                     // before the line is compared.
                                     lines << line.mid(line.indexOf(QLatin1Char(' ')) + 1);
                                 },
                                 Qt::DirectConnection);
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    f.thread.SetPortProperties(f.settings);
    // Two passes give the loop time to apply the new settings, and the line must then appear once,
    // not once per pass.
    f.thread.waitForPass(3000);
    f.thread.waitForPass(3000);
    f.thread.Stop();
    ASSERT_TRUE(f.until([](const Snapshot &s) { return !s.running; }));
    QObject::disconnect(conn);
    LogHub::setDetailed(wasDetailed);
    EXPECT_EQ(lines.count("Ошибка при установке параметров порта: SetPortProperties"), 1);
}

TEST(ExchangeThread, OpenFailureReturnsFalseAndLeavesTheLoopStopped)
{
    ThreadFixture f;
    f.openFails = true;
    // A failed open makes startAndWait return false and leaves running false. The thread can still
    // be started once opens work again.
    EXPECT_FALSE(f.thread.startAndWait(f.settings));
    EXPECT_FALSE(f.thread.snapshot()->running);
    f.openFails = false;
    EXPECT_TRUE(f.thread.startAndWait(f.settings));
}

struct OfflineCase {
    const char *name;
    std::function<RequestId(TReadThread &)> post;
    QString box;
};

class OfflineDrop : public ::testing::TestWithParam<OfflineCase> {};

TEST_P(OfflineDrop, RequestIsDroppedWithItsBox)
{
    ThreadFixture f;
    // With no answers the module is offline, so requests that need it are dropped and announced
    // through requestDropped.
    f.answering = false;
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    const RequestId id = GetParam().post(f.thread);
    EXPECT_EQ(f.thread.wait(id, 5000), RequestResult::DroppedOffline);
    // Each box is recorded as caption|text, and exactly one is expected per dropped request.
    EXPECT_EQ(f.locked(f.boxes), QStringList{GetParam().box});
}

// This is the shared offline suffix of the boxes; the clock case expects a different caption and
// text without it.
const QString kOff = QStringLiteral("|Контроллер не на связи!");
INSTANTIATE_TEST_SUITE_P(
    Requests, OfflineDrop,
    ::testing::Values(
        OfflineCase{"firmware", [](TReadThread &t) { return t.SetDataToWrite({}); }, "Запись ПО" + kOff},
        OfflineCase{"writeCfg", [](TReadThread &t) { return t.SetWriteCfg({{0xC001, {1}}}); }, "Запись конфигурации" + kOff},
        OfflineCase{"readCfg", [](TReadThread &t) { return t.SetReadCfg({{0xC001, {0}}}); }, "Чтение конфигурации" + kOff},
        OfflineCase{"serial", [](TReadThread &t) { return t.SetSN("12345678"); }, "Запись серийного номера" + kOff},
        OfflineCase{"clock", [](TReadThread &t) { return t.SetRealTime({}); }, "Перезагрузка|Контроллер не на связи"},
        OfflineCase{"command", [](TReadThread &t) { return t.SetCmd(ServiceCommand(0x0A)); }, "Команда: 0A" + kOff}),
    [](const auto &info) { return std::string(info.param.name); });

// Output writes and counter zeroing are not dropped while offline. They are sent, end as Failed
// after their attempts and raise no box.
TEST(ExchangeThread, VariableWritesAndZeroCountersAreTriedWhileOffline)
{
    ThreadFixture f;
    f.answering = false;
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    const RequestId v1 = f.thread.writeOutputs(ModuleType::WG03, 5);
    const RequestId z = f.thread.ZeroCounters();
    EXPECT_EQ(f.thread.wait(v1, 10000), RequestResult::Failed);
    EXPECT_EQ(f.thread.wait(z, 10000), RequestResult::Failed);
    EXPECT_TRUE(f.locked(f.boxes).isEmpty());
}

TEST(ExchangeThread, StopClosesAndStartReopensWithCountersReset)
{
    ThreadFixture f;
    f.answering = false;
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    // Two errors show the silent device has been polled before the stop.
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.errorCount >= 2; }));
    f.thread.Stop();
    ASSERT_TRUE(f.until([](const Snapshot &s) { return !s.running; }));
    EXPECT_FALSE(f.thread.snapshot()->online);
    // loopStopped fires once for the stop.
    EXPECT_EQ(f.locked(f.released), 1);
    const int seen = f.locked(f.requests).size();
    // After Stop, no pass completes within 100 ms and no further request reaches the transport.
    EXPECT_FALSE(f.thread.waitForPass(100));   // stopped: no passes, no traffic
    EXPECT_EQ(f.locked(f.requests).size(), seen);

    f.answering = true;
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    // Each start opens a new transport, making two opens. The error count from the silent run
    // starts again at zero.
    EXPECT_EQ(f.locked(f.opened), 2);
    EXPECT_EQ(f.thread.snapshot()->errorCount, 0);
    ASSERT_TRUE(f.until([](const Snapshot &s) { return s.online && s.goodCount > 0; }));
    EXPECT_EQ(f.thread.snapshot()->errorCount, 0);
}

TEST(ExchangeThread, RequestsPostedWhileStoppedWaitForTheNextStart)
{
    ThreadFixture f;
    const RequestId first = f.thread.SetCmd(ServiceCommand::StopDevice);
    const RequestId second = f.thread.SetCmd(ServiceCommand::RunDevice);   // same kind: the later data wins
    EXPECT_EQ(f.thread.result(first), RequestResult::Superseded);
    // A request posted while stopped stays Pending, which wait returns after its 50 ms timeout.
    EXPECT_EQ(f.thread.wait(second, 50), RequestResult::Pending);
    f.answering = false;
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    EXPECT_EQ(f.thread.wait(second, 5000), RequestResult::DroppedOffline);
    // The box names command 03, from the RunDevice request that superseded the StopDevice one.
    EXPECT_EQ(f.locked(f.boxes), QStringList{"Команда: 03" + kOff});
}

TEST(ExchangeThread, EventsTellOnlineChangesAndEveryRequestResultWithItsKind)
{
    ThreadFixture f;
    // Posting the same kind twice before the start supersedes the first request. That is why three
    // outcomes are expected: superseded, stop and write.
    const RequestId superseded = f.thread.SetCmd(ServiceCommand::StopDevice);
    const RequestId stop = f.thread.SetCmd(ServiceCommand::StopDevice);
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    EXPECT_EQ(f.thread.wait(stop, 5000), RequestResult::Ok);
    f.answering = false;
    const RequestId write = f.thread.SetWriteCfg({{0xC001, {1}}});
    EXPECT_EQ(f.thread.wait(write, 10000), RequestResult::DroppedOffline);
    // The test waits until all three outcomes are recorded before comparing them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.locked(f.finished).size() == 3; }, 3000));

    // The loop reports online once when the module answers, and offline once after answering is
    // turned off.
    EXPECT_EQ(f.locked(f.onlineEvents), (QList<bool>{true, false}));
    const QList<RequestOutcome> done = f.locked(f.finished);
    EXPECT_EQ(done[0].id, superseded);
    EXPECT_EQ(done[0].result, RequestResult::Superseded);
    EXPECT_EQ(done[1].id, stop);
    EXPECT_EQ(done[1].kind, RequestKind::Command);
    EXPECT_EQ(done[1].command, ServiceCommand::StopDevice);
    EXPECT_EQ(done[2].kind, RequestKind::WriteConfig);
    EXPECT_EQ(done[2].result, RequestResult::DroppedOffline);
    // outcome(id) still gives the finished result after the events have been delivered.
    EXPECT_EQ(f.thread.outcome(stop).result, RequestResult::Ok);
}

TEST(ExchangeThread, UnexpectedErrorStopsTheExchangeWhichCanStartAgain)
{
    ThreadFixture f;
    f.throwOnce = true;
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    // The exception stops the loop: its message reaches exchangeFailed and loopStopped fires once.
    ASSERT_TRUE(f.until([](const Snapshot &s) { return !s.running; }));
    EXPECT_EQ(f.locked(f.failures), QStringList{"boom"});
    EXPECT_EQ(f.locked(f.released), 1);
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    EXPECT_TRUE(f.until([](const Snapshot &s) { return s.online; }));
}

TEST(ExchangeThread, UndefinedModuleIsIdentifiedEveryPassWithoutStatusRequests)
{
    ThreadFixture f;
    f.custom = [](const QByteArray &req) {
        QByteArray a = req.left(4);   // address, 0x2B, 0x0E, read code
        // A fixed body is appended to the echoed head. The thread does not resolve it to a known
        // type, so the module stays Undefined.
        a += QByteArray::fromHex("0100000105035859 5A");
        return wgsim::withCrc(a);
    };
    ASSERT_TRUE(f.thread.startAndWait(f.settings));
    // Two passes show the pattern repeats: identification on each pass and no status read.
    ASSERT_TRUE(f.thread.waitForPass(3000));
    ASSERT_TRUE(f.thread.waitForPass(3000));
    const auto s = f.thread.snapshot();
    EXPECT_TRUE(s->online);
    EXPECT_FALSE(s->identified);
    EXPECT_EQ(s->moduleType, ModuleType::Undefined);
    EXPECT_TRUE(s->busy);   // an unknown module has no status to decode
    // Every recorded request has function 0x2B, the identification read, so no status request was
    // made.
    for (const QByteArray &req : f.locked(f.requests))
        EXPECT_EQ(req[1], 0x2B);
}

} // namespace
