/*
 * Runs the exchange loop on its own QThread and lets the UI thread drive it through TReadThread's
 * public methods. Each setter stores its data in a Slot under the mutex m and wakes the loop. Each
 * pass reopens a lost port, applies pending settings, serves the output and counter requests,
 * reads identification and status, then serves the requests that need the module online. Results
 * are kept by id in a map that callers read or wait on through the done condition, and each
 * finished request is also emitted as requestFinished. UI state is published as an immutable
 * Snapshot whose pointer is replaced under snapM.
 */
#include "exchange/TReadThread.h"

#include "exchange/ConfigTransfer.h"

#include "service/Log.h"
#include "service/WgError.h"

#include <QThread>

#include <map>
#include <optional>

namespace {
// Pause at the end of every full pass, taken through the Link's sleep.
constexpr int kPassSleepMs = 20;
constexpr int kReopenIntervalMs = 1000;   // a pulled adapter or a restarting device server
// How long the destructor waits for the loop thread to end.
constexpr int kShutdownWaitMs = 10000;

// One pending request of a kind: its data, a flag set while it waits, and the id it was posted
// under. A new post to the same slot replaces what is still waiting.
template <typename T>
struct Slot {
    explicit Slot(RequestKind k) : kind(k) {}
    const RequestKind kind;
    bool flag = false;
    T data{};
    RequestId id = 0;
};
// Empty payload for requests such as ZeroCounters that carry no data.
struct Nothing {};
} // namespace

struct TReadThread::Impl {
    // The Link starts with no port. A null factory is replaced by makeTransport, so later code can
    // always call factory.
    Impl(TReadThread &owner, TransportFactory f, Clock &c)
        : q(owner), factory(std::move(f)), clock(c), link(nullptr, *owner.m_events, c)
    {
        if (!factory)
            factory = [](const QString &name) { return makeTransport(name); };
        // The Link and each transport opened later get the same cancel flag, which the destructor
        // raises before it waits for the thread.
        link.setCancelFlag(&cancel);
    }

    TReadThread &q;
    TransportFactory factory;
    Clock &clock;
    Link link;
    std::unique_ptr<QThread> thread;

    // --- shared with the UI thread, under m ---
    mutable std::mutex m;
    std::condition_variable wake;   // the loop: start, stop, termination
    // Notified when a request finishes, when a Start result is stored and when the pass count
    // grows; every waiter re-checks its own predicate.
    std::condition_variable done;   // callers: request results, start results, passes
    bool terminate = false;
    bool stopRequest = false;
    bool startRequest = false;
    TPortProperties startProps;
    // Cleared by Start and set by serveStart; startAndWait waits until it holds a value.
    std::optional<bool> startResult;
    QString openError;
    quint64 startSerial = 0;
    // newSettings and newAddress are taken once by applyNewSettings. A second setter call before
    // then overwrites the first.
    std::optional<TPortProperties> newSettings;
    std::optional<quint8> newAddress;
    Slot<qint16> var1{RequestKind::Var1}, var2{RequestKind::Var2};
    Slot<Nothing> zero{RequestKind::ZeroCounters};
    Slot<TDataToWrite> po{RequestKind::Firmware};
    Slot<TDataw> writeCfg{RequestKind::WriteConfig}, readCfg{RequestKind::ReadConfig};
    Slot<QString> sn{RequestKind::SerialNumber};
    Slot<std::array<quint8, 8>> rt{RequestKind::Clock};
    Slot<ServiceCommand> cmd{RequestKind::Command};
    // Ids start at 1 because 0 means "no request": finish ignores it, and SetCmd and writeOutputs
    // return it when nothing is posted.
    RequestId nextId = 1;
    std::map<RequestId, RequestOutcome> results;
    // Counts completed passes and failed reopen tries; waitForPass compares against it.
    quint64 passes = 0;
    std::atomic<bool> cancel{false};

