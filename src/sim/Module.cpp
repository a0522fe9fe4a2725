/*
 * Simulates a Modbus RTU module in process. process() takes one request frame, drops it on a bad
 * CRC or a foreign address, checks its length against requestLength, then dispatches by function
 * code to a handler in Impl, which builds either a CRC-terminated answer or an exception frame.
 * Status registers are not stored: they are computed on every read from a millisecond time source
 * (square-wave inputs, edge counters, triangle analogues, a clock offset), with written outputs,
 * counter offsets and pinned values layered on top. Configuration registers and sparse paged
 * program memory are stored. Impl's state sits behind one mutex, taken by process() and by the
 * public methods that touch that state.
 */
#include "sim/Module.h"

#include "service/Cp1251.h"
#include "service/Crc.h"
#include "service/ModuleTypes.h"

#include <QElapsedTimer>
#include <QMap>

#include <array>
#include <mutex>

namespace wgsim {

// A frame must hold at least the address, the function and two CRC bytes. The CRC run over the
// whole frame, including its own CRC, must then come to 0.
bool crcOk(QByteArrayView frame)
{
    return frame.size() >= 4 && FastCRC16(frame) == 0;
}

// Sets the high bit of the function code. For example, an illegal address on function 0x03 answers
// address, 0x83, 0x02 and the CRC.
QByteArray exceptionFrame(quint8 address, quint8 function, quint8 code)
{
    QByteArray f;
    f.append(char(address));
    f.append(char(function | 0x80));
    f.append(char(code));
    return withCrc(f);
}

namespace {

enum ExceptionCode : quint8 { IllegalFunction = 1, IllegalAddress = 2, IllegalValue = 3, DeviceFailure = 4 };

// Register counts a single read or write may cover; a larger count, or a count of 0, gets
// IllegalValue.
constexpr int kMaxReadRegs = 125;
constexpr int kMaxWriteRegs = 123;
constexpr int kMaxProgramBytes = 246; // keeps a Read Program answer within 256 bytes
constexpr int kPageSize = 4096;
constexpr int kMaxPages = 16384; // 64 MiB of written program memory
constexpr int kDefaultMemoryTestMs = 2500;
constexpr qint64 kUptimeAtStartMs = 3'723'450;

quint8 u8(QByteArrayView b, int i) { return quint8(b[i]); }
// Register values travel big-endian, while the program-memory addresses read with le32 are
// little-endian.
quint16 be16(QByteArrayView b, int i) { return quint16(u8(b, i) << 8 | u8(b, i + 1)); }
quint32 le32(QByteArrayView b, int i)
{
    return quint32(u8(b, i)) | quint32(u8(b, i + 1)) << 8 | quint32(u8(b, i + 2)) << 16 | quint32(u8(b, i + 3)) << 24;
}
void putBe16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

// True only when the whole range first..first+count-1 lies inside the configuration block. For
// example, first 0xC000 with count 2 ends at 0xC001.
bool inConfig(int first, int count) { return first >= kConfigFirst && first + count - 1 <= kConfigLast; }

// Square wave of `hz` starting low at t = 0: level and rising edges so far.
bool inputLevel(qint64 ms, int hz) { return ((ms * hz * 2) / 1000) % 2 == 1; }
// Rounds to the nearest whole edge, which places the first rising edge half a period in. At 1 Hz,
// 499 ms gives 0 edges and 500 ms gives 1, which is exactly where inputLevel first reads high.
quint32 risingEdges(qint64 ms, int hz) { return quint32((ms * hz + 500) / 1000); }

// Triangle between lo and hi with the given period.
int triangle(qint64 ms, qint64 periodMs, int lo, int hi)
{
    // periodMs must be at least 2, or half would be 0. Example with period 20000, lo 6400 and hi
    // 32000: at p = 5000, up = 5000 and half = 10000, so the value is 6400 + 25600 * 5000 / 10000
    // = 19200. The value peaks at hi when p = half.
    const qint64 p = ms % periodMs;
    const qint64 half = periodMs / 2;
    const qint64 up = p < half ? p : periodMs - p;
    return lo + int((hi - lo) * up / half);
}

// Where each module type keeps its live values in the status block.
struct Layout {
    int inputs = 0;          // discrete inputs, input k runs at (k % 8 + 1) Hz
    int inputReg = -1;       // first register of the input bits (16 per register)
    int counters = 0;        // counted inputs
    int counterReg = -1;
    bool counters32 = false; // low word, then high word
    int freqReg = -1;        // frequencies in Hz, one register per input
    int analogues = 0;
    int analogueReg = -1;
    int outputReg = -1;      // follows writes
    quint16 outputMask = 0;
    int temperatureReg = -1;
    bool clock = false;      // R8-R11
};

// Takes the index from index(type). Any other index keeps the defaults, so status() then fills
// only R0, R1 and pinned registers.
Layout layoutOf(int type)
{
    Layout l;
    switch (type) {
    case 0: // WG-01
        // Eight 32-bit counters fill R6..R21, two registers each, which is why the frequencies
        // start at R22.
        l.inputs = 8; l.inputReg = 2; l.counters = 8; l.counterReg = 6; l.counters32 = true; l.freqReg = 22;
        break;
    case 1: // WG-03
        l.outputReg = 2; l.outputMask = 0x00FF;
        break;
    case 2: // WG-05
        l.analogues = 8; l.analogueReg = 2;
        break;
    case 3: case 4: case 5: // WG-41, WG-42, WG-43: DI1-DI2 in R3, their counters in R4, R5
        l.inputs = 2; l.inputReg = 3; l.counters = 2; l.counterReg = 4; l.temperatureReg = 2; l.clock = true;
        break;
    case 6: // WG-46: the common head and the clock
        l.clock = true;
        break;
    case 7: case 8: // PV-X
        // The 24 inputs take R2 and R3 at 16 bits per register, the outputs R4, the analogues
        // R24..R31, and the twelve 32-bit counters R32..R55.
        l.inputs = 24; l.inputReg = 2; l.counters = 12; l.counterReg = 32; l.counters32 = true;
        l.analogues = 8; l.analogueReg = 24; l.outputReg = 4; l.outputMask = 0x000F; l.clock = true;
        break;
    default:
        break;
    }
    return l;
}

// A read or write that ends below this count goes to the computed status block; anything else must
// fall wholly in the configuration block.
int statusCount(ModuleType type) { return ModuleInfo(type).statusRegisters; }

} // namespace

// Every member function assumes the caller already holds mutex; none of them locks it.
struct Module::Impl {
    mutable std::mutex mutex;
    ModuleType type = ModuleType::WG43;
    quint8 address = 247;
    QString appName;
    Layout layout;
    // Empty unless setTimeSource installs one. Every value derived from time goes through nowMs,
    // so an injected source makes the output repeatable.
    std::function<qint64()> now;
    QElapsedTimer elapsed;

