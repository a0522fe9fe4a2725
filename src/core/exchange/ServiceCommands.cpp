/*
 * Sends the service-function commands and register writes of the exchange. Each builds a request
 * with the rtu helpers and passes it to Link::transact with a CheckPolicy that sets which checks
 * run and whether failures count; the outcome is then logged. sendCommand is the core of FWriteCmd
 * and also brackets FWrite_SN's write between Begin and End Programming. writeRegisters, wrapped
 * in retry, serves the variable writes and counter zeroing. FWrite_SN and FWrite_RT turn any
 * std::exception into raiseError under their own names.
 */
#include "exchange/ServiceCommands.h"

#include "exchange/Link.h"
#include "exchange/Request.h"
#include "exchange/Routines.h"
#include "firmware/FirmwarePlan.h"
#include "service/Cp1251.h"
#include "service/Hex.h"
#include "service/Log.h"
#include "service/WgError.h"
#include "service/ModuleTypes.h"

#include <exception>
#include <span>
#include <vector>

namespace {
QString errorText(const std::exception &e)
{
    if (const auto *wg = dynamic_cast<const WgError *>(&e))
        return wg->message();
    return QString::fromLocal8Bit(e.what());
}

// Write Multiple Registers with the rejecting 6-byte echo check, up to TryCntWrite attempts.
bool writeRegisters(Link &link, quint16 start, std::span<const quint16> values)
{
    const QByteArray req = rtu::writeRegisters(link.address(), start, values);
    // The first 6 bytes are the address, function, start and count, which the 8-byte answer echoes
    // before its CRC.
    const CheckPolicy checks{.header = HeaderCheck::Rejecting, .expected = req.left(6)};
    return retry(link, AttemptLimit::Write, BreakCheck::WaitOut, [&] {
        link.setProgress(0);
        if (!link.transact(req, AnswerShape::fixed(8), checks).ok)
            return false;
        // Only a passing attempt counts as good; progress is reset to 0 before each attempt.
        link.addGood();
        return true;
    });
}

bool writeVariable(Link &link, quint16 reg, qint16 v)
{
    BusyScope busy(link);
    // The signed value goes out as its 16-bit pattern: -1 becomes 0xFFFF.
    const quint16 value = quint16(v);
    const bool ok = writeRegisters(link, reg, std::span(&value, 1));
    if (!ok)
        AddLog(QStringLiteral("Ошибка при записи переменных в контроллер"));
    return ok;
}

// How long a service command's answer is, judged by its first 6 bytes: Get Program Stack carries
// N more bytes (5 <= N <= 125); a status other than 0 ends Stop, Run and Begin/End Programming at
// once. Reset Device: the module restarts and may well not answer, so the answer is not judged.
AnswerShape commandAnswer(ServiceCommand command)
{
    return {6, [command](const QByteArray &soFar) {
                // Returning -1 fails the transaction and marks the link stale, so the next request
                // purges any late restart bytes.
                if (command == ServiceCommand::ResetDevice)
                    return -1;
                const quint8 status = quint8(soFar[3]);
                if (command >= ServiceCommand::StopDevice && command <= ServiceCommand::EndProgramming && status != 0)
                    return -1;
                if (command != ServiceCommand::GetProgramStack)
                    return 0;
                if (status < 5 || status > 125)
                    return -1;
                // Example: status 20 with 6 bytes read asks for 20 more, 26 in all: 4 header
                // bytes, 20 data bytes and the CRC.
                return int(std::max<qsizetype>(0, 6 + status - soFar.size()));
            }};
}
} // namespace

namespace svc {

QString commandName(ServiceCommand command)
{
    const quint8 code = commandCode(command);
    static const char *const names[] = {"Get Device Status", "Reset Device",  "Stop Device",
                                        "Run Device",        "Begin Programming", "End Programming",
                                        "Write Program",     "Read Program",  "Test External RAM",
                                        "Get Program Stack"};
    // A code past the list gives an empty name.
    return code < std::size(names) ? QString::fromLatin1(names[code]) : QString();
}

int sendCommand(Link &link, ServiceCommand command, QByteArray *stackTop)
{
    using enum ServiceCommand;
    const quint8 code = commandCode(command);
    // Get Device Status (0) is refused here as well.
    if (code < 1 || code > 9)
        raiseError(QStringLiteral("FWriteCmd: неподдерживаемая функция: %1").arg(code),
                    QStringLiteral("TReadThread.FWriteCmd"));

    const QByteArray req = rtu::serviceCommand(link.address(), code);
    // One attempt, no counts; the memory test gets its own long answer wait.
    const CheckPolicy checks{.header = command == ResetDevice ? HeaderCheck::None : HeaderCheck::Rejecting,
                             .expected = req,
                             .headerAt = HeaderAt::AfterFirstRead,
                             .counting = Counting::Uncounted};
    const AnswerWait wait = command == TestExternalRam ? AnswerWait::of(kMemoryTestAnswerWaitMs) : AnswerWait::port();
    const Answer answer = link.transact(req, commandAnswer(command), checks, wait);
    const QByteArray &ans = answer.bytes;
    // Reset Device always counts as 0. Otherwise the result is the status byte at index 3 of a
    // passing answer, or -1 when any check failed.
    const int result = command == ResetDevice ? 0 : answer.ok ? quint8(ans[3]) : -1;
    if (command == GetProgramStack && answer.ok && stackTop)
        *stackTop = ans.mid(4, result);

    const QString name = commandName(command);
    if (result == 0)
        AddLog(name + QStringLiteral(": OK"));
    else if (result == 255)
        AddLog(name + QStringLiteral(": Нет ответа"));
    else
        detailedLog(name + QStringLiteral(": Ответ: ") + BinToStr(ans.mid(3, std::max<qsizetype>(0, ans.size() - 5))));
    return result;
}

QString memoryTestReport(int result)
{
    if (result < 0)
        return QStringLiteral("Нет ответа от контроллера");
    QStringList chips;
    // Bits 0-4 name chips 1-5: result 5 (binary 101) reports chips 1 and 3, and 255 names all
    // five.
    for (int k = 1; k <= 5; ++k)
        if (result & (1 << (k - 1)))
            chips << QString::number(k);
    if (chips.isEmpty())
        return QStringLiteral("Тест DataFRAM: ошибок не обнаружено");
    return QStringLiteral("Ошибка м/с: ") + chips.join(QLatin1Char(','));
}

std::optional<RegisterRange> counterRange(ModuleType moduleType)
{
    switch (moduleType) {
    case ModuleType::WG01:
        return RegisterRange{0x0006, 16};
    case ModuleType::WG41:
    case ModuleType::WG43:
        return RegisterRange{0x0004, 2};
    case ModuleType::WGXU:
    case ModuleType::WGXR:
        return RegisterRange{0x0020, 24};
    default:
        return std::nullopt;
    }
}

} // namespace svc