    // --- published, under snapM ---
    mutable std::mutex snapM;
    // Starts as a default Snapshot, and publish only ever assigns a new object, so snapshot()
    // never returns null.
    std::shared_ptr<const Snapshot> snap = std::make_shared<const Snapshot>();

    // --- exchange thread only ---
    std::unique_ptr<Transport> transport;
    bool running = false;
    IdentStore ident;
    // identRaw and identText cache the last raw identification bytes and their decoded text, so
    // publish re-decodes only entries that changed.
    std::array<QByteArray, 7> identRaw;
    std::array<QString, 7> identText;
    bool statusValid = false;
    std::vector<quint16> status;
    // Id of the request whose routine is running, so failExchange can complete it as Failed when
    // the routine throws.
    RequestId inFlight = 0;
    // Last online value sent through onlineChanged; the signal fires only when this changes.
    bool publishedOnline = false;

    // Replaces a slot's pending request and returns the new id. If an older request is still
    // waiting, its stored outcome is completed as Superseded. Example: posting var1 twice before
    // the loop takes it finishes id 5 as Superseded, and id 6 is served.
    RequestId post(auto &slot, auto &&data)
    {
        RequestOutcome superseded;
        RequestId id = 0;
        {
            std::lock_guard lock(m);
            // A request the loop has already taken has its flag cleared, so a running request is
            // never superseded.
            if (slot.flag && slot.id) {
                superseded = results[slot.id];
                superseded.result = RequestResult::Superseded;
                finishLocked(superseded);
            }
            slot.data = std::forward<decltype(data)>(data);
            slot.id = nextId++;
            slot.flag = true;   // data first, flag last: both under the lock
            // The result entry is created before the id is returned, so wait and outcome find it
            // at once.
            RequestOutcome &o = results[slot.id];
            o.id = slot.id;
            o.kind = slot.kind;
            wake.notify_all();
            id = slot.id;
        }
        // Emitted outside the lock: a direct connection may call back into the thread object.
        if (superseded.id)
            emit q.m_events->requestFinished(superseded);
        return id;
    }

    // Caller holds m. Stores the outcome and wakes every waiter on done.
    void finishLocked(const RequestOutcome &o)
    {
        if (o.id == 0)
            return;
        results[o.id] = o;
        done.notify_all();
    }
    // Completes the request with `r` (and the data already in `o`) and tells the subscribers.
    void finish(RequestOutcome o, RequestResult r)
    {
        if (o.id == 0)
            return;
        o.result = r;
        {
            std::lock_guard lock(m);
            RequestOutcome &stored = results[o.id];
            o.kind = stored.kind;
            finishLocked(o);
        }
        emit q.m_events->requestFinished(o);
    }
    void finish(RequestId id, RequestResult r)
    {
        RequestOutcome o;
        o.id = id;
        finish(std::move(o), r);
    }

    // Moves the pending data out and resets the slot under m. Returns false when nothing waits.
    template <typename T>
    bool take(Slot<T> &slot, T *data, RequestId *id)
    {
        std::lock_guard lock(m);
        if (!slot.flag)
            return false;
        *data = std::move(slot.data);
        slot.data = T{};
        *id = slot.id;
        slot.flag = false;
        slot.id = 0;
        return true;
    }

    // Builds a new Snapshot from thread-only state and the Link, reads passes under m, then swaps
    // the pointer under snapM. Readers that already hold the old snapshot keep it unchanged.
    void publish()
    {
        auto s = std::make_shared<Snapshot>();
        s->running = running;
        s->online = ident.Online;
        s->identified = ident.Identified;
        s->moduleType = ident.ModuleType;
        for (std::size_t i = 0; i < 7; ++i) {
            if (identRaw[i] != ident.DeviceId[i]) {   // decode only what changed
                identRaw[i] = ident.DeviceId[i];
                identText[i] = ident.text(int(i));
            }
        }
        s->deviceIdRaw = identRaw;
        s->deviceId = identText;
        s->statusValid = statusValid;
        s->status = status;
        s->busy = link.busy();
        s->progress = link.progress();
        s->goodCount = link.goodCount();
        s->errorCount = link.errorCount();
        {
            std::lock_guard lock(m);
            s->passes = passes;
        }
        const bool online = s->online;
        {
            std::lock_guard lock(snapM);
            snap = std::move(s);
        }
        if (online != publishedOnline) {
            publishedOnline = online;
            emit q.m_events->onlineChanged(online);
        }
    }