    bool running = true;
    bool appPresent = true;
    bool programming = false;
    bool programDataWritten = false; // during this programming session
    // A module shows its serial in the product code once one was written ("WG-43 (s/n: 00012345)");
    // the factory number is not shown.
    bool serialShown = false;
    // restart() replaces this with 0x0002; nothing in this file ever sets it back to power-on.
    quint16 resetCauses = 0x0001;    // power-on
    quint16 outputs = 0;
    // A counter reads as the edge count minus this zero point. A write therefore moves the zero
    // point instead of storing the value, and the counter goes on counting from what was written.
    std::array<quint32, 16> counterZero{}; // edge count at which each counter read 0
    // Values set through setReg. They override the computed value on every read until that
    // register is written over the bus or unpinStatus clears them all.
    QMap<quint16, quint16> pinned;
    QVector<quint16> config = QVector<quint16>(kConfigLast - kConfigFirst + 1, 0);
    // Keyed by page number, address / 4096. A page that was never written reads as all 0xFF.
    QMap<quint32, QByteArray> pages;
    QDateTime clockBase; // clock value at clockBaseMs
    qint64 clockBaseMs = 0;
    // Returned as the second field of the Reply to service subcode 8; every other answer carries 0
    // there.
    int memoryTestMs = kDefaultMemoryTestMs;
    quint8 memoryFaults = 0;

    // Without an injected source the module has been up for a while, so even the first poll
    // shows counted pulses and a mix of input states.
    qint64 nowMs() const { return now ? now() : kUptimeAtStartMs + elapsed.elapsed(); }

    // Set through setDeviceId. Only a null QString falls through to the built-in texts below.
    std::array<QString, 7> idOverride;

