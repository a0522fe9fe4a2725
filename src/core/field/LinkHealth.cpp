#include "field/LinkHealth.h"

#include "exchange/Frame.h"
#include "exchange/Link.h"
#include "exchange/Request.h"
#include "exchange/Routines.h"
#include "field/ModuleScan.h"
#include "service/Crc.h"
#include "service/ModuleTypes.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {
// The longest answer the exchange waits for: a configuration read of 96 registers.
constexpr int kLongestRegisterAnswer = 5 + 2 * 96;
constexpr int kWaitMarginMs = 20;
constexpr double kTargetLoss = 1e-4;   // chance that every attempt of one request fails
constexpr int kMaxRetries = 10;
} // namespace

QString answerKindName(AnswerKind k)
{
    static const char *names[kAnswerKinds] = {"good", "silence", "short", "crc", "header", "exception"};
    return QString::fromLatin1(names[int(k)]);
}

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const std::size_t rank = std::size_t(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

void suggestSettings(LinkHealthReport &r, quint32 baud, int bits)
{
    std::vector<double> v = r.latencyMs;
    std::sort(v.begin(), v.end());
    r.minMs = v.empty() ? 0 : v.front();
    r.maxMs = v.empty() ? 0 : v.back();
    r.medianMs = percentile(v, 50);
    r.p95Ms = percentile(v, 95);
    // The status answer measured here is shorter than a configuration block: add the line time
    // of the difference, so the suggestion holds for every request of the exchange.
    const int statusAnswer = 5 + 2 * ModuleInfo(r.moduleType).statusRegisters;
    const double extraMs = baud ? 1000.0 * bits * std::max(0, kLongestRegisterAnswer - statusAnswer) / double(baud) : 0;
    const double base = std::max(1.5 * r.p95Ms, r.maxMs) + extraMs + kWaitMarginMs;
    r.suggestedWaitMs = int(std::ceil(base / 10.0)) * 10;
    // Enough attempts that a request fails outright less than once in 10000 at this loss rate.
    const double loss = r.passes ? double(r.failed()) / double(r.passes) : 1.0;
    if (loss <= 0)
        r.suggestedRetries = 2;
    else if (loss >= 1)
        r.suggestedRetries = kMaxRetries;
    else
        r.suggestedRetries = std::clamp(int(std::ceil(std::log(kTargetLoss) / std::log(loss))), 2, kMaxRetries);
}

LinkHealthTest::LinkHealthTest(const TPortProperties &p, DirectLink::TransportFactory factory)
    : m_props(p), m_link(std::move(factory))
{
}

AnswerKind LinkHealthTest::onePass(int n, double *latencyMs)
{
    Link &link = m_link.link();
    const QByteArray req = rtu::readRegisters(link.address(), 0x0000, quint16(n));
    // An exception answer is five bytes: read no more than that, or it would pass for silence.
    const AnswerShape shape{3, [n](const QByteArray &soFar) {
                                const int total = 3 + ((quint8(soFar[1]) & 0x80) ? 2 : 2 * n + 2);
                                return std::max(0, total - int(soFar.size()));
                            }};
    // The answer is judged here, by kind: the transaction only reads it, quietly and uncounted.
    const CheckPolicy quiet{.counting = Counting::Uncounted, .diagnostics = Diagnostics::Quiet};
    QElapsedTimer t;
    t.start();
    const Answer a = link.transact(req, shape, quiet);
    // The mandated pause before the request is the master's, not the line's.
    const double ms = double(t.nsecsElapsed()) / 1e6 - pauseBeforeSendMs(link.settings().Dcb.BaudRate);
    const QByteArray &frame = a.bytes;
    if (frame.isEmpty())
        return AnswerKind::Silence;
    if (frame.size() < 3)
        return AnswerKind::Short;
    const bool exception = quint8(frame[1]) & 0x80;
    if (frame.size() < 3 + (exception ? 2 : 2 * n + 2))
        return AnswerKind::Short;
    *latencyMs = std::max(0.0, ms);
    if (FastCRC16(frame) != 0)
        return AnswerKind::Crc;
    if (quint8(frame[0]) != link.address())
        return AnswerKind::Header;
    if (exception)
        return quint8(frame[1]) == 0x83 ? AnswerKind::Exception : AnswerKind::Header;
    if (quint8(frame[1]) != 0x03 || quint8(frame[2]) != quint8(2 * n))
        return AnswerKind::Header;
    return AnswerKind::Good;
}

bool LinkHealthTest::run(int count, LinkHealthReport *report, QString *error)
{
    LinkHealthReport r;
    if (!m_link.open(m_props)) {
        *error = QStringLiteral("Ошибка при открытии порта: %1").arg(m_props.ComPort);
        return false;
    }
    IdentStore ident;
    if (!FReadDeviceId(m_link.link(), ident)) {
        *error = QStringLiteral("Контроллер не на связи! (%1, адрес %2)").arg(m_props.ComPort).arg(m_props.RTU);
        return false;
    }
    r.moduleType = ident.ModuleType;
    const int n = ModuleInfo(ident.ModuleType).statusRegisters;
    if (n <= 0) {
        *error = QStringLiteral("модуль не распознан: у него нет блока статуса для проверки");
        return false;
    }
    for (int i = 0; i < count && !m_link.cancelled(); ++i) {
        double ms = 0;
        const AnswerKind k = onePass(n, &ms);
        ++r.counts[std::size_t(k)];
        ++r.passes;
        if (k == AnswerKind::Good)
            r.latencyMs.push_back(ms);
        if (answered)
            answered(k, ms);
        if (progress)
            progress(i + 1, count);
    }
    m_link.close();
    suggestSettings(r, m_props.Dcb.BaudRate, bitsPerChar(m_props));
    *report = r;
    return true;
}