    // Besides dropping the transport, marks the loop not running and the module offline, so
    // serveStartStop blocks until the next Start.
    void closePort()
    {
        if (transport)
            transport->close();
        transport.reset();
        link.setPort(nullptr);
        running = false;
        ident.Online = false;
    }

    // Opens the port for a Start posted by the UI; resumes the loop when it opened.
    void serveStart(const TPortProperties &p)
    {
        // Any earlier port is closed first. A null transport from the factory gives ok false with
        // an empty reason.
        closePort();
        transport = factory(p.ComPort);
        bool ok = false;
        if (transport) {
            transport->setCancelFlag(&cancel);
            ok = transport->open(p);
        }
        // The reason is read before the failed transport is destroyed, because it lives in the
        // transport.
        const QString reason = transport && !ok ? transport->openError() : QString();
        if (!ok)
            transport.reset();
        // Settings reach the Link even when opening failed. Counters are reset only on success.
        link.setSettings(p);
        link.setPort(transport.get());
        running = ok;
        if (ok)
            link.resetCounters();
        // Published before startResult is set, so a woken startAndWait caller already sees the new
        // running state.
        publish();
        {
            std::lock_guard lock(m);
            startResult = ok;
            openError = reason;
            done.notify_all();
        }
        emit q.m_events->portOpened(ok, reason);
    }

    // Waits while stopped; serves Start and a pending stop. False when the thread must end.
    bool serveStartStop()
    {
        for (;;) {
            std::unique_lock lock(m);
            if (!running)
                wake.wait(lock, [&] { return terminate || startRequest; });
            if (terminate)
                return false;
            if (startRequest) {
                startRequest = false;
                const TPortProperties p = startProps;
                lock.unlock();
                serveStart(p);
                continue;
            }
            if (stopRequest) {
                lock.unlock();
                closePort();
                publish();
                emit q.m_events->loopStopped();
                continue;
            }
            return true;
        }
    }

    // Swaps the pending values out under m, so each is applied once. An address alone only patches
    // RTU in the Link's settings and leaves the port as it is. With both, the address overrides
    // the RTU in the new settings: settings with RTU 1 plus address 7 are applied with RTU 7.
    void applyNewSettings()
    {
        std::optional<TPortProperties> p;
        std::optional<quint8> address;
        {
            std::lock_guard lock(m);
            p.swap(newSettings);
            address.swap(newAddress);
        }
        if (address && !p) {
            TPortProperties now = link.settings();
            now.RTU = *address;
            link.setSettings(now);
        }
        if (!p)
            return;
        if (address)
            p->RTU = *address;
        // The failure is logged only when the port was open before.
        const bool open = transport && transport->isOpen();
        if (!link.setupPort(*p) && open)
            detailedLog(QStringLiteral("Ошибка при установке параметров порта: SetPortProperties"));
    }

    // Requests served whether or not the module answers.
    void serveAlways()
    {
        qint16 v = 0;
        RequestId id = 0;
        if (take(var1, &v, &id))
            runRequest(id, [&](RequestOutcome &) { return FWriteVar1(link, v); });
        if (take(var2, &v, &id))
            runRequest(id, [&](RequestOutcome &) { return FWriteVar2(link, v); });
        Nothing n;
        if (take(zero, &n, &id))
            runRequest(id, [&](RequestOutcome &) { return FZeroCounters(link, ident.ModuleType); });
    }

