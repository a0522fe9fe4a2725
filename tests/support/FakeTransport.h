#pragma once
#include "FakeClock.h"
#include "exchange/Transport.h"

#include <QList>

#include <deque>
#include <functional>

// In-memory transport for unit tests: each write takes the next scripted answer (or asks the
// responder) and puts it in the receive buffer; reads hand out what is there and come back short
// otherwise, advancing the fake clock by the answer wait as a real port would block.
class FakeTransport : public Transport {
public:
    struct Answer {
        QByteArray bytes;
        int available = -1;   // bytes there at once; the rest arrive only after the next read gave up
    };
    using Responder = std::function<QByteArray(const QByteArray &request)>;

    explicit FakeTransport(FakeClock *clock = nullptr) : m_clock(clock) {}

    // Script, consumed one entry per write; when empty the responder answers (or silence).
    void queueAnswer(const QByteArray &bytes, int available = -1) { m_script.push_back({bytes, available}); }
    void queueSilence() { m_script.push_back({QByteArray(), -1}); }
    void setResponder(Responder r) { m_responder = std::move(r); }
    void clearScript() { m_script.clear(); }
    int scriptLeft() const { return int(m_script.size()); }

    void setOpenFails(bool on) { m_openFails = on; }
    void setApplyFails(bool on) { m_applyFails = on; }
    void setBreakFails(bool on) { m_breakFails = on; }
    void failWrites(int n) { m_failWrites = n; }

    // What happened on the port.
    const QList<QByteArray> &writes() const { return m_writes; }
    const QList<quint32> &writeTimes() const { return m_writeTimes; }   // fake-clock tick of each write
    const QStringList &trace() const { return m_trace; }                // "purgeTx", "purgeRx", "write", "read n->m", "break 1"
    int shortReads() const { return m_shortReads; }
    const QList<quint32> &readWaits() const { return m_readWaits; }   // answer waits given per read
    bool breakOn() const { return m_breakOn; }
    const TPortProperties &applied() const { return m_applied; }
    void clearRecord()
    {
        m_writes.clear();
        m_writeTimes.clear();
        m_trace.clear();
        m_shortReads = 0;
    }
    // Bytes waiting in the receive buffer (tests of purge).
    QByteArray pending() const { return m_rx; }
    void inject(const QByteArray &bytes) { m_rx += bytes; }

    bool open(const TPortProperties &p) override;
    bool apply(const TPortProperties &p) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 write(QByteArrayView bytes) override;
    QByteArray read(int count, std::optional<quint32> totalWaitMs = std::nullopt) override;
    void purge(Buffer which) override;
    bool setBreak(bool on) override;

private:
    FakeClock *m_clock;
    std::deque<Answer> m_script;
    Responder m_responder;
    QByteArray m_rx;
    QByteArray m_late;
    bool m_open = false;
    bool m_openFails = false;
    bool m_applyFails = false;
    bool m_breakFails = false;
    int m_failWrites = 0;
    bool m_breakOn = false;
    TPortProperties m_applied;
    QList<QByteArray> m_writes;
    QList<quint32> m_writeTimes;
    QStringList m_trace;
    int m_shortReads = 0;
    QList<quint32> m_readWaits;
};
