/*
 * Searches a line for modules by sending a device-identification request at each combination of
 * parity, rate and address, and gives the line-time figures that set the waits. probes() builds
 * the ordered list from the plan, filling each empty list from the saved settings. run() opens one
 * DirectLink, changes rate, parity and wait only when they differ from the previous probe, sets
 * the address for every probe, and records each module that answers, skipping addresses already
 * found. A cancelled link ends the loop between probes.
 */
#include "field/ModuleScan.h"

#include "exchange/Routines.h"
#include "service/Cp1251.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr int kLongestIdentAnswer = 255;   // 253 bytes and the CRC
constexpr int kProbeMarginMs = 60;
constexpr int kIdentRequestBytes = 7;   // address, 0x2B, 0x0E, read code, object id, CRC
constexpr int kAnswerStartMarginMs = 30;

template <typename T>
void pushUnique(std::vector<T> &v, T x)
{
    if (std::find(v.begin(), v.end(), x) == v.end())
        v.push_back(x);
}
} // namespace

// Start bit, data bits, parity bit when there is one, and stop bits: 8 data bits, no parity and
// one stop bit give 10.
int bitsPerChar(const TPortProperties &p)
{
    const int stop = p.Dcb.StopBits == SerialStopBits::One ? 1 : 2;   // 1.5 counted as 2: the wait errs long
    return 1 + p.Dcb.ByteSize + (p.Dcb.Parity != SerialParity::None ? 1 : 0) + stop;
}

int probeWaitMs(quint32 baud, int bits)
{
    if (baud == 0)
        baud = 115200;
    // Line time of the longest identification answer: at 115200 baud and 10 bits, 1000 * 255 * 10
    // / 115200 = 22.1 ms, rounded up to 23, plus 60 gives 83 ms. A zero rate is taken as 115200.
    const double lineMs = 1000.0 * kLongestIdentAnswer * bits / double(baud);
    return int(std::ceil(lineMs)) + kProbeMarginMs;
}

int answerStartWaitMs(quint32 baud, int bits)
{
    if (baud == 0)
        baud = 115200;
    // The request and one answer byte on the line (8 bytes: at 115200 baud and 10 bits, 0.69 ms,
    // rounded up to 1), plus the module's turnaround and a margin.
    const double lineMs = 1000.0 * (kIdentRequestBytes + 1) * bits / double(baud);
    return int(std::ceil(lineMs)) + kModuleTurnaroundMs + kAnswerStartMarginMs;
}

QString parityName(SerialParity parity)
{
    static const QStringList names = {"none", "odd", "even", "mark", "space"};
    const int i = int(parity);
    // A parity past the named ones is shown as its number.
    return i < names.size() ? names[i] : QString::number(i);
}

// "1, 3-5" gives 1, 3, 4, 5; an address named twice is kept once, in first order. A part with two
// dashes, a non-number, a range past 255 or reversed ("5-3") makes it false, with *out left partly
// filled.
bool parseAddressList(const QString &text, std::vector<quint8> *out)
{
    out->clear();
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        if (ends.size() > 2)
            return false;
        bool ok1 = false, ok2 = false;
        const int from = ends[0].trimmed().toInt(&ok1);
        const int to = ends.size() == 2 ? ends[1].trimmed().toInt(&ok2) : (ok2 = true, from);
        if (!ok1 || !ok2 || from < 0 || to > 255 || from > to)
            return false;
        for (int a = from; a <= to; ++a)
            pushUnique(*out, quint8(a));
    }
    // False also when the text holds no parts, as with "" or ",,".
    return !out->empty();
}

ModuleScanner::ModuleScanner(ScanPlan plan, DirectLink::TransportFactory factory)
    : m_plan(std::move(plan)), m_link(std::move(factory))
{
}