    // Runs one request's routine; the routine may fill in what the module gave back.
    template <typename F>
    void runRequest(RequestId id, F &&routine)
    {
        inFlight = id;
        RequestOutcome o;
        o.id = id;
        const bool ok = routine(o);
        inFlight = 0;
        publish();   // a caller woken by the result must find the state it produced
        finish(std::move(o), ok ? RequestResult::Ok : RequestResult::Failed);
    }

    template <typename T, typename F>
    void serveOnline(Slot<T> &slot, const QString &caption, const QString &text, F &&routine)
    {
        T data{};
        RequestId id = 0;
        if (!take(slot, &data, &id))
            return;
        if (!ident.Online) {
            emit q.m_events->requestDropped(slot.kind, caption, text);
            finish(id, RequestResult::DroppedOffline);
            return;
        }
        runRequest(id, [&](RequestOutcome &o) { return routine(data, o); });
    }

    void serveRequests()
    {
        const QString offline = QStringLiteral("Контроллер не на связи!");
        serveOnline(po, QStringLiteral("Запись ПО"), offline, [&](const TDataToWrite &d, RequestOutcome &) { return FWritePO(link, d); });
        serveOnline(writeCfg, QStringLiteral("Запись конфигурации"), offline,
                    [&](const TDataw &d, RequestOutcome &o) { return FWriteCfg(link, d, &o.registersWritten); });
        // Takes the data non-const so the filled image can be moved into the outcome without a
        // copy.
        serveOnline(readCfg, QStringLiteral("Чтение конфигурации"), offline, [&](TDataw &d, RequestOutcome &o) {
            const bool ok = FReadCfg(link, d, ident.ModuleType, DescriptorCounts::Ask, ident.text(1));
            if (ok)
                o.image = std::make_shared<const TDataw>(std::move(d));
            return ok;
        });
        serveOnline(sn, QStringLiteral("Запись серийного номера"), offline,
                    [&](const QString &d, RequestOutcome &) { return FWrite_SN(link, d); });
        serveOnline(rt, QStringLiteral("Перезагрузка"), QStringLiteral("Контроллер не на связи"),
                    [&](const std::array<quint8, 8> &d, RequestOutcome &) { return FWrite_RT(link, d); });
        // The code is peeked under m only to build the caption. Example: a code of 10 gives
        // "Команда: 0A". With no command pending, serveOnline returns at once.
        quint8 code = 0;
        {
            std::lock_guard lock(m);
            code = cmd.flag ? commandCode(cmd.data) : 0;
        }
        const QString caption = QStringLiteral("Команда: ") + QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        serveOnline(cmd, caption, offline,
                    [&](ServiceCommand c, RequestOutcome &o) {
                        o.command = c;
                        CommandReply reply;
                        const bool ok = FWriteCmd(link, c, &reply);
                        o.memoryTestReport = reply.memoryTestReport;
                        o.stackTop = reply.stackTop;
                        return ok;
                    });
    }

    // The open port went away while the exchange is on (adapter pulled, I/O error, device server
    // restarted): close it and try the same port about once a second until it opens again or the
    // exchange is switched off. Each try counts as a pass, so waiters see the module offline.
    void reopenLostPort()
    {
        // The old settings are kept for the retries.
        const TPortProperties p = link.settings();
        AddLog(QStringLiteral("Порт %1 недоступен, повторное открытие").arg(p.ComPort));
        closePort();
        // running is set again after closePort cleared it, so serveStartStop does not block while
        // retries go on.
        running = true;
        statusValid = false;
        publish();
        for (;;) {
            {
                std::unique_lock lock(m);
                // A Stop, Start or shutdown ends the retries; serveStartStop then serves it.
                if (wake.wait_for(lock, std::chrono::milliseconds(kReopenIntervalMs),
                                  [&] { return terminate || stopRequest || startRequest; }))
                    return;
            }
            auto t = factory(p.ComPort);
            if (t) {
                t->setCancelFlag(&cancel);
                if (t->open(p)) {
                    transport = std::move(t);
                    link.setPort(transport.get());
                    AddLog(QStringLiteral("Связь с портом %1 восстановлена").arg(p.ComPort));
                    publish();
                    return;
                }
            }
            // A failed try counts as a pass, so waitForPass callers wake while the port is down.
            std::lock_guard lock(m);
            ++passes;
            done.notify_all();
        }
    }