    QString objectText(int id) const
    {
        if (id >= 0 && id < 7 && !idOverride[std::size_t(id)].isNull())
            return idOverride[std::size_t(id)];
        const TModuleInfo &info = ModuleInfo(type);
        switch (id) {
        case 0: return QStringLiteral("Velmar");
        case 1:
            // Once serialShown is set, the product code carries the eight serial bytes read from
            // program memory.
            if (serialShown)
                return QStringLiteral("%1 (s/n: %2)").arg(info.selectorText, cp1251::decode(programBytes(kSerialAddress, 8)));
            return info.selectorText;
        case 2: return QStringLiteral("2.14");
        case 3: return QStringLiteral("wgsim.local");
        case 4: return info.selectorText + QStringLiteral(" (wgsim)");
        case 5: return info.selectorText;
        // Reports the application name only while an application is present and the name is
        // non-empty.
        case 6: return appPresent && !appName.isEmpty() ? appName : QStringLiteral("none");
        default: return {};
        }
    }

    quint32 counterValue(int k, qint64 ms) const
    {
        // Unsigned arithmetic wraps modulo 2^32, so a zero point above the current edge count
        // still reads back as the value that was written.
        return risingEdges(ms, k % 8 + 1) - counterZero[std::size_t(k)];
    }

    QDateTime clockAt(qint64 ms) const { return clockBase.addMSecs(ms - clockBaseMs); }

    QVector<quint16> status(qint64 ms) const
    {
        // put drops any index outside the block, so a layout register beyond a type's status count
        // is left out silently.
        QVector<quint16> r(statusCount(type), 0);
        auto put = [&r](int i, quint16 v) {
            if (i >= 0 && i < r.size())
                r[i] = v;
        };
        if (r.isEmpty())
            return r;
        // R0 holds bit 0 for running and bit 4 for an application being present.
        put(0, quint16((running ? 0x0001 : 0) | (appPresent ? 0x0010 : 0)));
        // The memory faults go into R1 in a different form for each family: WG-4x carries the
        // 5-bit chip mask in bits 8..12, PV-X only chips 0 and 3 in bits 8 and 11, and WG-01 a
        // single bit 4 for any fault.
        quint16 r1 = resetCauses;
        if (isWg4x(type))
            r1 |= quint16((memoryFaults & 0x1F) << 8);
        else if (isPvx(type))
            r1 |= quint16(((memoryFaults & 0x01) ? 0x0100 : 0) | ((memoryFaults & 0x08) ? 0x0800 : 0));
        else if (type == ModuleType::WG01 && memoryFaults)
            r1 |= 0x0010;
        put(1, r1);
        const Layout &l = layout;
        // Input k runs at k % 8 + 1 Hz and sits in bit k % 16 of register inputReg + k / 16. For
        // example, PV-X input 17 runs at 2 Hz and is bit 1 of R3.
        for (int k = 0; k < l.inputs; ++k) {
            if (inputLevel(ms, k % 8 + 1))
                r[l.inputReg + k / 16] |= quint16(1u << (k % 16));
        }
        for (int k = 0; k < l.counters; ++k) {
            const quint32 v = counterValue(k, ms);
            // Low word first: WG-01 counter 1 sits in R8 (low) and R9 (high).
            if (l.counters32) {
                put(l.counterReg + 2 * k, quint16(v & 0xFFFF));
                put(l.counterReg + 2 * k + 1, quint16(v >> 16));
            } else {
                put(l.counterReg + k, quint16(v & 0xFFFF));
            }
        }
        if (l.freqReg >= 0) {
            for (int k = 0; k < l.inputs; ++k)
                put(l.freqReg + k, quint16(k % 8 + 1));
        }
        // 4..20 mA on the first seven channels; the last one is an open input reading 0.
        for (int k = 0; k + 1 < l.analogues; ++k)
            put(l.analogueReg + k, quint16(triangle(ms + 1700 * k, 20000 + 4000 * k, 6400, 32000)));
        if (l.outputReg >= 0)
            put(l.outputReg, outputs);
        if (l.temperatureReg >= 0)
            put(l.temperatureReg, quint16(triangle(ms, 120000, 200, 250)));
        // R8 holds seconds<<8 | hundredths, R9 hour<<8 | minute, R10 day<<8 | weekday (1 to 7,
        // Monday first), and R11 (year-2000)<<8 | month. For example, 12:34:56.780 gives R8 =
        // 0x384E and R9 = 0x0C22.
        if (l.clock) {
            const QDateTime t = clockAt(ms);
            const QDate d = t.date();
            const QTime tm = t.time();
            put(8, quint16((tm.second() << 8) | (tm.msec() / 10)));
            put(9, quint16((tm.hour() << 8) | tm.minute()));
            put(10, quint16((d.day() << 8) | d.dayOfWeek()));
            put(11, quint16(((d.year() - 2000) << 8) | d.month()));
        }
        // Applied last, so a pinned value overrides whatever was computed for that register.
        for (auto it = pinned.cbegin(); it != pinned.cend(); ++it)
            put(it.key(), it.value());
        return r;
    }

