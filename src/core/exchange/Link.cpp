/*
 * Runs one request/answer exchange over a Transport and keeps the good and error counts, progress
 * and busy flag, which are reported through the change hook. transact appends the CRC, purges,
 * pauses and writes, then reads the answer as the AnswerShape asks. A private Attempt object
 * applies the CheckPolicy's checks to that answer. Any failed check sets m_stale, so the next
 * transact purges received bytes before it sends. FWriteBreak is a timer-driven cycle: while break
 * mode is on, the break is asserted after more than 2000 ms clear and released after more than 400
 * ms held.
 */
#include "exchange/Link.h"

#include "exchange/Frame.h"
#include "service/Crc.h"
#include "service/Hex.h"
#include "service/Log.h"
#include "service/WgError.h"

// The text is built by the caller either way, which is why transact and Attempt test
// LogHub::detailed() before building long hex dumps.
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
    // The settings are kept even when the port is missing, closed or refuses them, so m_settings
    // follows p whatever this returns.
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
    // An error also marks the link stale, so the next transact purges whatever is left of this
    // answer.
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

// No change, no republication: the status poll resets progress and busy on every pass.
void Link::setProgress(double p)
{
    if (p == m_progress)
        return;
    m_progress = p;
    changed();
}

void Link::setBusy(bool b)
{
    if (b == m_busy)
        return;
    m_busy = b;
    changed();
}

void Link::resetBreakTimer()
{
    // Starting the tick at the loop start means the first break is asserted only after more than
    // 2000 ms.
    m_breakTick = m_clock.tickMs();
    m_breakAsserted = false;
}

bool Link::FWriteBreak()
{
    const quint32 now = m_clock.tickMs();
    // Example: tick 0xFFFFFFF0 and now 5 give since = 21.
    const quint32 since = now - m_breakTick; // unsigned: right across the tick wrap
    // The release branch does not look at breakMode, so switching break mode off while a break is
    // held still clears it after 400 ms.
    if (m_breakAsserted) {
        if (since > 400) {
            if (!m_port->setBreak(false))
                raiseError(QStringLiteral("Не удалось снять состояние BREAK на линии"), QStringLiteral("TReadThread.FWriteBreak"));
            m_breakAsserted = false;
            m_breakTick = now;
        }
    } else if (breakMode()) {
        if (since > 2000) {
            if (!m_port->setBreak(true))
                raiseError(QStringLiteral("Не удалось установить состояние BREAK на линии"), QStringLiteral("TReadThread.FWriteBreak"));
            m_breakAsserted = true;
            // Restarting the tick makes the 400 ms hold count from the moment of assertion.
            m_breakTick = now;
        }
    }
    return m_breakAsserted;
}

namespace {
const QString kHeaderFault = QStringLiteral("Error: Ошибка заголовка");
const QString kCrcFault = QStringLiteral("FastCRC16");
QString countFault(qsizetype got) { return QStringLiteral("Error: dwbytes=%1").arg(got); }
} // namespace

// One attempt's checks with the policy's counting and lines.
class Link::Attempt {
public:
    // Holds references only; the policy and the frame are locals of transact and outlive the
    // Attempt.
    Attempt(Link &link, const CheckPolicy &policy, const QByteArray &frame)
        : m_link(link), m_policy(policy), m_frame(frame)
    {
    }

    // A failed check: the answer's rest may still arrive, so the next request purges first.
    void fail(const QString &line)
    {
        // The stale flag and m_failed are set under every diagnostics mode. Under OneLine the
        // logging and counting wait for summarise. Otherwise a Counted policy calls addError once
        // per failed check.
        m_link.m_stale = true;
        m_failed = true;
        if (m_policy.diagnostics == Diagnostics::OneLine)
            return;
        if (m_policy.diagnostics == Diagnostics::PerCheck && !line.isEmpty())
            detailedLog(m_policy.prefix + line);
        if (m_policy.counting == Counting::Counted)
            m_link.addError();
    }

    // Example: with wanted 8 and 3 bytes read, the line is "Error: dwbytes=3". The request dump is
    // added only for the first read.
    bool countOk(const QByteArray &got, int wanted, bool firstRead)
    {
        if (got.size() == wanted)
            return true;
        QString line = countFault(got.size());
        if (firstRead && m_policy.requestInCountLine && LogHub::detailed())
            line += QStringLiteral(" Запрос:") + BinToStr(m_frame);
        fail(line);
        return false;
    }