    // A lost port is handled before anything else. Pending settings are applied before any
    // transaction. Status is read only after a successful identification, with a publish in
    // between; when identification fails, statusValid keeps its previous value. Requests that need
    // the module run last, then the pass is counted.
    void pass()
    {
        if (transport && !transport->isOpen()) {
            reopenLostPort();
            return;
        }
        applyNewSettings();
        if (link.FWriteBreak()) {
            // No transaction while the line is held in break; yield instead of spinning hard.
            link.sleepMs(1);
            return;
        }
        serveAlways();
        if (FReadDeviceId(link, ident)) {
            publish();
            statusValid = FReadStatus(link, ident.ModuleType, status);
        }
        publish();
        serveRequests();
        {
            std::lock_guard lock(m);
            ++passes;
            done.notify_all();
        }
        publish();
        link.sleepMs(kPassSleepMs);
    }

    // Any exception from a pass closes the port, clears busy (a routine may have left it set) and
    // fails the in-flight request. running is now false, so the loop waits for the next Start.
    void failExchange(const QString &message)
    {
        logError(message, QStringLiteral("TReadThread.Execute"));
        closePort();
        link.setBusy(false);
        publish();
        finish(inFlight, RequestResult::Failed);
        inFlight = 0;
        emit q.m_events->exchangeFailed(message);
        emit q.m_events->loopStopped();
    }

    // The change hook republishes on Link changes during the loop; it is removed before the final
    // close so it cannot fire after the loop ends.
    void run()
    {
        link.resetBreakTimer();
        link.setChangeHook([this] { publish(); });
        while (serveStartStop()) {
            try {
                pass();
            } catch (const WgError &e) {
                failExchange(e.message());
            } catch (const std::exception &e) {
                failExchange(QString::fromLocal8Bit(e.what()));
            } catch (...) {
                failExchange(QStringLiteral("Неизвестная ошибка"));
            }
        }
        link.setChangeHook({});
        closePort();
        publish();
    }
};

// m_events is declared before d, so it already exists when Impl's constructor passes
// *owner.m_events to the Link.
TReadThread::TReadThread(TransportFactory factory, Clock &clock)
    : m_events(std::make_unique<ExchangeEvents>()), d(std::make_unique<Impl>(*this, std::move(factory), clock))
{
}

// With no thread started there is nothing to stop. Otherwise terminate is set under m, and cancel
// is raised so a blocking transfer can end before the wait runs out.
TReadThread::~TReadThread()
{
    if (!d->thread)
        return;
    {
        std::lock_guard lock(d->m);
        d->terminate = true;
        d->wake.notify_all();
    }
    d->cancel = true;
    if (!d->thread->wait(QDeadlineTimer(kShutdownWaitMs))) {
        // Never kill it: leave the thread and its state alive rather than pull memory from under it.
        AddLog(QStringLiteral("TReadThread: поток обмена не завершился"));
        (void)d->thread.release();
        (void)d.release();
        (void)m_events.release();
    }
}

// The thread is created on the first Start only; later Starts reuse it. stopRequest is cleared, so
// a Stop posted earlier is not served after this Start.
void TReadThread::Start(const TPortProperties &p)
{
    d->link.setAttemptCounts(p.TryCntRead, p.TryCntWrite);
    if (!d->thread) {
        d->thread.reset(QThread::create([this] { d->run(); }));
        d->thread->start();
    }
    std::unique_lock lock(d->m);
    d->stopRequest = false;
    d->startRequest = true;
    d->startProps = p;
    d->startResult.reset();
    d->wake.notify_all();
}