bool FWriteCmd(Link &link, ServiceCommand command, CommandReply *reply)
{
    QByteArray stackTop;
    const int result = svc::sendCommand(link, command, &stackTop);
    if (command == ServiceCommand::TestExternalRam) {
        const QString report = svc::memoryTestReport(result);
        AddLog(report);
        if (reply)
            reply->memoryTestReport = report;
    }
    if (reply && command == ServiceCommand::GetProgramStack)
        reply->stackTop = stackTop;
    // For Get Program Stack any passing answer is success, since its status byte is the data
    // length; the other commands need status 0.
    return command == ServiceCommand::GetProgramStack ? result >= 0 : result == 0;
}

bool FZeroCounters(Link &link, ModuleType moduleType)
{
    BusyScope busy(link);
    const std::optional<svc::RegisterRange> range = svc::counterRange(moduleType);
    // Types without counters have no register range: nothing is sent to them.
    const bool ok = range && writeRegisters(link, range->start, std::vector<quint16>(range->count, 0));
    if (ok)
        AddLog(QStringLiteral("Сброс счетчиков: ОК")); // Cyrillic "ОК", as the module tools always wrote it
    else
        AddLog(QStringLiteral("Ошибка при записи переменных в контроллер: сброс счетчиков не выполнен"));
    return ok;
}

bool FWriteVar1(Link &link, qint16 v) { return writeVariable(link, 0x0002, v); }

bool FWriteVar2(Link &link, qint16 v) { return writeVariable(link, 0x0004, v); }

bool FWrite_SN(Link &link, const QString &serial)
{
    try {
        const QByteArray text = cp1251::encode(serial);
        // Both the text length and the encoded length must be 8.
        if (serial.size() != 8 || text.size() != 8)
            return false;
        // Nothing is written unless Begin Programming returns status 0.
        if (svc::sendCommand(link, ServiceCommand::BeginProgramming) != 0)
            return false;
        const QByteArray req = rtu::writeProgram(link.address(), firmware::kSerialNumberAddress, text);
        // This write keeps no counts and makes no break check; its echo is logged only.
        const CheckPolicy checks{.header = HeaderCheck::LoggedOnly, .expected = req.left(8), .counting = Counting::Uncounted};
        const bool done = retry(link, AttemptLimit::Write, BreakCheck::None,
                                [&] { return link.transact(req, AnswerShape::fixed(10), checks).ok; });
        if (!done) {
            AddLog(QStringLiteral("Ошибка при записи в контроллер. Запись серийного номера не выполнена"));
            return false;
        }
        AddLog(QStringLiteral("Запись серийного номера ") + serial + QStringLiteral(" : OK"));
        emit link.events().serialNumberWritten();
        // The result is that of End Programming, even though the write itself was already logged
        // as OK.
        return svc::sendCommand(link, ServiceCommand::EndProgramming) == 0;
    } catch (const std::exception &e) {
        raiseError(errorText(e), QStringLiteral("TReadThread.FWrite_SN"));
    }
    return false;
}

bool FWrite_RT(Link &link, const std::array<quint8, 8> &clock)
{
    link.setBusy(true); // left set on a normal end: the next status poll clears it
    try {
        std::array<quint8, 8> bytes = clock;
        bytes[4] = 0; // byte 4 has no meaning for the module: send 0
        const QByteArray req = rtu::setClock(link.address(), bytes);
        // No counts, no lines: the short answer must carry a good CRC and no exception bit.
        const CheckPolicy checks{.counting = Counting::Uncounted, .diagnostics = Diagnostics::Quiet};
        const Answer a = link.transact(req, AnswerShape::fixed(5), checks);
        // Bit 0x80 in the function byte marks an exception answer, which fails the call even with
        // a good CRC.
        const bool good = a.ok && !(quint8(a.bytes[1]) & 0x80);
        AddLog(good ? QStringLiteral("Установка времени: OK")
                    : QStringLiteral("Ошибка при записи в контроллер. Установка времени не выполнена"));
        return good;
    } catch (const std::exception &e) {
        // Busy is cleared before the error is raised, because no status poll follows a raised
        // error.
        link.setBusy(false);
        raiseError(errorText(e), QStringLiteral("TReadThread.FWrite_RT"));
    }
    return false;
}