    // Which status registers a write may change: the output mask and the counters.
    bool statusWritable(int reg) const
    {
        const Layout &l = layout;
        if (reg == l.outputReg)
            return true;
        // WG-01 spans 8 * 2 = 16 counter registers, R6..R21; the WG-4x types span only R4 and R5.
        const int counterRegs = l.counters * (l.counters32 ? 2 : 1);
        return l.counterReg >= 0 && reg >= l.counterReg && reg < l.counterReg + counterRegs;
    }

    void writeStatus(int reg, quint16 v, qint64 ms)
    {
        const Layout &l = layout;
        // Only the type's output bits are kept: on WG-03 a write of 0x1234 stores 0x0034. The
        // write also drops any pinned value for that register.
        if (reg == l.outputReg) {
            outputs = v & l.outputMask;
            pinned.remove(quint16(reg));
            return;
        }
        // The caller has already checked the register with statusWritable, so it lies in the
        // counter span. For a 32-bit counter, one written word replaces its half of the live value
        // and keeps the other half as it reads now.
        const int idx = reg - l.counterReg;
        const int k = l.counters32 ? idx / 2 : idx;
        quint32 value = counterValue(k, ms);
        if (!l.counters32)
            value = v;
        else if (idx % 2 == 0)
            value = (value & 0xFFFF0000u) | v;
        else
            value = (value & 0x0000FFFFu) | (quint32(v) << 16);
        // Moves the zero point so the counter reads `value` at this moment and keeps counting from
        // there.
        counterZero[std::size_t(k)] = risingEdges(ms, k % 8 + 1) - value;
        pinned.remove(quint16(reg));
    }

    quint8 peek(quint32 a) const
    {
        auto it = pages.constFind(a / kPageSize);
        return it == pages.cend() ? quint8(0xFF) : quint8(it.value()[int(a % kPageSize)]);
    }
    QByteArray programBytes(quint32 a, int count) const
    {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out.append(char(peek(a + quint32(i))));
        return out;
    }
    void poke(quint32 a, quint8 v)
    {
        auto it = pages.find(a / kPageSize);
        if (it == pages.end())
            it = pages.insert(a / kPageSize, QByteArray(kPageSize, char(0xFF)));
        it.value()[int(a % kPageSize)] = char(v);
    }
    // The whole 32-bit space, stored sparsely (flash images often sit high, e.g. 0x08000000),
    // within a memory budget so a runaway master cannot exhaust the host.
    bool programRange(quint32 a, int count) const
    {
        // Refuses any range that runs past the 32-bit space; for example, 0xFFFFFFF0 with count 32
        // fails.
        if (quint64(a) + quint64(count) > 0x100000000ull)
            return false;
        const quint32 last = a + quint32(count - 1);
        // Callers limit count to 246, below the page size, so a range touches at most two pages
        // and checking its first and last page is enough.
        const int newPages = int(!pages.contains(a / kPageSize)) + int(last / kPageSize != a / kPageSize && !pages.contains(last / kPageSize));
        return pages.size() + newPages <= kMaxPages;
    }
    static bool serialArea(quint32 a) { return a >= kSerialAddress && a < kSerialAddress + kSerialAreaSize; }

    // Leaves programming and runs again only if an application is present; the reset cause becomes
    // software.
    void restart()
    {
        programming = false;
        running = appPresent;
        resetCauses = 0x0002; // software
    }

    QByteArray ex(quint8 function, quint8 code) const { return exceptionFrame(address, function, code); }

