/*
 * Simulates a line of WG modules for a master under test, serving Module models over a
 * pseudo-terminal, a real serial device or a loopback TCP socket from one worker thread. run()
 * gathers incoming bytes and cuts them into requests, either by Module::requestLength or by 3.5
 * characters of silence. handle() passes each request to the addressed model, applies any matching
 * test faults (silence, damaged or replaced answers, delays), and send() writes the answer at the
 * line rate. Faults are parsed from text by parseFault and kept with per-fault budgets under a
 * mutex, and counters are atomics that other threads read while the worker runs. A start method
 * refuses while the worker is running; stop() wakes it through a pipe, joins it and closes every
 * descriptor.
 */
#include "sim/SimServer.h"

#include "sim/BreakDecoder.h"
#include "sim/Module.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <atomic>
#include <utility>
#include <vector>

namespace wgsim {

namespace {

using Clock = std::chrono::steady_clock;

// The parameter a fault kind uses when its text gives none: bytes chopped for Short, exception
// code for Exception, garbage length, gap and lateness in milliseconds, and the refusal status.
// Kinds without a parameter get 0.
int defaultParam(Fault::Kind kind)
{
    switch (kind) {
    case Fault::Short: return 1;
    case Fault::Exception: return 4;
    case Fault::Garbage: return 8;
    case Fault::Gap: return 50;
    case Fault::Late: return 800;
    case Fault::Refuse: return 1;
    default: return 0;
    }
}

// Zero or below falls back to the kind's default, so "gap:0" still pauses 50 ms.
int paramOf(const Fault &f) { return f.param > 0 ? f.param : defaultParam(f.kind); }

// Decimal, or hex after a case-insensitive "0x" ("0x1F" gives 31); *out is untouched on failure so
// callers keep their default.
bool parseInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

// Maps a numeric rate to its termios constant; any rate not in the table gives B0, which
// startDevice rejects as unsupported.
speed_t speedCode(quint32 baud)
{
    const std::pair<quint32, speed_t> rates[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},
                                                 {9600, B9600},     {19200, B19200},   {38400, B38400},
                                                 {57600, B57600},   {115200, B115200}, {230400, B230400},
                                                 {460800, B460800}, {921600, B921600}};
    for (const auto &[rate, code] : rates) {
        if (rate == baud)
            return code;
    }
    return B0;
}

// Raw 8-bit line; a device also gets the rate and parity (a pty ignores them).
void setRaw(int fd, const SimOptions &o, bool device)
{
    termios t{};
    // If the attributes cannot be read, the descriptor keeps its current settings.
    if (tcgetattr(fd, &t) != 0)
        return;
    // cfmakeraw turns off echo, canonical mode and character translation; CLOCAL ignores modem
    // control lines and CREAD enables the receiver.
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // A read returns as soon as one byte is there, with no inter-byte timer; run() measures the
    // frame gap itself.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (device) {
        // Parity is cleared first, so 'N' or any letter other than 'E' and 'O' means no parity.
        t.c_cflag &= ~tcflag_t(PARENB | PARODD);
        if (o.parity == 'E' || o.parity == 'O')
            t.c_cflag |= PARENB | (o.parity == 'O' ? PARODD : 0);
        // A baud of 0 keeps the device's current speed.
        if (o.baud) {
            cfsetispeed(&t, speedCode(o.baud));
            cfsetospeed(&t, speedCode(o.baud));
        }
        // Breaks arrive as FF 00 00 in the data (see BreakDecoder).
        t.c_iflag = (t.c_iflag & ~tcflag_t(IGNBRK | BRKINT | ISTRIP | IGNPAR)) | PARMRK;
    }
    tcsetattr(fd, TCSANOW, &t);
}

// Upper-case hex separated by spaces, e.g. bytes 01 03 give "01 03", for the verbose log.
QString hex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

} // namespace

