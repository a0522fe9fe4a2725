#include "exchange/Link.h"

#include "exchange/Frame.h"
#include "service/Crc.h"
#include "service/Log.h"
#include "service/WgError.h"

void detailedLog(const QString &text)
{
    if (LogHub::detailed())
        AddLog(text);
}

Link::Link(Transport *port, ExchangeEvents &events, Clock &clock)
    : m_port(port), m_events(events), m_clock(clock)
{
}

bool Link::setupPort(const TPortProperties &p)
{
    m_settings = p;
    return m_port && m_port->isOpen() && m_port->apply(p);
}

void Link::addGood()
{
    ++m_good;
    changed();
}

void Link::addError()
{
    m_stale = true;
    ++m_error;
    changed();
}

void Link::resetCounters()
{
    m_good = 0;
    m_error = 0;
    changed();
}

void Link::setProgress(double p)
{
    m_progress = p;
    changed();
}

void Link::setBusy(bool b)
{
    m_busy = b;
    changed();
}

void Link::resetBreakTimer()
{
    m_breakTick = m_clock.tickMs();
    m_breakAsserted = false;
}

bool Link::FWriteBreak()
{
    const quint32 now = m_clock.tickMs();
    const quint32 since = now - m_breakTick; // unsigned: right across the tick wrap
    if (m_breakAsserted) {
        if (since > 400) {
            if (!m_port->setBreak(false))
                ReportError(QStringLiteral("Не удалось снять состояние BREAK на линии"), QStringLiteral("TReadThread.FWriteBreak"), true);
            m_breakAsserted = false;
            m_breakTick = now;
        }
    } else if (breakMode()) {
        if (since > 2000) {
            if (!m_port->setBreak(true))
                ReportError(QStringLiteral("Не удалось установить состояние BREAK на линии"), QStringLiteral("TReadThread.FWriteBreak"), true);
            m_breakAsserted = true;
            m_breakTick = now;
        }
    }
    return m_breakAsserted;
}

bool Link::sendRequest(const QByteArray &pduWithAddress)
{
    if (cancelled())
        return false;
    const QByteArray frame = withCrc(pduWithAddress);
    if (m_settings.PurgeComWrite)
        m_port->purge(false, true);
    // Also after a failed check: the rest of a rejected or late answer would shift every later one.
    if (m_settings.PurgeComRead || m_stale)
        m_port->purge(true, false);
    m_stale = false;
    sleepMs(pauseBeforeSendMs(m_settings.Dcb.BaudRate));
    return m_port->write(frame) == frame.size();
}

QByteArray Link::readExact(int n, bool *ok, bool count)
{
    QByteArray got = n > 0 ? m_port->read(n) : QByteArray();
    const bool full = got.size() == n;
    if (!full) {
        m_stale = true;
        detailedLog(QStringLiteral("Error: dwbytes=%1").arg(got.size()));
        if (count)
            addError();
    }
    if (ok)
        *ok = full;
    return got;
}

bool Link::checkCrc(const QByteArray &frame, bool count)
{
    if (!frame.isEmpty() && FastCRC16(frame) == 0)
        return true;
    m_stale = true;
    detailedLog(QStringLiteral("FastCRC16"));
    if (count)
        addError();
    return false;
}

bool Link::checkEcho(const QByteArray &req, const QByteArray &ans, int k, bool rejecting, bool count)
{
    bool same = true;
    for (int i = 0; i < k; ++i) {
        const bool differs = i >= req.size() || i >= ans.size() || req[i] != ans[i];
        if (!differs)
            continue;
        same = false;
        if (rejecting)
            break;
        detailedLog(QStringLiteral("Error: Ошибка заголовка"));
        if (count)
            addError();
    }
    if (same)
        return true;
    m_stale = true;
    if (!rejecting)
        return true;
    detailedLog(QStringLiteral("Error: Ошибка заголовка"));
    if (count)
        addError();
    return false;
}
