/*
 * Runs the retry loops behind register and firmware transfers. retry repeats one attempt up to the
 * link's read or write attempt count. transferChunks moves a length in chunks that shrink after
 * failures and get all their attempts back after each success. BusyScope ties the link's busy flag
 * to a scope. Both loops read the limit from the link again on each pass and stop once the link is
 * cancelled.
 */
#include "exchange/Transaction.h"

#include "exchange/Link.h"

AnswerShape AnswerShape::inTwoReads(int head, int rest)
{
    const int total = head + rest;
    // Example: head 6, rest 250 gives total 256; after the first 6 bytes more asks for 250, and at
    // 256 or more it returns 0, never a negative count.
    return {head, [total](const QByteArray &soFar) { return int(std::max<qsizetype>(0, total - soFar.size())); }};
}

bool retry(Link &link, AttemptLimit limit, BreakCheck breakCheck, const std::function<bool()> &attempt)
{
    auto allowed = [&] { return limit == AttemptLimit::Read ? link.tryCntRead() : link.tryCntWrite(); };
    for (int made = 0; made < allowed() && !link.cancelled();) {
        // A held break loops without counting an attempt, so the loop spins until the break clears
        // or the link is cancelled.
        if (breakCheck == BreakCheck::WaitOut && link.breakHeld())
            continue;
        ++made;
        if (attempt())
            return true;
    }
    return false;
}

std::size_t transferChunks(Link &link, AttemptLimit limit, std::size_t length, int chunkLimit,
                           const std::function<void()> &beforeAttempt,
                           const std::function<bool(std::size_t offset, int n)> &chunk)
{
    auto allowed = [&] { return limit == AttemptLimit::Read ? link.tryCntRead() : link.tryCntWrite(); };
    std::size_t offset = 0;
    int failed = 0;
    while (failed < allowed() && offset < length && !link.cancelled()) {
        if (link.breakHeld())
            continue;
        beforeAttempt();
        const int n = chunkSize(chunkLimit, length - offset, failed);
        if (!chunk(offset, n)) {
            ++failed;
            continue;
        }
        link.addGood();
        offset += std::size_t(n);
        failed = 0;
    }
    return offset;
}

BusyScope::BusyScope(Link &link) : m_link(link) { m_link.setBusy(true); }
BusyScope::~BusyScope() { m_link.setBusy(false); }
