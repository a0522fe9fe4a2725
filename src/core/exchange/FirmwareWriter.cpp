#include "exchange/Frame.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "exchange/ServiceCommands.h"
#include "firmware/FirmwarePlan.h"
#include "service/Crc.h"
#include "service/Hex.h"
#include "service/Log.h"

namespace {

QString hex(QByteArrayView b) { return BinToStr(b); }

bool crcOk(const QByteArray &frame) { return !frame.isEmpty() && FastCRC16(frame) == 0; }

// Get Device Status: no break check and no log line per failed attempt; each failure is counted.
bool getDeviceStatus(Link &link)
{
    QByteArray req;
    req.append(char(link.address())).append(char(svc::kFunction)).append(char(svc::GetDeviceStatus));
    for (int attempt = 0; attempt < link.tryCntWrite(); ++attempt) {
        link.sendRequest(req);
        const QByteArray ans = link.port().read(6);
        if (ans.size() != 6 || !crcOk(ans) || !ans.startsWith(req)) {
            link.addError();
            continue;
        }
        AddLog(QStringLiteral("Ответ на функцию \"Get Device Status\": ") + hex(ans.mid(3, 1)));
        return true;
    }
    AddLog(QStringLiteral("Нет ответа на функцию: Get Device Status"));
    return false;
}

class BlockWriter {
public:
    BlockWriter(Link &link) : m_link(link), m_pause(pauseBeforeSendMs(link.settings().Dcb.BaudRate)) {}

    // One attempt: Write Program, then Read Program as verification. Only the write's answer
    // (count, CRC) and the read's answer (count, CRC) can fail it; differences are logged and counted.
    bool attempt(std::uint32_t address, QByteArrayView data)
    {
        const QByteArray wreq = firmware::writeProgramRequest(m_link.address(), address, data);
        m_link.sendRequest(wreq);
        m_link.sleepMs(m_pause);
        const QByteArray wans = m_link.port().read(10);
        const QString wreqHex = hex(withCrc(wreq));
        if (wans.size() < 10) {
            fault(QStringLiteral("Запись. Error: dwbytes=%1 Запрос:").arg(wans.size()) + wreqHex);
            return false;
        }
        detailedLog(QStringLiteral("Запись. OK: dwbytes=%1 Запрос:").arg(wans.size()) + wreqHex
                    + QStringLiteral("\r Ответ:") + hex(wans));
        if (!crcOk(wans)) {
            fault(QStringLiteral("Запись. FastCRC16"));
            return false;
        }
        for (int i = 0; i < 8; ++i)
            if (wans[i] != wreq[i])
                fault(QStringLiteral("Запись. Error: Ошибка заголовка"));

        const QByteArray rreq = firmware::readProgramRequest(wreq);
        m_link.sendRequest(rreq);
        m_link.sleepMs(m_pause);
        const int expected = int(data.size()) + 10;
        const QByteArray rans = m_link.port().read(expected);
        if (rans.size() < expected) {
            fault(QStringLiteral("Проверка. Error: dwbytes=%1 Запрос:").arg(rans.size()) + hex(withCrc(rreq)));
            return false;
        }
        if (!crcOk(rans)) {
            fault(QStringLiteral("Проверка. FastCRC16"));
            return false;
        }
        // The read-back header repeats the Read Program request (sub-code 7), so a correct answer
        // is not counted as a header fault.
        for (int i = 0; i < 8; ++i)
            if (rans[i] != rreq[i])
                fault(QStringLiteral("Проверка. Error: Ошибка заголовка"));
        for (int i = 0; i < expected - 2; ++i)
            if (i != 2 && rans[i] != wreq[i])
                fault(QStringLiteral("Проверка записанных и считанных данных. Error: Ошибка"));
        return true;
    }

private:
    void fault(const QString &text)
    {
        detailedLog(text);
        m_link.addError();
    }

    Link &m_link;
    int m_pause;
};

// Writes the pieces in order; false when a block failed all its attempts.
bool writePieces(Link &link, const TDataToWrite &pieces)
{
    const std::int64_t total = firmware::totalBytes(pieces);
    std::int64_t done = 0;
    auto progress = [&] { link.setProgress(total > 0 ? double(done) / double(total) : 0.0); };
    std::uint16_t upper = 0;
    BlockWriter writer(link);

    for (const TDataToWriteRec &piece : pieces) {
        progress();
        if (piece.RecType == 4) {
            upper = firmware::upperAddress(piece);
            done += piece.Data.size();
            continue;
        }
        if (piece.RecType != 0)
            continue;
        const int length = int(piece.Data.size());
        int position = 0;
        int attempt = 0;
        while (attempt < link.tryCntWrite() && position < length) {
            if (link.breakHeld())
                continue;
            progress();
            const int q = firmware::blockSize(length - position, attempt);
            ++attempt;
            const std::uint32_t address = firmware::targetAddress(upper, piece.Offset, position);
            if (!writer.attempt(address, QByteArrayView(piece.Data).sliced(position, q)))
                continue;
            position += q;
            done += q;
            attempt = 0;
            link.addGood();
        }
        if (position < length) {
            detailedLog(QStringLiteral("Ошибка при записи в контроллер. Позиция: %1").arg(done));
            progress();
            return false;
        }
    }
    progress();
    return true;
}

struct BusyScope {
    Link &link;
    explicit BusyScope(Link &l) : link(l) { link.setBusy(true); }
    ~BusyScope() { link.setBusy(false); }
};

} // namespace

bool FWritePO(Link &link, const TDataToWrite &pieces)
{
    BusyScope busy(link);
    if (!getDeviceStatus(link))
        return false;
    detailedLog(QStringLiteral("Get Device Status: OK"));
    link.addGood();

    if (svc::sendCommand(link, svc::BeginProgramming) != 0)
        return false;
    link.sleepMs(1000);
    // An empty list is the user-task deletion: Begin Programming alone removes the task, and
    // End Programming is deliberately not sent. Reported as success, the module having accepted it.
    if (pieces.empty())
        return true;

    bool written = false;
    try {
        written = writePieces(link, pieces);
    } catch (...) {
        AddLog(QStringLiteral("Ошибка при записи в контроллер. Запись ПО не выполнена"));
        svc::sendCommand(link, svc::EndProgramming);
        throw;
    }
    AddLog(written ? QStringLiteral("Запись ПО: OK") : QStringLiteral("Ошибка при записи в контроллер. Запись ПО не выполнена"));
    const bool ended = svc::sendCommand(link, svc::EndProgramming) == 0;
    return written && ended;
}