// On time-out startResult has no value, so the result is false.
bool TReadThread::startAndWait(const TPortProperties &p, int timeoutMs)
{
    Start(p);
    std::unique_lock lock(d->m);
    d->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d->startResult.has_value(); });
    return d->startResult.value_or(false);
}

void TReadThread::setModuleAddress(quint8 address)
{
    std::lock_guard lock(d->m);
    d->newAddress = address;
}

void TReadThread::Stop()
{
    std::lock_guard lock(d->m);
    d->stopRequest = true;
    d->wake.notify_all();
}

void TReadThread::SetPortProperties(const TPortProperties &p)
{
    std::lock_guard lock(d->m);
    d->newSettings = p;
}

void TReadThread::setAttemptCounts(int read, int write) { d->link.setAttemptCounts(read, write); }
void TReadThread::setBreakMode(bool on) { d->link.setBreakMode(on); }

RequestId TReadThread::SetDataToWrite(const TDataToWrite &pieces) { return d->post(d->po, pieces); }
RequestId TReadThread::SetRealTime(const std::array<quint8, 8> &clock) { return d->post(d->rt, clock); }
RequestId TReadThread::SetWriteCfg(const TDataw &image) { return d->post(d->writeCfg, image); }

RequestId TReadThread::SetReadCfg(const TDataw &ranges) { return d->post(d->readCfg, ranges); }

RequestId TReadThread::SetSN(const QString &serial) { return d->post(d->sn, serial); }

RequestId TReadThread::SetCmd(ServiceCommand command)
{
    if (command == ServiceCommand::GetDeviceStatus)
        return 0;   // 0 means "no command"
    return d->post(d->cmd, command);
}

RequestId TReadThread::ZeroCounters() { return d->post(d->zero, Nothing{}); }
// WG03 posts to var1, PV-X types post to var2, and other types post nothing and return 0.
RequestId TReadThread::writeOutputs(ModuleType type, qint16 mask)
{
    if (type == ModuleType::WG03)
        return d->post(d->var1, mask);
    if (isPvx(type))
        return d->post(d->var2, mask);
    return 0;
}

RequestResult TReadThread::result(RequestId id) const { return outcome(id).result; }

// An unknown id, 0 included, gives an outcome with that id and result Failed.
RequestOutcome TReadThread::outcome(RequestId id) const
{
    std::lock_guard lock(d->m);
    const auto it = d->results.find(id);
    if (it != d->results.end())
        return it->second;
    RequestOutcome unknown;
    unknown.id = id;
    unknown.result = RequestResult::Failed;
    return unknown;
}

// An unknown id fails at once. The iterator stays valid while waiting because inserting other ids
// into a std::map does not invalidate it.
RequestResult TReadThread::wait(RequestId id, int timeoutMs)
{
    std::unique_lock lock(d->m);
    const auto it = d->results.find(id);
    if (it == d->results.end())
        return RequestResult::Failed;
    d->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&] { return it->second.result != RequestResult::Pending; });
    return it->second.result;
}

// Only the pointer is copied under snapM; the caller keeps a consistent snapshot even after later
// publishes.
std::shared_ptr<const Snapshot> TReadThread::snapshot() const
{
    std::lock_guard lock(d->snapM);
    return d->snap;
}

// The baseline is read under the same lock the wait uses, so a pass that ends after this call
// cannot be missed.
bool TReadThread::waitForPass(int timeoutMs)
{
    std::unique_lock lock(d->m);
    const quint64 from = d->passes;
    return d->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d->passes > from; });
}

QString TReadThread::openError() const
{
    std::lock_guard lock(d->m);
    return d->openError;
}

// Read from the last published snapshot, so the value changes only when the thread publishes.
bool TReadThread::isRunning() const { return snapshot()->running; }
