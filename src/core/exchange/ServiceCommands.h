#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "exchange/ServiceCommand.h"
#include "service/ModuleTypes.h"

#include <optional>

class Link;

namespace svc {

// The memory test may take up to a minute on the module side: its answer gets this wait of its
// own (the port's settings are left as they are).
inline constexpr quint32 kMemoryTestAnswerWaitMs = 45000;

// The sub-code's name as the log lines use it ("Reset Device", ...); empty outside 0-9.
QString commandName(ServiceCommand command);

// One service command (1-9), one attempt. Returns the answer's status byte, -1 when no valid
// answer came; Reset Device gives 0 whatever comes back. Logs "<name>: OK" / ": Нет ответа" /
// (detailed) ": Ответ: <hex>". A code outside 1-9 is reported and raised (WgError).
// For a valid Get Program Stack answer `stackTop` receives its data bytes (the N after the count).
int sendCommand(Link &link, ServiceCommand command, QByteArray *stackTop = nullptr);

// The memory-test report text for a Test External RAM result.
QString memoryTestReport(int result);

// Counter registers zeroed for a module type; none for the types that have no counters.
struct RegisterRange {
    quint16 start;
    quint16 count;
};
std::optional<RegisterRange> counterRange(ModuleType moduleType);
inline bool zeroCountersOffered(ModuleType moduleType) { return counterRange(moduleType).has_value(); }
} // namespace svc

// Note: the loop's FWriteCmd (Routines.h) also gives the memory-test report for code 8 (a log line,
// and CommandReply::memoryTestReport, which the window shows in its "Тест DataFRAM" box) and the
// stack top for code 9. It returns true for a valid answer: status 0, or any status for Get Program Stack.