    QByteArray readRegisters(QByteArrayView q, qint64 ms)
    {
        // The request is address, function, first (big-endian), count (big-endian) and CRC. The
        // range must lie wholly in the status block or wholly in configuration; a range that fits
        // neither gets IllegalAddress.
        const int first = be16(q, 2), count = be16(q, 4);
        if (count < 1 || count > kMaxReadRegs)
            return ex(0x03, IllegalValue);
        const int n = statusCount(type);
        const bool inStatus = first + count <= n;
        if (!inStatus && !inConfig(first, count))
            return ex(0x03, IllegalAddress);
        QByteArray a;
        a.append(char(address));
        a.append(char(0x03));
        a.append(char(2 * count));
        // The status block is computed once per request, so every register in the answer comes
        // from the same instant.
        const QVector<quint16> st = inStatus ? status(ms) : QVector<quint16>();
        for (int i = 0; i < count; ++i)
            putBe16(a, inStatus ? st[first + i] : config[first + i - kConfigFirst]);
        return withCrc(a);
    }

    QByteArray writeRegisters(QByteArrayView q, qint64 ms)
    {
        const int first = be16(q, 2), count = be16(q, 4), bytes = u8(q, 6);
        // The frame is 9 bytes plus the data: address, function, first, count, byte count, data
        // and CRC. Two registers therefore need a byte count of 4 and a frame of 13 bytes.
        if (count < 1 || count > kMaxWriteRegs || bytes != 2 * count || q.size() != 9 + bytes)
            return ex(0x10, IllegalValue);
        const bool inStatus = first + count <= statusCount(type);
        // Every target register is checked before any is written, so a rejected request changes
        // nothing.
        if (inStatus) {
            for (int i = 0; i < count; ++i) {
                if (!statusWritable(first + i))
                    return ex(0x10, IllegalAddress);
            }
        } else if (!inConfig(first, count)) {
            return ex(0x10, IllegalAddress);
        }
        for (int i = 0; i < count; ++i) {
            const quint16 v = be16(q, 7 + 2 * i);
            if (inStatus)
                writeStatus(first + i, v, ms);
            else
                config[first + i - kConfigFirst] = v;
        }
        // The answer echoes address, function, first and count.
        return withCrc(QByteArray(q.data(), 6));
    }

    // Read codes 1 (basic stream, objects 0-2) and 2 (regular stream, 3-6); an object id outside
    // the stream restarts it at its first object.
    QByteArray identification(QByteArrayView q)
    {
        if (u8(q, 2) != 0x0E)
            return ex(0x2B, IllegalFunction);
        const int code = u8(q, 3);
        if (code != 1 && code != 2)
            return ex(0x2B, IllegalValue);
        const int streamFirst = code == 1 ? 0 : 3, streamLast = code == 1 ? 2 : 6;
        int id = u8(q, 4);
        // An object id outside the requested stream restarts the answer at the first object of
        // that stream.
        if (id < streamFirst || id > streamLast)
            id = streamFirst;
        QByteArray a;
        a.append(char(address));
        a.append(char(0x2B));
        a.append(char(0x0E));
        a.append(char(code));
        a.append(char(0x02)); // conformity: regular identification, stream access only
        a.append(char(0x00)); // no more follows
        a.append(char(0x00));
        a.append(char(streamLast - id + 1));
        for (int o = id; o <= streamLast; ++o) {
            QByteArray text = cp1251::encode(objectText(o)).left(255);
            // The whole answer stays within 253 bytes before its CRC.
            const int room = 253 - int(a.size()) - 2 - 2 * (streamLast - o);
            // The room reserves two bytes (id and length) for this object and two for each object
            // still to come, so later objects keep their headers even when this text is cut short,
            // possibly down to empty.
            text.truncate(qMax(0, qMin(int(text.size()), room)));
            a.append(char(o));
            a.append(char(text.size()));
            a.append(text);
        }
        return withCrc(a);
    }

    QByteArray setClockFrame(QByteArrayView q, qint64 ms)
    {
        if (!layout.clock)
            return ex(0x66, IllegalFunction);
        // The clock bytes are: hundredths at index 2, seconds 3, minutes 4, hours 5, day 7, month
        // 8, years since 2000 at 9. Index 6 is not read. The frame is 12 bytes long.
        const int hs = u8(q, 2), s = u8(q, 3), mi = u8(q, 4), h = u8(q, 5), day = u8(q, 7), mo = u8(q, 8),
                  y = u8(q, 9);
        const QDate date(2000 + y, mo, day);
        if (hs > 99 || s > 59 || mi > 59 || h > 23 || !date.isValid())
            return ex(0x66, IllegalValue);
        // Rebases the clock, so from now on it reads the set time plus the milliseconds elapsed
        // since.
        clockBase = QDateTime(date, QTime(h, mi, s, hs * 10));
        clockBaseMs = ms;
        QByteArray a;
        a.append(char(address));
        a.append(char(0x66));
        a.append(char(StatusOk));
        return withCrc(a);
    }

