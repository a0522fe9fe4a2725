#pragma once
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>

class Link;

// What one transaction expects of its answer and how a failed check is reported.
// Link::transact runs the attempt; these say what it checks, in which order, and what it writes.

// How the answer's first bytes are compared with CheckPolicy::expected.
enum class HeaderCheck {
    None,
    Rejecting,    // a difference fails the attempt (one line, one error)
    LoggedOnly,   // each differing byte writes a line and counts an error; the attempt stands
};

// When the header is compared: as soon as the first read is in (before the rest is read and
// before the CRC), or after the CRC.
enum class HeaderAt { AfterCrc, AfterFirstRead };

// Whether failed checks add to the error counter (service commands, the clock and the
// serial-number write keep no counts; identification counts once per pass itself).
enum class Counting { Counted, Uncounted };

// Which detailed-log lines failed checks write.
enum class Diagnostics {
    PerCheck,   // one line per failed check: "Error: dwbytes=<n>", "FastCRC16", "Error: Ошибка заголовка"
    Quiet,      // none
    OneLine,    // one line and one error per failed attempt: "Error: dwbytes=<n> Запрос:<req> Ответ: <ans>"
};

struct CheckPolicy {
    HeaderCheck header = HeaderCheck::None;
    QByteArray expected{};   // what the answer must start with (an echo: the request's first bytes)
    HeaderAt headerAt = HeaderAt::AfterCrc;
    Counting counting = Counting::Counted;
    Diagnostics diagnostics = Diagnostics::PerCheck;
    QString prefix{};              // put before every line ("Запись. ")
    bool headerLine = true;        // PerCheck: a failed header check writes its line
    bool requestInCountLine = false;   // the first read's count line names the request
    bool answerLine = false;       // a complete first read writes "<prefix>OK: dwbytes=<n> Запрос:<req>\r Ответ:<ans>"
    bool pauseBeforeRead = false;  // the pause before sending is made again before reading
};

// How long the answer is: `first` bytes are read at once; `more`, given what arrived so far,
// says how many are still to come (0: complete; negative: the answer is refused as it stands,
// without a count or a line). Without `more` the answer is `first` bytes long.
struct AnswerShape {
    int first = 0;
    std::function<int(const QByteArray &soFar)> more{};

    static AnswerShape fixed(int n) { return {n, {}}; }
    // `head` bytes, then `rest` more.
    static AnswerShape inTwoReads(int head, int rest);
};

// The answer wait of one call; the port's own (ReadTotalTimeoutConstant) unless given.
struct AnswerWait {
    std::optional<quint32> ms{};
    static AnswerWait port() { return {}; }
    static AnswerWait of(quint32 ms) { return {ms}; }
};

struct Answer {
    bool ok = false;
    QByteArray bytes{};   // everything read, also when a check failed
};

// Attempt limits of the register and firmware loops, read from the application's settings at
// each check.
enum class AttemptLimit { Read, Write };
// Whether an asserted line break is waited out before each attempt (not made, not counted).
enum class BreakCheck { WaitOut, None };

// Runs `attempt` until it succeeds or the limit is used up; false when it never succeeded.
bool retry(Link &link, AttemptLimit limit, BreakCheck breakCheck, const std::function<bool()> &attempt);

// The size of a chunk: the smaller of the limit and what remains, halved by each failed attempt
// on this chunk, never below one.
inline int chunkSize(int limit, std::size_t remaining, int failedAttempts)
{
    const int n = int(std::min<std::size_t>(std::size_t(std::max(limit, 0)), remaining));
    if (n == 0)
        return 0;
    return std::max(1, failedAttempts >= 31 ? 0 : n >> failedAttempts);
}

// Moves `length` items in chunks of at most `limit`. `beforeAttempt` runs before each attempt
// (progress); `chunk(offset, n)` makes one attempt. A chunk that succeeds counts one good
// transaction and gives the next chunk all its attempts again. Returns the items moved: less
// than `length` when a chunk used up its attempts.
std::size_t transferChunks(Link &link, AttemptLimit limit, std::size_t length, int chunkLimit,
                           const std::function<void()> &beforeAttempt,
                           const std::function<bool(std::size_t offset, int n)> &chunk);

// Sets the busy flag for a scope, also while an exception passes.
class BusyScope {
public:
    explicit BusyScope(Link &link);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    Link &m_link;
};
