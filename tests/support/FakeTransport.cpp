/*
 * Implements the in-memory port. Every call appends its name to the trace before checking the
 * failure switches, so tests see attempted as well as successful operations. A write moves the
 * next scripted or responder answer into an immediate receive buffer and a late buffer. A read
 * drains the immediate buffer; when it comes back short, it advances the fake clock by the answer
 * wait and then releases the late bytes. Closing drops both buffers.
 */
#include "FakeTransport.h"

bool FakeTransport::open(const TPortProperties &p)
{
    m_trace << QStringLiteral("open");
    if (m_openFails)
        return false;
    m_open = true;
    // A failed apply undoes the open, so open never leaves the port half set up; the trace then
    // reads open, apply, close.
    if (!apply(p)) {
        close();
        return false;
    }
    return true;
}

bool FakeTransport::apply(const TPortProperties &p)
{
    m_trace << QStringLiteral("apply");
    if (m_applyFails || !m_open)
        return false;
    m_applied = p;
    return true;
}

void FakeTransport::close()
{
    m_trace << QStringLiteral("close");
    m_open = false;
    m_rx.clear();
    m_late.clear();
}

qint64 FakeTransport::write(QByteArrayView bytes)
{
    m_trace << QStringLiteral("write");
    if (!m_open)
        return -1;
    if (m_failWrites > 0) {
        --m_failWrites;
        return -1;
    }
    const QByteArray request = bytes.toByteArray();
    m_writes << request;
    m_writeTimes << (m_clock ? m_clock->tickMs() : 0u);
    Answer a;
    if (!m_script.empty()) {
        a = m_script.front();
        m_script.pop_front();
    } else if (m_responder) {
        a.bytes = m_responder(request);
    }
    // An available of -1 delivers everything at once; otherwise it is clamped to the answer
    // length, e.g. available 2 on five bytes puts 2 in m_rx and 3 in m_late.
    const int now = a.available < 0 ? int(a.bytes.size()) : std::min<int>(a.available, int(a.bytes.size()));
    m_rx += a.bytes.left(now);
    m_late += a.bytes.mid(now);
    return bytes.size();
}

QByteArray FakeTransport::read(int count, std::optional<quint32> totalWaitMs)
{
    if (!m_open || count <= 0) {
        m_trace << QStringLiteral("read %1->0").arg(count);
        return {};
    }
    const int n = std::min<int>(count, int(m_rx.size()));
    QByteArray out = m_rx.left(n);
    m_rx.remove(0, n);
    if (n < count) {
        // A real port blocks for the whole answer wait before it gives up.
        ++m_shortReads;
        if (m_clock)
            m_clock->advance(qint64(totalWaitMs.value_or(m_applied.Timeouts.ReadTotalTimeoutConstant))
                             + qint64(count) * m_applied.Timeouts.ReadTotalTimeoutMultiplier);
        m_rx += m_late;
        m_late.clear();
    }
    m_trace << QStringLiteral("read %1->%2").arg(count).arg(out.size());
    if (totalWaitMs)
        m_readWaits << *totalWaitMs;
    return out;
}

void FakeTransport::purge(Buffer which)
{
    if (which == Buffer::Sent)
        m_trace << QStringLiteral("purgeTx");
    else {
        m_trace << QStringLiteral("purgeRx");
        m_rx.clear();
    }
}

bool FakeTransport::setBreak(bool on)
{
    m_trace << QStringLiteral("break %1").arg(on ? 1 : 0);
    if (m_breakFails)
        return false;
    m_breakOn = on;
    return true;
}
