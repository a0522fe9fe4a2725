#include "exchange/ConfigTransfer.h"

#include "config/ConfigText.h"
#include "exchange/CfgWriteReport.h"
#include "exchange/ConfigPlan.h"
#include "exchange/Frame.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "service/Crc.h"
#include "service/Hex.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

namespace {

class BusyGuard {
public:
    explicit BusyGuard(Link &link) : m_link(link) { m_link.setBusy(true); }
    ~BusyGuard() { m_link.setBusy(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    Link &m_link;
};

void setProgress(Link &link, std::size_t done, std::size_t total)
{
    link.setProgress(total ? double(done) / double(total) : 0.0);
}

void putWord(QByteArray &b, unsigned v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

QByteArray readRequest(Link &link, unsigned start, int count)
{
    QByteArray pdu;
    pdu.append(char(link.address()));
    pdu.append(char(0x03));
    putWord(pdu, start);
    putWord(pdu, unsigned(count));
    return pdu;
}

// One 0x10 attempt; true when the chunk counts as written (the echo is logged only).
bool writeChunk(Link &link, const TDatawRec &block, std::size_t offset, int n)
{
    QByteArray pdu;
    pdu.append(char(link.address()));
    pdu.append(char(0x10));
    putWord(pdu, unsigned(block.Start + offset));
    putWord(pdu, unsigned(n));
    pdu.append(char(2 * n));
    for (int k = 0; k < n; ++k)
        putWord(pdu, block.Values[offset + std::size_t(k)]);
    link.sendRequest(pdu);

    bool ok = false;
    const QByteArray ans = link.readExact(8, &ok);
    if (!ok || !link.checkCrc(ans))
        return false;
    link.checkEcho(pdu, ans, 6, false);
    return true;
}

// One 0x03 attempt of a chunk; the values land in `out`.
bool readChunk(Link &link, unsigned start, int n, std::vector<std::uint16_t> &out)
{
    const QByteArray pdu = readRequest(link, start, n);
    link.sendRequest(pdu);

    QByteArray ans = link.port().read(5);
    if (ans.size() != 5) {
        detailedLog(QStringLiteral("Error: dwbytes=%1 Запрос:%2").arg(ans.size()).arg(BinToStr(withCrc(pdu))));
        link.addError();
        return false;
    }
    if (quint8(ans[0]) != link.address() || quint8(ans[1]) != 0x03 || quint8(ans[2]) != quint8(2 * n)) {
        detailedLog(QStringLiteral("Error: Ошибка заголовка"));
        link.addError();
        return false;
    }
    bool ok = false;
    ans += link.readExact(2 * n, &ok);
    if (!ok || !link.checkCrc(ans))
        return false;
    out.resize(std::size_t(n));
    for (int k = 0; k < n; ++k)
        out[std::size_t(k)] = std::uint16_t((quint8(ans[3 + 2 * k]) << 8) | quint8(ans[4 + 2 * k]));
    return true;
}

// The descriptor count at `reg` (one register); -1 when every attempt failed.
int readCount(Link &link, unsigned reg)
{
    const QByteArray pdu = readRequest(link, reg, 1);
    int attempt = 0;
    while (attempt < link.tryCntRead()) {
        if (link.breakHeld())
            continue;
        ++attempt;
        link.sendRequest(pdu);
        const QByteArray ans = link.port().read(7);
        if (ans.size() == 7 && quint8(ans[0]) == link.address() && ans[1] == 0x03 && ans[2] == 2 && FastCRC16(ans) == 0) {
            link.addGood();
            return (quint8(ans[3]) << 8) | quint8(ans[4]);
        }
        detailedLog(QStringLiteral("Error: dwbytes=%1 Запрос:%2 Ответ: %3")
                        .arg(ans.size())
                        .arg(BinToStr(withCrc(pdu)), BinToStr(ans)));
        link.addError();
    }
    return -1;
}

} // namespace

bool FWriteCfg(Link &link, const TDataw &image)
{
    BusyGuard busy(link);
    const std::size_t total = ImageValueCount(image);
    std::size_t done = 0;
    bool success = true;
    for (const TDatawRec &block : image) {
        setProgress(link, done, total);
        const std::size_t length = block.Values.size();
        std::size_t offset = 0;
        int attempt = 0;
        while (attempt < link.tryCntWrite() && offset < length) {
            if (link.breakHeld())
                continue;
            setProgress(link, done, total);
            const int n = cfgplan::chunkSize(cfgplan::kWriteChunk, length - offset, attempt);
            ++attempt;
            if (!writeChunk(link, block, offset, n))
                continue;
            link.addGood();
            // A peer that accepts a zero-count request must not stall the loop.
            if (n == 0)
                continue;
            offset += std::size_t(n);
            done += std::size_t(n);
            attempt = 0;
        }
        // Also when no attempt was allowed at all: nothing written is not a success.
        if (offset < length) {
            detailedLog(QStringLiteral("Ошибка при записи в контроллер. Позиция: %1").arg(done));
            success = false;
            break;
        }
    }
    cfgwrite::finished(image, done, success);
    AddLog(success ? QStringLiteral("Запись конфигурации: OK")
                   : QStringLiteral("Ошибка при записи в контроллер. Запись конфигурации не выполнена"));
    return success;
}

bool FReadCfg(Link &link, TDataw &image, int moduleType, bool readCounts, const QString &productCode)
{
    BusyGuard busy(link);
    if (isController(moduleType)) {
        int ios = 0;
        int iossd = 0;
        if (readCounts) {
            const int c = readCount(link, cfgplan::kIoScannerHeader + 1);
            if (c >= 0) {
                ios = c & 0xFF;
                AddLog(QStringLiteral("Количество дескрипторов IOScanner: %1").arg(ios));
            }
            const int d = readCount(link, cfgplan::kIossd);
            if (d >= 0) {
                iossd = d;
                if (cfgplan::iossdCountValid(iossd))
                    AddLog(QStringLiteral("Количество дескрипторов IOSSD: %1").arg(iossd));
            }
        }
        for (const QString &line : cfgplan::AdjustReadRanges(image, ios, iossd))
            AddLog(line);
    }

    for (TDatawRec &block : image)
        std::fill(block.Values.begin(), block.Values.end(), std::uint16_t(0));
    const std::size_t total = ImageValueCount(image);
    std::size_t done = 0;
    bool success = true;
    std::vector<std::uint16_t> chunk;
    for (TDatawRec &block : image) {
        setProgress(link, done, total);
        const std::size_t length = block.Values.size();
        std::size_t offset = 0;
        int attempt = 0;
        while (attempt < link.tryCntRead() && offset < length) {
            if (link.breakHeld())
                continue;
            setProgress(link, done, total);
            const int n = cfgplan::chunkSize(cfgplan::kReadChunk, length - offset, attempt);
            ++attempt;
            if (!readChunk(link, unsigned(block.Start + offset) & 0xFFFF, n, chunk))
                continue;
            link.addGood();
            if (n == 0)
                continue;
            std::copy(chunk.begin(), chunk.end(), block.Values.begin() + std::ptrdiff_t(offset));
            offset += std::size_t(n);
            done += std::size_t(n);
            attempt = 0;
        }
        if (offset < length) {
            success = false;
            break;
        }
    }

    if (!success) {
        AddLog(QStringLiteral("Ошибка при чтении конфигурации из контроллера ") + productCode);
        return false;
    }
    AddLog(QStringLiteral("Чтение конфигурации контроллера ") + productCode + QStringLiteral(": OK "));
    emit link.events().configurationRead(QStringLiteral("Конфигурация контроллера: ") + productCode);
    return true;
}

bool FReadCfg(Link &link, TDataw &image, int moduleType, bool readCounts)
{
    return FReadCfg(link, image, moduleType, readCounts, QString());
}
