#include "exchange/Link.h"
#include "exchange/Request.h"
#include "exchange/Routines.h"
#include "exchange/ServiceCommands.h"
#include "firmware/FirmwarePlan.h"
#include "service/Hex.h"
#include "service/Log.h"

namespace {

// Get Device Status: no break check and no line per failed attempt; each failure is counted.
bool getDeviceStatus(Link &link)
{
    const QByteArray req = rtu::serviceCommand(link.address(), commandCode(ServiceCommand::GetDeviceStatus));
    const CheckPolicy checks{.header = HeaderCheck::Rejecting, .expected = req, .diagnostics = Diagnostics::Quiet};
    QByteArray status;
    const bool ok = retry(link, AttemptLimit::Write, BreakCheck::None, [&] {
        const Answer a = link.transact(req, AnswerShape::fixed(6), checks);
        if (a.ok)
            status = a.bytes.mid(3, 1);
        return a.ok;
    });
    if (ok)
        AddLog(QStringLiteral("Ответ на функцию \"Get Device Status\": ") + BinToStr(status));
    else
        AddLog(QStringLiteral("Нет ответа на функцию: Get Device Status"));
    return ok;
}

enum class BlockResult { Failed, Verified, ReadBackDiffers };

// One attempt: Write Program, then Read Program as verification. Only the write's answer
// (count, CRC) and the read's answer (count, CRC) can fail it; header and data differences of
// the read-back are logged and counted, and reported so the flash can end as failed.
BlockResult writeBlock(Link &link, std::uint32_t address, QByteArrayView data)
{
    const QByteArray wreq = rtu::writeProgram(link.address(), address, data);
    const CheckPolicy writeChecks{.header = HeaderCheck::LoggedOnly,
                                  .expected = wreq.left(8),
                                  .prefix = QStringLiteral("Запись. "),
                                  .requestInCountLine = true,
                                  .answerLine = true,
                                  .pauseBeforeRead = true};
    if (!link.transact(wreq, AnswerShape::fixed(10), writeChecks).ok)
        return BlockResult::Failed;

    // The read-back header repeats the Read Program request (sub-code 7), so a correct answer
    // is not counted as a header fault.
    const QByteArray rreq = rtu::readProgram(wreq);
    const CheckPolicy readChecks{.header = HeaderCheck::LoggedOnly,
                                 .expected = rreq,
                                 .prefix = QStringLiteral("Проверка. "),
                                 .requestInCountLine = true,
                                 .pauseBeforeRead = true};
    const int expected = int(data.size()) + 10;
    const Answer read = link.transact(rreq, AnswerShape::fixed(expected), readChecks);
    if (!read.ok)
        return BlockResult::Failed;
    const QByteArray &rans = read.bytes;
    bool differs = !rans.startsWith(rreq);
    for (int i = 0; i < expected - 2; ++i) {
        if (i != 2 && rans[i] != wreq[i]) {
            detailedLog(QStringLiteral("Проверка записанных и считанных данных. Error: Ошибка"));
            link.addError();
            differs = true;
        }
    }
    return differs ? BlockResult::ReadBackDiffers : BlockResult::Verified;
}

struct WriteOutcome {
    bool complete = false;   // every block written (each within its attempts)
    int blocksDiffering = 0; // blocks whose accepted read-back differed from what was written
};

// Writes the pieces in order; stops at a block that failed all its attempts.
WriteOutcome writePieces(Link &link, const TDataToWrite &pieces)
{
    WriteOutcome outcome;
    const std::int64_t total = firmware::totalBytes(pieces);
    std::int64_t done = 0;
    auto progress = [&] { link.setProgress(total > 0 ? double(done) / double(total) : 0.0); };
    std::uint16_t upper = 0;

    for (const TDataToWriteRec &piece : pieces) {
        progress();
        if (piece.RecType == 4) {
            upper = firmware::upperAddress(piece);
            done += piece.Data.size();
            continue;
        }
        if (piece.RecType != 0)
            continue;
        const std::size_t length = std::size_t(piece.Data.size());
        const std::size_t written = transferChunks(
            link, AttemptLimit::Write, length, firmware::kBlockLimit, progress, [&](std::size_t position, int q) {
                const std::uint32_t address = firmware::targetAddress(upper, piece.Offset, int(position));
                const BlockResult r = writeBlock(link, address, QByteArrayView(piece.Data).sliced(qsizetype(position), q));
                if (r == BlockResult::Failed)
                    return false;
                if (r == BlockResult::ReadBackDiffers)
                    ++outcome.blocksDiffering;
                done += q;
                return true;
            });
        if (written < length) {
            detailedLog(QStringLiteral("Ошибка при записи в контроллер. Позиция: %1").arg(done));
            progress();
            return outcome;
        }
    }
    progress();
    outcome.complete = true;
    return outcome;
}

} // namespace

bool FWritePO(Link &link, const TDataToWrite &pieces)
{
    BusyScope busy(link);
    if (!getDeviceStatus(link))
        return false;
    detailedLog(QStringLiteral("Get Device Status: OK"));
    link.addGood();

    if (svc::sendCommand(link, ServiceCommand::BeginProgramming) != 0)
        return false;
    link.sleepMs(1000);
    // An empty list is the user-task deletion: Begin Programming alone removes the task, and
    // End Programming is deliberately not sent. Reported as success, the module having accepted it.
    if (pieces.empty())
        return true;

    const QString notDone = QStringLiteral("Ошибка при записи в контроллер. Запись ПО не выполнена");
    WriteOutcome outcome;
    try {
        outcome = writePieces(link, pieces);
    } catch (...) {
        AddLog(notDone);
        svc::sendCommand(link, ServiceCommand::EndProgramming);
        throw;
    }
    // A read-back that differs leaves the module with a program that is not the file's: every
    // block is still written and programming ends as usual, but the flash is not reported done.
    if (outcome.complete && outcome.blocksDiffering > 0)
        AddLog(QStringLiteral("Запись ПО: данные, считанные при проверке, не совпадают с записанными (блоков: %1)")
                   .arg(outcome.blocksDiffering));
    const bool verified = outcome.complete && outcome.blocksDiffering == 0;
    if (verified)
        AddLog(QStringLiteral("Запись ПО: OK"));
    else if (!outcome.complete)
        AddLog(notDone);
    const bool ended = svc::sendCommand(link, ServiceCommand::EndProgramming) == 0;
    return verified && ended;
}