    QByteArray statusAnswer(quint8 sub, quint8 st) const
    {
        QByteArray a;
        a.append(char(address));
        a.append(char(0x6C));
        a.append(char(sub));
        a.append(char(st));
        return withCrc(a);
    }

    // Service function 0x6C dispatches on its subcode at byte 2.
    Reply service(QByteArrayView q)
    {
        const quint8 sub = u8(q, 2);
        switch (sub) {
        case 0:
            // Subcode 0 reports the programming flag and, when the module is not running, the
            // stopped flag.
            return {statusAnswer(sub, quint8((programming ? DeviceProgramming : 0) | (running ? 0 : DeviceStopped))), 0};
        case 1:
            restart();
            return {statusAnswer(sub, StatusOk), 0};
        case 2:
            running = false;
            return {statusAnswer(sub, StatusOk), 0};
        case 3:
            // A start is refused during programming and answered with NoApplication when no
            // application is present.
            if (programming)
                return {statusAnswer(sub, StatusRefused), 0};
            if (!appPresent)
                return {statusAnswer(sub, StatusNoApplication), 0};
            running = true;
            return {statusAnswer(sub, StatusOk), 0};
        case 4:
            // Programming mode stops and erases the user application; an empty session is a deletion.
            if (!programming) {
                programming = true;
                programDataWritten = false;
                running = false;
                appPresent = false;
            }
            return {statusAnswer(sub, StatusOk), 0};
        // Subcode 5 ends programming. The application counts as present only if program bytes
        // outside the serial area were written in this session; otherwise it stays erased.
        case 5:
            if (!programming)
                return {statusAnswer(sub, StatusRefused), 0};
            if (programDataWritten)
                appPresent = true;
            restart();
            return {statusAnswer(sub, StatusOk), 0};
        case 6:
            return {writeProgram(q), 0};
        case 7:
            return {readProgram(q), 0};
        case 8:
            // The memory test reports the fault mask as its status byte.
            return {statusAnswer(sub, memoryFaults), memoryTestMs};
        case 9: {
            // Stack top and deepest use seen, both as 32-bit addresses, least significant first.
            QByteArray a;
            a.append(char(address));
            a.append(char(0x6C));
            a.append(char(9));
            const QByteArray data = QByteArray::fromHex("801F0020A41A0020");
            a.append(char(data.size()));
            a.append(data);
            return {withCrc(a), 0};
        }
        default:
            return {ex(0x6C, IllegalFunction), 0};
        }
    }

    QByteArray writeProgram(QByteArrayView q)
    {
        // Layout: address as little-endian 32 bits at bytes 3..6, count at 7, data from 8, frame
        // length 10 + count.
        const quint32 at = le32(q, 3);
        const int count = u8(q, 7);
        if (count < 1 || count > kMaxProgramBytes || q.size() != 10 + count)
            return ex(0x6C, IllegalValue);
        if (!programming)
            return ex(0x6C, DeviceFailure);
        if (!programRange(at, count))
            return ex(0x6C, IllegalAddress);
        for (int i = 0; i < count; ++i)
            poke(at + quint32(i), u8(q, 8 + i));
        // Only the start address decides the outcome. A write starting in the serial area shows
        // the serial and does not count as application data.
        if (!serialArea(at))
            programDataWritten = true;
        else
            serialShown = true;
        // The answer echoes address, function, subcode, program address and count.
        return withCrc(QByteArray(q.data(), 8));
    }

