#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "service/ModuleTypes.h"

#include <optional>

class Link;

// Sub-codes of the family's service function 0x6C.
namespace svc {
inline constexpr quint8 kFunction = 0x6C;
inline constexpr quint8 GetDeviceStatus = 0;
inline constexpr quint8 ResetDevice = 1;
inline constexpr quint8 StopDevice = 2;
inline constexpr quint8 RunDevice = 3;
inline constexpr quint8 BeginProgramming = 4;
inline constexpr quint8 EndProgramming = 5;
inline constexpr quint8 WriteProgram = 6;
inline constexpr quint8 ReadProgram = 7;
inline constexpr quint8 TestExternalRam = 8;
inline constexpr quint8 GetProgramStack = 9;

// The memory test may take up to a minute on the module side: its answer gets this wait of its
// own (the port's settings are left as they are).
inline constexpr quint32 kMemoryTestAnswerWaitMs = 45000;

// The sub-code's name as the log lines use it ("Reset Device", ...); empty outside 0-9.
QString commandName(quint8 code);

// One service command (1-9), one attempt. Returns the answer's status byte, -1 when no valid
// answer came; Reset Device gives 0 whatever comes back. Logs "<name>: OK" / ": Нет ответа" /
// (detailed) ": Ответ: <hex>". A code outside 1-9 is reported and raised (WgError).
// For a valid Get Program Stack answer `stackTop` receives its data bytes (the N after the count).
int sendCommand(Link &link, quint8 code, QByteArray *stackTop = nullptr);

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
