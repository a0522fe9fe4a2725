#pragma once
#include "field/DirectLink.h"
#include "service/ModuleTypes.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

// Link health: N status requests (the same request the exchange loop sends), each answer sorted by
// what went wrong, the answer latency of the good ones, and an answer wait and retry count
// suggested for this line.
enum class AnswerKind { Good, Silence, Short, Crc, Header, Exception };
inline constexpr int kAnswerKinds = 6;
QString answerKindName(AnswerKind k);   // "good", "silence", "short", "crc", "header", "exception"

struct LinkHealthReport {
    ModuleType moduleType = ModuleType::Undefined;
    int passes = 0;
    std::array<int, kAnswerKinds> counts{};
    std::vector<double> latencyMs;   // good answers: from the end of the request to the last byte
    double minMs = 0, medianMs = 0, p95Ms = 0, maxMs = 0;
    int suggestedWaitMs = 0;
    int suggestedRetries = 0;

    int count(AnswerKind k) const { return counts[std::size_t(k)]; }
    int failed() const { return passes - count(AnswerKind::Good); }
};

// Nearest-rank percentile of sorted values (0 when there are none).
double percentile(const std::vector<double> &sorted, double p);
// The answer wait and retry count for a line with these figures (see LinkHealth.cpp).
void suggestSettings(LinkHealthReport &r, quint32 baud, int bitsPerChar);

class LinkHealthTest {
public:
    explicit LinkHealthTest(const TPortProperties &p, DirectLink::TransportFactory factory = {});
    std::function<void(int done, int total)> progress;
    // Each answer as it is judged (the latency only counts for a good one), before progress.
    std::function<void(AnswerKind kind, double latencyMs)> answered;
    // False when the port did not open or the module did not identify (*error says which).
    bool run(int count, LinkHealthReport *report, QString *error);
    void cancel() { m_link.cancel(); }

private:
    AnswerKind onePass(int registers, double *latencyMs);
    TPortProperties m_props;
    DirectLink m_link;
};