// Grammar is kind[:param][@function[.sub]][#firstN], e.g. "late:0x200@3#2" gives Late for 512 ms
// on function 3, any sub-code, first 2 matching requests. Case is ignored; a failed match, an
// unknown word or a value out of range returns a default Fault with *ok false.
Fault parseFault(const QString &text, bool *ok)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([a-z]+)(?::(0x[0-9a-f]+|\\d+))?(?:@(0x[0-9a-f]+|\\d+)(?:\\.(0x[0-9a-f]+|\\d+))?)?(?:#(\\d+))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QList<QPair<QString, Fault::Kind>> kinds = {
        {QStringLiteral("silence"), Fault::Silence},    {QStringLiteral("short"), Fault::Short},
        {QStringLiteral("badcrc"), Fault::BadCrc},      {QStringLiteral("addr"), Fault::WrongAddress},
        {QStringLiteral("func"), Fault::WrongFunction}, {QStringLiteral("exception"), Fault::Exception},
        {QStringLiteral("garbage"), Fault::Garbage},    {QStringLiteral("gap"), Fault::Gap},
        {QStringLiteral("late"), Fault::Late},          {QStringLiteral("refuse"), Fault::Refuse},
    };
    // Cleared up front so every early return reports failure.
    if (ok)
        *ok = false;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    Fault f;
    bool known = false;
    // The words are distinct, so at most one of them matches the first group.
    for (const auto &[word, kind] : kinds) {
        if (word.compare(m.captured(1), Qt::CaseInsensitive) == 0) {
            f.kind = kind;
            known = true;
        }
    }
    if (!known)
        return {};
    // An absent group keeps its default; a present one must parse and lie in range.
    auto field = [&m](int group, int min, int max, int *out) {
        if (!m.hasCaptured(group))
            return true;
        int v = 0;
        if (!parseInt(m.captured(group), &v) || v < min || v > max)
            return false;
        *out = v;
        return true;
    };
    // Exception and Refuse put their parameter into one answer byte, so it must be 1-255; other
    // kinds take a count or milliseconds up to 600000.
    const bool byteParam = f.kind == Fault::Exception || f.kind == Fault::Refuse;
    // Defaults: function 0 matches any function, sub -1 any sub-code, firstN -1 an unlimited
    // number of requests.
    int param = defaultParam(f.kind), function = 0, sub = -1, firstN = -1;
    if (!field(2, byteParam ? 1 : 0, byteParam ? 255 : 600000, &param) || !field(3, 1, 255, &function)
        || !field(4, 0, 255, &sub) || !field(5, 1, INT_MAX, &firstN))
        return {};
    f.param = param;
    f.function = quint8(function);
    f.subCode = sub;
    f.firstN = firstN;
    if (ok)
        *ok = true;
    return f;
}

// The worker thread owns the line state (descriptors, receive buffer, break decoder); faults and
// recorded requests are shared with callers under their own mutexes, and the counters and flags
// are atomics.
struct SimServer::Impl {
    // Faults from the options go in without the lock because no worker thread exists yet.
    explicit Impl(const SimOptions &o) : options(o), module(o.moduleType, o.address, o.appName)
    {
        setFaultsLocked(o.faults);
    }

    SimOptions options;
    Module module;
    // A request for one of these addresses is answered by that model with no faults applied (see
    // handle).
    std::vector<std::unique_ptr<Module>> others; // further modules on the same line

    std::mutex faultMutex;
    // remaining counts down once per matching request; at 0 the fault stops applying, and -1 never
    // counts down.
    struct ActiveFault {
        Fault fault;
        int remaining; // -1 = unlimited
    };
    QList<ActiveFault> faults;

    std::atomic<quint64> requests{0};
    std::atomic<quint64> breaks{0};
    // Set by stop() before it writes the wake pipe; every wait loop checks it.
    std::atomic<bool> stopping{false};
    std::atomic<bool> lineLost{false};
    QString lostReason; // written before lineLost is set
    std::thread thread;
    // Self-pipe: its read end is polled next to the line, so the byte stop() writes ends any poll
    // at once.
    int wake[2] = {-1, -1};
    int dataFd = -1;   // pty master, serial device or the connected TCP client
    int ptySlave = -1; // held open so the master never sees a hang-up between clients
    int listenFd = -1;
    QString endpoint;
    bool markedBreaks = false; // a serial device reports breaks in its data (PARMRK)
    BreakDecoder breakDecoder;