    QByteArray readProgram(QByteArrayView q) const
    {
        const quint32 at = le32(q, 3);
        const int count = u8(q, 7);
        // Unlike writing, reading needs no programming session.
        if (count < 1 || count > kMaxProgramBytes)
            return ex(0x6C, IllegalValue);
        if (!programRange(at, count))
            return ex(0x6C, IllegalAddress);
        QByteArray a(q.data(), 8);
        for (int i = 0; i < count; ++i)
            a.append(char(peek(at + quint32(i))));
        return withCrc(a);
    }
};

Module::Module(ModuleType moduleType, quint8 address, const QString &appName) : d(std::make_unique<Impl>())
{
    // Undefined falls back to WG43, so the layout and status count always belong to a real type.
    d->type = moduleType == ModuleType::Undefined ? ModuleType::WG43 : moduleType;
    d->address = address;
    d->appName = appName;
    d->layout = layoutOf(index(d->type));
    d->elapsed.start();
    d->clockBase = QDateTime::currentDateTime();
    // The clock starts at the host's current local time.
    d->clockBaseMs = d->nowMs();
    if (isController(d->type)) {
        // Two IO Scanner descriptors and one IOSSD descriptor, so a read sizes both areas.
        d->config[0xC101 - kConfigFirst] = 0x0002;
        d->config[0xE800 - kConfigFirst] = 0x0001;
    }
    // Writes the built-in serial and leaves it hidden from the product code.
    eraseSerialNumber();
}

Module::~Module() = default;

// Returns the full frame length, CRC included, as far as the bytes seen can tell it: 0 means more
// bytes are needed and -1 means an unknown function or subcode. For example, 0x10 with a byte
// count of 4 at index 6 gives 13.
int Module::requestLength(QByteArrayView b)
{
    if (b.size() < 2)
        return 0;
    switch (u8(b, 1)) {
    case 0x03: return 8;
    case 0x10: return b.size() < 7 ? 0 : 9 + u8(b, 6);
    case 0x2B: return 7;
    case 0x66: return 12;
    case 0x6C:
        if (b.size() < 3)
            return 0;
        if (u8(b, 2) == 6)
            return b.size() < 8 ? 0 : 10 + u8(b, 7);
        if (u8(b, 2) == 7)
            return 10;
        // Subcodes 0..5, 8 and 9 carry nothing but the subcode: address, function, subcode and CRC
        // make 5 bytes.
        return u8(b, 2) <= 9 ? 5 : -1;
    default:
        return -1;
    }
}

Module::Reply Module::process(const QByteArray &q)
{
    std::lock_guard lock(d->mutex);
    // A short frame or a bad CRC gets no answer at all, not even an exception.
    if (q.size() < 4 || !crcOk(q))
        return {};
    const quint8 to = u8(q, 0);
    if (to != d->address && to != 0)
        return {};
    const qint64 ms = d->nowMs();
    const quint8 function = u8(q, 1);
    Reply r;
    const int expected = requestLength(q);
    // The length is checked before dispatch, so each handler can read its fixed offsets without
    // bounds checks.
    if (expected < 0) {
        r.frame = d->ex(function, IllegalFunction);
    } else if (expected != q.size()) {
        r.frame = d->ex(function, IllegalValue);
    } else {
        switch (function) {
        case 0x03: r.frame = d->readRegisters(q, ms); break;
        case 0x10: r.frame = d->writeRegisters(q, ms); break;
        case 0x2B: r.frame = d->identification(q); break;
        case 0x66: r.frame = d->setClockFrame(q, ms); break;
        case 0x6C: r = d->service(q); break;
        default: r.frame = d->ex(function, IllegalFunction); break;
        }
    }
    if (to == 0) // broadcast: act, never answer
        return {};
    return r;
}

ModuleType Module::moduleType() const { return d->type; }
quint8 Module::address() const { std::lock_guard l(d->mutex); return d->address; }
void Module::setAddress(quint8 address) { std::lock_guard l(d->mutex); d->address = address; }
QString Module::deviceId(int object) const { std::lock_guard l(d->mutex); return d->objectText(object); }
void Module::setDeviceId(int object, const QString &text)
{
    std::lock_guard l(d->mutex);
    if (object >= 0 && object < 7)
        d->idOverride[std::size_t(object)] = text;
}
QString Module::appName() const { std::lock_guard l(d->mutex); return d->appName; }
void Module::setAppName(const QString &name) { std::lock_guard l(d->mutex); d->appName = name; }

QVector<quint16> Module::statusBlock() const
{
    std::lock_guard l(d->mutex);
    return d->status(d->nowMs());
}

// Configuration registers are stored; any other address reads the computed status block, and an
// address past that block reads 0.
quint16 Module::reg(quint16 address) const
{
    std::lock_guard l(d->mutex);
    if (address >= kConfigFirst && address <= kConfigLast)
        return d->config[address - kConfigFirst];
    const QVector<quint16> st = d->status(d->nowMs());
    return address < st.size() ? st[address] : 0;
}

// A status register set here is pinned rather than written, so it stays fixed until unpinned. An
// address outside both blocks is ignored.
void Module::setReg(quint16 address, quint16 value)
{
    std::lock_guard l(d->mutex);
    if (address >= kConfigFirst && address <= kConfigLast)
        d->config[address - kConfigFirst] = value;
    else if (address < statusCount(d->type))
        d->pinned[address] = value;
}

// Each line reads "ADDR:v,v,..." in hex, so "C101:2,10" sets C101 to 0x0002 and C102 to 0x0010.
// Every line is checked before any value is applied, so an error leaves the configuration
// unchanged and names the failing line.
bool Module::loadConfig(const QString &text, QString *error)
{
    QList<QPair<int, quint16>> values;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2: %3").arg(n + 1).arg(why, line);
            return false;
        };
        const int colon = int(line.indexOf(QLatin1Char(':')));
        bool ok = false;
        // The colon must come right after exactly four characters, or the line fails.
        const int start = colon == 4 ? line.left(4).toInt(&ok, 16) : -1;
        if (!ok)
            return fail(QStringLiteral("expected a 4-digit hexadecimal address and ':'"));
        const QStringList items = line.mid(colon + 1).split(QLatin1Char(','));
        if (!inConfig(start, int(items.size())))
            return fail(QStringLiteral("outside the configuration space C000-EBFF"));
        for (int i = 0; i < items.size(); ++i) {
            const QString v = items[i].trimmed();
            // A value of more than four hex digits, such as "12345", is refused instead of being
            // truncated.
            const uint value = v.size() <= 4 ? v.toUInt(&ok, 16) : (ok = false, 0u);
            if (!ok)
                return fail(QStringLiteral("bad value '%1'").arg(v));
            values.append({start + i, quint16(value)});
        }
    }
    std::lock_guard l(d->mutex);
    for (const auto &[reg, value] : values)
        d->config[reg - kConfigFirst] = value;
    return true;
}

