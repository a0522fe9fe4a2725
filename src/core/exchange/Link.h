#pragma once
#include "exchange/Clock.h"
#include "exchange/ExchangeEvents.h"
#include "exchange/Transaction.h"
#include "exchange/Transport.h"
#include "service/PortProperties.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// The context every exchange routine runs on: the port, the thread's copy of the settings,
// the counters it publishes, the clock, and the break-mode timer.
// Everything except the attempt counts and the break-mode switch is used on the exchange thread only.
class Link {
public:
    Link(Transport *port, ExchangeEvents &events, Clock &clock = systemClock());

    // The port the transactions go through (owned by the exchange thread); routines never use it.
    void setPort(Transport *port) { m_port = port; }

    // The thread's copy of the link settings.
    const TPortProperties &settings() const { return m_settings; }
    void setSettings(const TPortProperties &p) { m_settings = p; }
    // Copies the settings and applies them to the open port (SetupPort).
    bool setupPort(const TPortProperties &p);

    // The application's current attempt counts, read at each check (set from the UI thread).
    int tryCntRead() const { return m_tryRead.load(std::memory_order_relaxed); }
    int tryCntWrite() const { return m_tryWrite.load(std::memory_order_relaxed); }
    void setAttemptCounts(int read, int write)
    {
        m_tryRead.store(read, std::memory_order_relaxed);
        m_tryWrite.store(write, std::memory_order_relaxed);
    }

    // Counters and progress published by the thread.
    void addGood();
    void addError();
    int goodCount() const { return m_good; }
    int errorCount() const { return m_error; }
    void resetCounters();
    void setProgress(double p);
    double progress() const { return m_progress; }
    void setBusy(bool b);
    bool busy() const { return m_busy; }
    // Called after every change of the counters, progress or busy (the thread republishes);
    // setting progress or busy to the value it has is no change.
    void setChangeHook(std::function<void()> hook) { m_changed = std::move(hook); }

    // Break mode: the UI's switch, and the check made at the top of each pass and before the
    // attempts of the register and firmware loops. True = a line break is asserted, do not send.
    void setBreakMode(bool on) { m_breakMode.store(on, std::memory_order_relaxed); }
    bool breakMode() const { return m_breakMode.load(std::memory_order_relaxed); }
    // Raises (WgError) when the port refuses to set or clear the break: the exchange stops.
    bool FWriteBreak();
    bool breakAsserted() const { return m_breakAsserted; }
    // The check of the register and firmware loops: when a break is held the attempt is neither
    // made nor counted; a 1 ms yield keeps the 400 ms of the break from spinning a core.
    bool breakHeld()
    {
        if (!FWriteBreak())
            return false;
        sleepMs(1);
        return true;
    }
    void resetBreakTimer();   // BreakTick = now, BreakAsserted = false (start of the loop)

    ExchangeEvents &events() { return m_events; }
    Clock &clock() { return m_clock; }

    // One transaction attempt, the only way a routine talks to the module: append the CRC;
    // purge (transmit then receive, as the settings say; the receive side also after any failed
    // check); pause max(10, 28000/baud) ms; one write; the answer read as `shape` says, within
    // `wait`; then the checks of `policy` in their order (byte counts, header, CRC), each failure
    // counted and logged as the policy says. Good transactions are counted by the routine.
    Answer transact(const QByteArray &request, const AnswerShape &shape, const CheckPolicy &policy,
                    AnswerWait wait = AnswerWait::port());

    // When set, the first read of an answer waits only this long for the answer's first byte, then
    // for the rest as usual: a silent module costs this wait instead of the whole answer wait.
    void setAnswerStartWait(std::optional<quint32> ms) { m_answerStartWaitMs = ms; }

    void sleepMs(int ms)
    {
        if (!cancelled())
            m_clock.sleepMs(ms);
    }
    // Set while the thread shuts down: no more pauses or requests, so every routine ends quickly.
    void setCancelFlag(const std::atomic<bool> *flag) { m_cancel = flag; }
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    quint8 address() const { return m_settings.RTU; }

private:
    class Attempt;
    QByteArray readAnswerStart(int count, std::optional<quint32> waitMs);
    void changed()
    {
        if (m_changed)
            m_changed();
    }

    Transport *m_port;
    ExchangeEvents &m_events;
    Clock &m_clock;
    TPortProperties m_settings;
    std::atomic<int> m_tryRead{3};
    std::atomic<int> m_tryWrite{5};
    std::atomic<bool> m_breakMode{false};
    bool m_breakAsserted = false;
    quint32 m_breakTick = 0;
    int m_good = 0;
    int m_error = 0;
    double m_progress = 0;
    bool m_busy = false;
    bool m_stale = false;   // a failed check may have left answer bytes behind
    std::optional<quint32> m_answerStartWaitMs;
    std::function<void()> m_changed;
    const std::atomic<bool> *m_cancel = nullptr;
};

// Detailed-log line (only while "Детализированный" is on).
void detailedLog(const QString &text);