    // At most this many requests are kept between takeRequests() calls; later ones are still
    // counted but not recorded.
    static constexpr int kRecordLimit = 100000;
    std::mutex recordMutex;
    QList<QByteArray> recorded;

    // The caller holds faultMutex (or is the constructor). Each budget restarts at its firstN, so
    // replacing the list resets all budgets.
    void setFaultsLocked(const QList<Fault> &list)
    {
        faults.clear();
        for (const Fault &f : list)
            faults.append({f, f.firstN});
    }

    // Time one character takes on the line: 10 bits at 9600 baud is about 1.04 ms. With no rate it
    // is 0, and no line timing is simulated.
    std::chrono::nanoseconds charTime() const
    {
        if (!options.baud)
            return std::chrono::nanoseconds(0);
        return std::chrono::nanoseconds(qint64(1'000'000'000) * options.bitsPerChar / options.baud);
    }

    // 3.5 characters of silence end a frame; never below 2 ms (timer granularity, pty batching).
    std::chrono::nanoseconds frameGap() const
    {
        // At 9600 baud with 10-bit characters this is about 3.65 ms; at 115200 it would be about
        // 0.30 ms and is raised to 2 ms; with no rate the floor is 5 ms.
        const auto t = charTime() * 7 / 2;
        return std::max<std::chrono::nanoseconds>(t, std::chrono::milliseconds(options.baud ? 2 : 5));
    }

    // Sleeps until `until` unless stop() is called first; false when stopping.
    bool waitUntil(Clock::time_point until)
    {
        // Long waits poll the wake pipe in whole milliseconds so stop() interrupts them; poll
        // rounds down, so the loop repeats until under 2 ms remain.
        for (;;) {
            if (stopping)
                return false;
            const auto left = until - Clock::now();
            if (left <= std::chrono::nanoseconds(0))
                return true;
            // The last stretch is slept precisely without the pipe; stopping is checked after it.
            if (left < std::chrono::milliseconds(2)) {
                std::this_thread::sleep_until(until);
                return !stopping;
            }
            pollfd p{wake[0], POLLIN, 0};
            ::poll(&p, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        }
    }

    // Creates the wake pipe and starts run() on the worker; the data or listening descriptor must
    // already be in place.
    bool start(QString *error)
    {
        if (pipe2(wake, O_CLOEXEC) != 0) {
            if (error)
                *error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        fcntl(wake[0], F_SETFL, O_NONBLOCK);
        // Reset so a server stopped earlier can be started again.
        stopping = false;
        thread = std::thread([this] { run(); });
        return true;
    }

    void closeAll()
    {
        // Each descriptor is set to -1 after closing, so a second call (stop() and then the
        // destructor) closes nothing twice.
        for (int *fd : {&dataFd, &ptySlave, &listenFd, &wake[0], &wake[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    void log(const char *dir, const QByteArray &b) const
    {
        if (options.verbose)
            std::fprintf(stderr, "%s %s\n", dir, qPrintable(hex(b)));
    }

    // Each pass polls the wake pipe, the data descriptor and the listening socket. While bytes are
    // buffered, the timeout is the rest of the frame gap, so the loop wakes just when silence ends
    // a frame. firstByte marks when the current request began arriving, lastByte the latest byte.
    void run()
    {
        // Line timing sleeps are ~87 us per byte at 115200: the default 50 us timer slack would add up.
        prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
        QByteArray rx;
        Clock::time_point firstByte{}, lastByte{};
        char buf[512];
        while (!stopping) {
            pollfd fds[3];
            int n = 0;
            fds[n++] = {wake[0], POLLIN, 0};
            // The array holds only open descriptors, so each one's slot is recorded, or -1 when
            // absent.
            const int dataIdx = dataFd >= 0 ? n : -1;
            if (dataFd >= 0)
                fds[n++] = {dataFd, POLLIN, 0};
            const int listenIdx = listenFd >= 0 ? n : -1;
            if (listenFd >= 0)
                fds[n++] = {listenFd, POLLIN, 0};
            int timeout = -1;
            if (!rx.isEmpty()) {
                const auto left = lastByte + frameGap() - Clock::now();
                // Rounded up so poll never returns before the gap has passed; a gap already over
                // gives 0, and the frame is closed in this same pass.
                timeout = int(std::max<qint64>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
            }
            const int rc = ::poll(fds, nfds_t(n), timeout);
            if (stopping)
                break;
            // EINTR just repeats the loop; any other poll failure ends the worker.
            if (rc < 0 && errno != EINTR)
                break;
            if (listenIdx >= 0 && (fds[listenIdx].revents & POLLIN))
                acceptClient(rx);
            // Hang-up and error also lead to a read, so the loss shows up in read()'s result.
            if (dataIdx >= 0 && dataFd >= 0 && (fds[dataIdx].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::read(dataFd, buf, sizeof buf);
                QByteArray in(buf, got > 0 ? int(got) : 0);
                // The decoder removes the marked breaks from the data and reports how many it
                // found.
                if (got > 0 && markedBreaks) {
                    int found = 0;
                    in = breakDecoder.feed(in, &found);
                    if (found) { // a break ends whatever frame was on the line
                        breaks += quint64(found);
                        rx.clear();
                    }
                }
                if (!in.isEmpty()) {
                    // The first byte of a new request starts its timing.
                    if (rx.isEmpty())
                        firstByte = Clock::now();
                    lastByte = Clock::now();
                    rx.append(in);
                } else if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                    if (listenFd >= 0) { // the TCP client went away; wait for the next one
                        ::close(dataFd);
                        dataFd = -1;
                        rx.clear();
                    } else if (markedBreaks) {
                        // The serial device itself is gone (unplugged, its peer closed): say so and stop.
                        lostReason = got < 0 ? QString::fromLocal8Bit(strerror(errno)) : QStringLiteral("hang-up");
                        lineLost = true;
                        break;
                    } else {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // pty without a peer
                    }
                }
            }
            // Complete requests by their length; anything else is ended by the line gap.
            while (!rx.isEmpty() && !stopping) {
                // If requestLength gives 8 for 12 buffered bytes, the first 8 are handled and the
                // other 4 wait for more bytes or the gap.
                const int len = Module::requestLength(rx);
                if (len <= 0 || rx.size() < len)
                    break;
                const QByteArray frame = rx.left(len);
                rx.remove(0, len);
                handle(frame, firstByte);
                // The next buffered request is timed from now, after the previous answer, not from
                // when its bytes arrived.
                firstByte = Clock::now();
            }
            // Unknown functions, incomplete requests and noise go out as one frame once the gap
            // passes; the model decides whether it answers.
            if (!rx.isEmpty() && Clock::now() - lastByte >= frameGap()) {
                const QByteArray frame = rx;
                rx.clear();
                handle(frame, firstByte);
            }
        }
    }

    void acceptClient(QByteArray &rx)
    {
        // Nonblocking, like the other data descriptors, because reads and writes rely on EAGAIN.
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // One client at a time: the newest wins, so a master that reconnects is never locked out.
        if (dataFd >= 0)
            ::close(dataFd);
        const int one = 1;
        // Nagle's delay is off, so the small chunks send() writes at line rate leave at once.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        dataFd = fd;
        // Bytes from the previous client must not merge into the new client's first request.
        rx.clear();
    }

    // The faults that apply to this request, consuming their first-N budgets.
    QList<Fault> matchingFaults(const QByteArray &frame)
    {
        // Faults apply only to CRC-valid requests for the main module. The sub-code is byte 2 for
        // function 0x6C and byte 3 for 0x2B, else -1, so a fault with a sub-code never matches
        // other functions. Each matching fault with budget left consumes one, e.g. "silence#2"
        // silences only the first two matching requests.
        QList<Fault> out;
        const quint8 to = quint8(frame[0]);
        if (!crcOk(frame) || to != module.address())
            return out;
        const quint8 function = quint8(frame[1]);
        const int sub = function == 0x6C ? quint8(frame[2]) : function == 0x2B ? quint8(frame[3]) : -1;
        std::lock_guard lock(faultMutex);
        for (ActiveFault &a : faults) {
            if (a.fault.function && a.fault.function != function)
                continue;
            if (a.fault.subCode >= 0 && a.fault.subCode != sub)
                continue;
            if (a.remaining == 0)
                continue;
            if (a.remaining > 0)
                --a.remaining;
            out.append(a.fault);
        }
        return out;
    }

    // Records and counts the request, waits until it would have fully arrived, then picks the
    // answer: another model at that address answers unaltered, Silence drops it, Exception and
    // Refuse replace it, otherwise the main model answers. Faults that alter bytes then apply in
    // list order.
    void handle(const QByteArray &frame, Clock::time_point firstByte)
    {
        ++requests;
        log("<<", frame);
        {
            std::lock_guard lock(recordMutex);
            if (recorded.size() < kRecordLimit)
                recorded.append(frame);
        }
        // On a real line the request is not complete before its bytes have taken their time.
        if (!waitUntil(firstByte + charTime() * frame.size()))
            return;
        const QList<Fault> fs = matchingFaults(frame);
        // Returns a pointer into fs, valid while fs lives; the first fault of a kind wins.
        auto has = [&fs](Fault::Kind k) {
            for (const Fault &f : fs)
                if (f.kind == k)
                    return &f;
            return static_cast<const Fault *>(nullptr);
        };
        // In strict mode the master's pty settings must equal the configured rate and parity, or
        // nothing answers.
        if (options.strictLine && !lineMatches())
            return; // the module hears noise at another rate or parity
        const quint8 address = module.address();
        Module::Reply reply;
        if (Module *other = otherFor(frame)) {
            reply = other->process(frame);
        } else if (has(Fault::Silence)) {
            return;
        } else if (const Fault *f = has(Fault::Exception)) {
            reply.frame = exceptionFrame(address, quint8(frame[1]), quint8(paramOf(*f)));
        } else if (const Fault *f = has(Fault::Refuse); f && (frame[1] == char(0x6C) || frame[1] == char(0x66))) {
            QByteArray a = frame.left(frame[1] == char(0x6C) ? 3 : 2);
            a.append(char(paramOf(*f)));
            reply.frame = withCrc(a);
        } else {
            reply = module.process(frame);
        }
        // An empty answer (another address, bad CRC) ends here, and byte-altering faults are
        // skipped.
        if (reply.frame.isEmpty())
            return;
        // The model's own working time, such as the memory test, passes before any Late delay.
        if (reply.delayMs > 0 && !waitUntil(Clock::now() + std::chrono::milliseconds(reply.delayMs)))
            return;
        QByteArray out = reply.frame;
        int gapMs = 0;
        for (const Fault &f : fs) {
            switch (f.kind) {
            case Fault::Short:
                // Removes param bytes from the end, at most the whole frame.
                out.chop(qMin(int(out.size()), paramOf(f)));
                break;
            case Fault::BadCrc:
                if (out.isEmpty())
                    break;
                // Flips bits of the final byte, which belongs to the CRC, so the frame no longer
                // checks.
                out[out.size() - 1] = char(out[out.size() - 1] ^ 0x5A);
                break;
            case Fault::WrongAddress:
                if (out.size() < 4)
                    break;
                out = out.left(out.size() - 2);
                // CRC stripped, address changed (247 wraps to 1, others add 1, e.g. 10 gives 11),
                // then a fresh CRC, so the master gets a valid frame from the wrong module.
                out[0] = char(quint8(out[0]) == 247 ? 1 : quint8(out[0]) + 1);
                out = withCrc(out);
                break;
            case Fault::WrongFunction:
                if (out.size() < 4)
                    break;
                out = out.left(out.size() - 2);
                // Flips the function's lowest bit, e.g. 0x03 becomes 0x02 and 0x83 becomes 0x82,
                // again with a valid CRC.
                out[1] = char(quint8(out[1]) ^ 0x01);
                out = withCrc(out);
                break;
            case Fault::Garbage: {
                // Replaces the whole answer with param random bytes, 8 by default.
                out.resize(paramOf(f));
                for (char &c : out)
                    c = char(QRandomGenerator::global()->bounded(256));
                break;
            }
            case Fault::Gap:
                // Nothing waits here; send() pauses in the middle of the frame.
                gapMs = paramOf(f);
                break;
            case Fault::Late:
                // Holds the finished answer back for param milliseconds, 800 by default.
                if (!waitUntil(Clock::now() + std::chrono::milliseconds(paramOf(f))))
                    return;
                break;
            default:
                break;
            }
        }
        send(out, gapMs);
    }

    Module *otherFor(const QByteArray &frame)
    {
        // The main module's address wins over another model with the same address.
        if (frame.isEmpty() || quint8(frame[0]) == module.address())
            return nullptr;
        for (const auto &m : others)
            if (m->address() == quint8(frame[0]))
                return m.get();
        return nullptr;
    }

    // The settings the master put on the pty (its termios lives with the slave side).
    bool lineMatches() const
    {
        // True without a pty, without a configured rate, or when the settings cannot be read, so
        // strict mode acts only on a pty.
        if (ptySlave < 0 || !options.baud)
            return true;
        termios t{};
        if (tcgetattr(ptySlave, &t) != 0)
            return true;
        const char parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
        return cfgetospeed(&t) == speedCode(options.baud) && parity == options.parity;
    }

    // Writes at the line rate when a baud rate is set (byte i leaves once the line has carried it,
    // so sleep overshoot batches bytes instead of adding up); `gapMs` pauses in the middle.
    void send(const QByteArray &out, int gapMs)
    {
        log(">>", out);
        // At 9600 baud byte i may leave once i+1 character times have passed since t0; a thread
        // waking at 5 ms writes the four bytes carried by then in one go. With a gap, the first
        // n/2 bytes go, then the pause.
        const auto ct = charTime();
        const int n = int(out.size());
        const int half = gapMs > 0 ? n / 2 : -1;
        auto t0 = Clock::now();
        int i = 0;
        while (i < n && !stopping && dataFd >= 0) {
            // Before the gap, writing stops at the midpoint.
            const int limit = half > i ? half : n;
            int chunk = limit - i;
            if (ct.count() > 0) {
                const int carried = int((Clock::now() - t0) / ct);
                if (carried <= i) {
                    if (!waitUntil(t0 + ct * (i + 1)))
                        return;
                    continue;
                }
                chunk = qMin(chunk, carried - i);
            }
            if (!writeAll(out.constData() + i, chunk))
                return;
            i += chunk;
            if (i == half) {
                if (!waitUntil(Clock::now() + std::chrono::milliseconds(gapMs)))
                    return;
                // t0 is moved back by i characters so the second half is timed from the end of the
                // pause.
                t0 = Clock::now() - ct * i;
            }
        }
    }

    bool writeAll(const char *p, int n)
    {
        // Loops over partial writes. When the buffer is full it waits up to 1 s for room or a
        // stop; a stop, timeout or error returns false and the rest of the answer is dropped.
        while (n > 0) {
            // send() on a socket: a vanished TCP client must not raise SIGPIPE in the host process.
            const ssize_t w = listenFd >= 0 ? ::send(dataFd, p, size_t(n), MSG_NOSIGNAL) : ::write(dataFd, p, size_t(n));
            if (w > 0) {
                p += w;
                n -= int(w);
                continue;
            }
            if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd fds[2] = {{dataFd, POLLOUT, 0}, {wake[0], POLLIN, 0}};
                if (::poll(fds, 2, 1000) <= 0 || stopping)
                    return false; // nobody reads the line: drop the answer
                continue;
            }
            return false;
        }
        return true;
    }
};

SimServer::SimServer(const SimOptions &options) : d(std::make_unique<Impl>(options)) {}

// stop() joins the worker before Impl and its descriptors go away.
SimServer::~SimServer() { stop(); }

bool SimServer::startPty(QString *error)
{
    if (d->thread.joinable()) {
        if (error)
            *error = QStringLiteral("already started");
        return false;
    }
    int master = -1, slave = -1;
    char name[256] = {};
    // The slave's name becomes the endpoint the master under test opens.
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Children of the host process (a peer master under test, say) must not inherit the line.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // Termios of a pty lives with the slave (calls on the master act on it too): raw, no echo.
    setRaw(slave, d->options, false);
    // Nonblocking, so reads and writes report EAGAIN rather than stalling the loop.
    fcntl(master, F_SETFL, O_NONBLOCK);
    d->dataFd = master;
    d->ptySlave = slave;
    d->endpoint = QString::fromLocal8Bit(name);
    if (!d->start(error)) {
        d->closeAll();
        return false;
    }
    return true;
}

bool SimServer::startDevice(const QString &path, QString *error)
{
    if (d->thread.joinable()) {
        if (error)
            *error = QStringLiteral("already started");
        return false;
    }
    // The rate is checked before opening, so a rejected rate leaves nothing open.
    if (d->options.baud && speedCode(d->options.baud) == B0) {
        if (error)
            *error = QStringLiteral("unsupported baud rate for a serial device: %1").arg(d->options.baud);
        return false;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK lets open
    // return without waiting on modem lines and makes reads report EAGAIN.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // A regular file or a non-tty device would "answer" nobody and look like a module that is silent.
    if (!::isatty(fd)) {
        if (error)
            *error = QStringLiteral("%1: not a terminal device").arg(path);
        ::close(fd);
        return false;
    }
    setRaw(fd, d->options, true);
    // Enables break decoding and makes a hang-up end the worker with lineLost instead of waiting.
    d->markedBreaks = true;
    d->dataFd = fd;
    d->endpoint = path;
    if (!d->start(error)) {
        d->closeAll();
        return false;
    }
    return true;
}

bool SimServer::startTcp(quint16 port, QString *error)
{
    if (d->thread.joinable()) {
        if (error)
            *error = QStringLiteral("already started");
        return false;
    }
    // Reports the errno of the call that failed and closes whatever was opened.
    auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        d->closeAll();
        return false;
    };
    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d->listenFd < 0)
        return fail("socket");
    const int one = 1;
    // Lets a restarted server bind a port still held in TIME_WAIT.
    setsockopt(d->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // a test peer: never reachable from the network
    if (::bind(d->listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
        return fail("bind");
    if (::listen(d->listenFd, 4) != 0)
        return fail("listen");
    socklen_t len = sizeof a;
    // Reads back the bound port, so port 0 (a free port picked by the system) still yields the
    // real endpoint.
    getsockname(d->listenFd, reinterpret_cast<sockaddr *>(&a), &len);
    d->endpoint = QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(a.sin_port));
    if (!d->start(error)) {
        d->closeAll();
        return false;
    }
    return true;
}

QString SimServer::endpoint() const { return d->endpoint; }

void SimServer::stop()
{
    if (d->thread.joinable()) {
        // The flag is set before the wake byte, so the woken worker sees it; without a running
        // worker, stop() only closes descriptors.
        d->stopping = true;
        const char c = 0;
        [[maybe_unused]] const ssize_t w = ::write(d->wake[1], &c, 1);
        d->thread.join();
    }
    d->closeAll();
}

Module &SimServer::module() { return d->module; }

Module &SimServer::addModule(ModuleType moduleType, quint8 address, const QString &appName)
{
    // Each model lives in its own allocation, so the returned reference stays valid as the vector
    // grows.
    d->others.push_back(std::make_unique<Module>(moduleType, address, appName));
    return *d->others.back();
}

void SimServer::setFaults(const QList<Fault> &faults)
{
    std::lock_guard lock(d->faultMutex);
    // Takes effect from the next request, with all budgets reset.
    d->setFaultsLocked(faults);
}

bool SimServer::lineLost(QString *reason) const
{
    if (!d->lineLost)
        return false;
    if (reason)
        *reason = d->lostReason;
    return true;
}

quint64 SimServer::requestsSeen() const { return d->requests; }

QList<QByteArray> SimServer::takeRequests()
{
    std::lock_guard lock(d->recordMutex);
    // Leaves the list empty, making room for another 100000 requests.
    return std::exchange(d->recorded, {});
}
quint64 SimServer::breaksSeen() const { return d->breaks; }

} // namespace wgsim