std::vector<ModuleScanner::Probe> ModuleScanner::probes() const
{
    const TPortProperties &b = m_plan.base;
    const bool tcp = b.ComPort.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive);
    std::vector<quint32> bauds = m_plan.bauds;
    // No rates in the plan: the saved rate first, then the common rates not already listed.
    if (bauds.empty()) {
        pushUnique(bauds, b.Dcb.BaudRate);
        if (!tcp)   // a device server keeps its own line settings: one pass is enough
            for (quint32 r : kCommonBauds)
                pushUnique(bauds, r);
    }
    std::vector<SerialParity> parities = m_plan.parities;
    if (parities.empty()) {
        pushUnique(parities, b.Dcb.Parity);
        if (!tcp) {
            pushUnique(parities, SerialParity::None);
            pushUnique(parities, SerialParity::Even);
        }
    }
    std::vector<quint8> addresses = m_plan.addresses;
    // No addresses in the plan: the saved address first, then 1 to 247.
    if (addresses.empty()) {
        pushUnique(addresses, b.RTU);
        for (int a = 1; a <= 247; ++a)
            pushUnique(addresses, quint8(a));
    }
    std::vector<Probe> out;
    // Parity outside, rate inside: the saved setting first, then the rates people use most.
    for (SerialParity p : parities)
        for (quint32 r : bauds)
            for (quint8 a : addresses)
                out.push_back({r, p, a});
    return out;
}

bool ModuleScanner::run(QString *error)
{
    // Each run starts with no modules found and no requests counted.
    m_found.clear();
    m_sent = 0;
    const std::vector<Probe> all = probes();
    TPortProperties p = m_plan.base;
    // One attempt per probe; only the total wait ends a read (no gap rule between the bytes).
    p.Timeouts.ReadIntervalTimeout = 0;
    p.Timeouts.ReadTotalTimeoutMultiplier = 0;
    if (!m_link.open(p)) {
        if (error)
            *error = QStringLiteral("Ошибка при открытии порта: %1").arg(p.ComPort);
        return false;
    }
    // A device server keeps its own line settings and adds the network's delay: its answers get
    // the whole wait from the start, as does a wait the operator chose.
    const bool tcp = p.ComPort.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive);
    // The answer-start wait is set only for a serial line with the wait worked out from the rate.
    const bool waitForStart = m_plan.answerWaitMs <= 0 && !tcp;
    quint32 lineBaud = 0;
    std::optional<SerialParity> lineParity;
    for (std::size_t i = 0; i < all.size() && !m_link.cancelled(); ++i) {
        const Probe &pr = all[i];
        // lineParity starts empty, so the first probe always sets rate, parity and wait.
        if (pr.baud != lineBaud || pr.parity != lineParity) {
            lineBaud = pr.baud;
            lineParity = pr.parity;
            p.Dcb.BaudRate = pr.baud;
            p.Dcb.Parity = pr.parity;
            p.Timeouts.ReadTotalTimeoutConstant =
                quint32(m_plan.answerWaitMs > 0 ? m_plan.answerWaitMs : probeWaitMs(pr.baud, bitsPerChar(p)));
            if (waitForStart)
                m_link.link().setAnswerStartWait(quint32(answerStartWaitMs(pr.baud, bitsPerChar(p))));
        }
        p.RTU = pr.address;
        // The address changes with every probe, so the port is reconfigured each time.
        m_link.apply(p);
        // A module found at its address once is not looked for again at the other settings.
        const bool known = std::any_of(m_found.begin(), m_found.end(),
                                       [&](const FoundModule &f) { return f.address == pr.address; });
        if (!known) {
            IdentStore ident;
            // Counts only requests sent; addresses already found send nothing.
            ++m_sent;
            if (FReadDeviceId(m_link.link(), ident)) {
                FoundModule f;
                f.address = pr.address;
                f.baud = pr.baud;
                f.parity = pr.parity;
                f.moduleType = ident.ModuleType;
                f.productCode = ident.text(1);
                f.modelName = ident.text(5);
                f.appName = ident.text(6);
                m_found.push_back(f);
                if (found)
                    found(f);
                // With firstOnly the bar is filled to the end before the loop stops at the first
                // module.
                if (m_plan.firstOnly) {
                    if (progress)
                        progress(int(all.size()), int(all.size()));
                    break;
                }
            }
        }
        if (progress)
            progress(int(i + 1), int(all.size()));
    }
    m_link.close();
    // The answer-start wait is cleared after the port closes, so later use of the Link goes back
    // to its usual wait.
    m_link.link().setAnswerStartWait(std::nullopt);
    return true;
}