    bool headerOk(const QByteArray &ans)
    {
        const QByteArray &want = m_policy.expected;
        switch (m_policy.header) {
        case HeaderCheck::None:
            return true;
        case HeaderCheck::Rejecting:
            if (ans.startsWith(want))
                return true;
            fail(m_policy.headerLine ? kHeaderFault : QString());
            return false;
        case HeaderCheck::LoggedOnly:
            // Each missing or differing byte calls fail, so one answer can log and count several
            // errors. Clearing m_failed afterwards keeps summarise silent and lets the attempt
            // pass, but m_stale stays set.
            for (qsizetype i = 0; i < want.size(); ++i)
                if (i >= ans.size() || ans[i] != want[i])
                    fail(m_policy.headerLine ? kHeaderFault : QString());
            m_failed = false;   // differences are reported, the attempt stands
            return true;
        }
        return true;
    }

    bool crcOk(const QByteArray &ans)
    {
        // The CRC runs over the whole answer including its trailing CRC bytes; only a zero result
        // passes.
        if (FastCRC16(ans) == 0)
            return true;
        fail(kCrcFault);
        return false;
    }

    // The one line and the one error of a failed attempt under Diagnostics::OneLine.
    void summarise(const QByteArray &ans)
    {
        // Under OneLine a failed attempt gives exactly one line, with both dumps, and at most one
        // counted error.
        if (!m_failed || m_policy.diagnostics != Diagnostics::OneLine)
            return;
        if (LogHub::detailed())
            detailedLog(QStringLiteral("Error: dwbytes=%1 Запрос:%2 Ответ: %3")
                            .arg(ans.size())
                            .arg(BinToStr(m_frame), BinToStr(ans)));
        if (m_policy.counting == Counting::Counted)
            m_link.addError();
    }

private:
    Link &m_link;
    const CheckPolicy &m_policy;
    const QByteArray &m_frame;
    bool m_failed = false;
};

QByteArray Link::readAnswerStart(int count, std::optional<quint32> waitMs)
{
    // Example with a start wait set and count 8: read(1, start wait), then read(7, waitMs). An
    // empty first read is returned at once, so countOk fails with dwbytes=0.
    if (!m_answerStartWaitMs)
        return m_port->read(count, waitMs);
    QByteArray got = m_port->read(1, *m_answerStartWaitMs);
    if (got.isEmpty() || count == 1)
        return got;
    return got + m_port->read(count - 1, waitMs);
}

Answer Link::transact(const QByteArray &request, const AnswerShape &shape, const CheckPolicy &policy, AnswerWait wait)
{
    Answer answer;
    // Returns an Answer with no bytes, before any purge or write.
    if (cancelled())
        return answer;
    const QByteArray frame = withCrc(request);
    if (m_settings.PurgeComWrite)
        m_port->purge(Transport::Buffer::Sent);
    // Also after a failed check: the rest of a rejected or late answer would shift every later one.
    if (m_settings.PurgeComRead || m_stale)
        m_port->purge(Transport::Buffer::Received);
    // Cleared here, so only a failure in this attempt can set it again.
    m_stale = false;
    // Example: 9600 baud gives 28000/9600 = 2 ms, which is raised to the 10 ms floor; 1200 baud
    // gives 23 ms.
    const int pause = pauseBeforeSendMs(m_settings.Dcb.BaudRate);
    sleepMs(pause);
    // A failed write is not checked on its own: it shows as a missing answer.
    m_port->write(frame);
    if (policy.pauseBeforeRead)
        sleepMs(pause);

    Attempt attempt(*this, policy, frame);
    QByteArray &ans = answer.bytes;
    // A shape with first 0 skips the read, and countOk then passes because 0 == 0.
    ans = shape.first > 0 ? readAnswerStart(shape.first, wait.ms) : QByteArray();
    bool ok = attempt.countOk(ans, shape.first, true);
    if (ok && policy.answerLine && LogHub::detailed())
        detailedLog(policy.prefix + QStringLiteral("OK: dwbytes=%1 Запрос:").arg(ans.size()) + BinToStr(frame)
                    + QStringLiteral("\r Ответ:") + BinToStr(ans));
    if (ok && policy.headerAt == HeaderAt::AfterFirstRead)
        ok = attempt.headerOk(ans);
    while (ok && shape.more) {
        const int more = shape.more(ans);
        if (more == 0)
            break;
        // A negative answer from the shape fails the transaction without going through Attempt, so
        // it is neither logged nor counted; only the stale flag records it.
        if (more < 0) {
            m_stale = true;
            ok = false;
            break;
        }
        const QByteArray got = m_port->read(more, wait.ms);
        ans += got;
        // Each further read is checked against its own requested count, without the request dump.
        ok = attempt.countOk(got, more, false);
    }
    // The CRC is checked only when every read got its full count, and it covers the whole
    // assembled answer.
    ok = ok && attempt.crcOk(ans);
    if (ok && policy.headerAt == HeaderAt::AfterCrc)
        ok = attempt.headerOk(ans);
    attempt.summarise(ans);
    answer.ok = ok;
    return answer;
}