void Module::unpinStatus() { std::lock_guard l(d->mutex); d->pinned.clear(); }

QByteArray Module::program(quint32 address, int count) const
{
    std::lock_guard l(d->mutex);
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char(d->peek(address + quint32(i))));
    return out;
}

void Module::setProgram(quint32 address, const QByteArray &bytes)
{
    std::lock_guard l(d->mutex);
    for (int i = 0; i < bytes.size(); ++i)
        d->poke(address + quint32(i), quint8(bytes[i]));
}

QString Module::serialNumber() const { return cp1251::decode(program(kSerialAddress, 8)); }
void Module::setSerialNumber(const QString &serial)
{
    // The serial is padded with spaces, or cut, to exactly eight bytes.
    setProgram(kSerialAddress, cp1251::encode(serial).leftJustified(8, ' ', true));
    std::lock_guard l(d->mutex);
    d->serialShown = true;
}

void Module::eraseSerialNumber()
{
    setProgram(kSerialAddress, QByteArrayLiteral("10000001"));
    std::lock_guard l(d->mutex);
    d->serialShown = false;
}

QDateTime Module::clock() const
{
    std::lock_guard l(d->mutex);
    return d->clockAt(d->nowMs());
}

void Module::setClock(const QDateTime &time)
{
    std::lock_guard l(d->mutex);
    d->clockBase = time;
    d->clockBaseMs = d->nowMs();
}

bool Module::running() const { std::lock_guard l(d->mutex); return d->running; }
bool Module::hasUserApp() const { std::lock_guard l(d->mutex); return d->appPresent; }
bool Module::programming() const { std::lock_guard l(d->mutex); return d->programming; }
quint16 Module::resetCauses() const { std::lock_guard l(d->mutex); return d->resetCauses; }
// A negative delay is clamped to 0.
void Module::setMemoryTestMs(int ms) { std::lock_guard l(d->mutex); d->memoryTestMs = qMax(0, ms); }
// Only the low five bits are kept, one per memory chip.
void Module::setMemoryFaults(quint8 chipMask) { std::lock_guard l(d->mutex); d->memoryFaults = chipMask & 0x1F; }

void Module::setTimeSource(std::function<qint64()> msNow)
{
    std::lock_guard l(d->mutex);
    // Keep the clock continuous across the switch.
    const QDateTime t = d->clockAt(d->nowMs());
    d->now = std::move(msNow);
    d->clockBase = t;
    d->clockBaseMs = d->nowMs();
}

} // namespace wgsim
