#include "exchange/ConfigTransfer.h"

#include "config/ConfigAreas.h"
#include "config/ConfigText.h"
#include "exchange/ConfigPlan.h"
#include "exchange/Link.h"
#include "exchange/Request.h"
#include "exchange/Routines.h"
#include "exchange/Transaction.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <span>

namespace {

void setProgress(Link &link, std::size_t done, std::size_t total)
{
    link.setProgress(total ? double(done) / double(total) : 0.0);
}

// One 0x10 attempt; true when the chunk counts as written (the echo is logged only).
bool writeChunk(Link &link, quint16 start, std::span<const std::uint16_t> values)
{
    const QByteArray req = rtu::writeRegisters(link.address(), start, values);
    const CheckPolicy checks{.header = HeaderCheck::LoggedOnly, .expected = req.left(6)};
    return link.transact(req, AnswerShape::fixed(8), checks).ok;
}

// The checks of a 0x03 answer: address, function and byte count as soon as the first five bytes
// are in (rejecting), then the values and the CRC.
CheckPolicy readChecks(const QByteArray &req, int count, Diagnostics diagnostics)
{
    return CheckPolicy{.header = HeaderCheck::Rejecting,
                       .expected = QByteArray(req.left(2)).append(char(2 * count)),
                       .headerAt = HeaderAt::AfterFirstRead,
                       .diagnostics = diagnostics,
                       .requestInCountLine = true};
}

// One 0x03 attempt of a chunk; the values land in `out`.
bool readChunk(Link &link, quint16 start, int n, std::span<std::uint16_t> out)
{
    const QByteArray req = rtu::readRegisters(link.address(), start, quint16(n));
    const Answer a = link.transact(req, AnswerShape::inTwoReads(5, 2 * n), readChecks(req, n, Diagnostics::PerCheck));
    if (!a.ok)
        return false;
    const std::vector<quint16> values = rtu::registerValues(a.bytes, n);
    std::copy(values.begin(), values.end(), out.begin());
    return true;
}

// The descriptor count at `reg` (one register); -1 when every attempt failed. A failed attempt
// writes one line with the request and the answer.
int readCount(Link &link, quint16 reg)
{
    const QByteArray req = rtu::readRegisters(link.address(), reg, 1);
    const CheckPolicy checks = readChecks(req, 1, Diagnostics::OneLine);
    int count = -1;
    retry(link, AttemptLimit::Read, BreakCheck::WaitOut, [&] {
        const Answer a = link.transact(req, AnswerShape::fixed(7), checks);
        if (!a.ok)
            return false;
        link.addGood();
        count = rtu::wordAt(a.bytes, 3);
        return true;
    });
    return count;
}

// Moves every block through `chunk(block, offset, n)` in chunks of at most `chunkLimit`,
// publishing progress over all values; stops at the first block that used up its attempts.
// Returns whether every block went through; `done` is the values moved.
template <typename Block, typename Chunk>
bool transferBlocks(Link &link, std::span<Block> blocks, AttemptLimit limit, int chunkLimit, std::size_t &done,
                    Chunk &&chunk)
{
    std::size_t total = 0;
    for (const Block &b : blocks)
        total += b.Values.size();
    done = 0;
    for (Block &block : blocks) {
        setProgress(link, done, total);
        const std::size_t length = block.Values.size();
        const std::size_t moved = transferChunks(
            link, limit, length, chunkLimit, [&] { setProgress(link, done, total); },
            [&](std::size_t offset, int n) {
                if (!chunk(block, offset, n))
                    return false;
                done += std::size_t(n);
                return true;
            });
        // Also when no attempt was allowed at all: nothing moved is not a success.
        if (moved < length)
            return false;
    }
    return true;
}

} // namespace

bool FWriteCfg(Link &link, const TDataw &image, std::size_t *written)
{
    BusyScope busy(link);
    std::size_t done = 0;
    const bool success = transferBlocks(link, std::span(image), AttemptLimit::Write, cfgplan::kWriteChunk, done,
                                        [&](const TDatawRec &block, std::size_t offset, int n) {
                                            return writeChunk(link, quint16(block.Start + offset),
                                                              std::span(block.Values).subspan(offset, std::size_t(n)));
                                        });
    if (!success)
        detailedLog(QStringLiteral("Ошибка при записи в контроллер. Позиция: %1").arg(done));
    if (!success) {
        // Which registers did reach the module, so the operator knows what the module now holds.
        const auto ranges = WrittenRanges(image, done);
        AddLog(ranges.empty() ? QStringLiteral("Записанные регистры: нет")
                              : QStringLiteral("Записанные регистры: ") + RangesText(ranges));
    }
    if (written)
        *written = done;
    AddLog(success ? QStringLiteral("Запись конфигурации: OK")
                   : QStringLiteral("Ошибка при записи в контроллер. Запись конфигурации не выполнена"));
    return success;
}

bool FReadCfg(Link &link, TDataw &image, ModuleType moduleType, DescriptorCounts counts, const QString &productCode)
{
    BusyScope busy(link);
    if (isController(moduleType)) {
        int ios = 0;
        int iossd = 0;
        if (counts == DescriptorCounts::Ask) {
            const int c = readCount(link, regmap::kIoScannerCount);
            if (c >= 0) {
                ios = c & 0xFF;
                AddLog(QStringLiteral("Количество дескрипторов IOScanner: %1").arg(ios));
            }
            const int d = readCount(link, regmap::kIossdCount);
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
    std::size_t done = 0;
    const bool success = transferBlocks(link, std::span(image), AttemptLimit::Read, cfgplan::kReadChunk, done,
                                        [&](TDatawRec &block, std::size_t offset, int n) {
                                            return readChunk(link, quint16(block.Start + offset), n,
                                                             std::span(block.Values).subspan(offset, std::size_t(n)));
                                        });

    if (!success) {
        AddLog(QStringLiteral("Ошибка при чтении конфигурации из контроллера ") + productCode);
        return false;
    }
    AddLog(QStringLiteral("Чтение конфигурации контроллера ") + productCode + QStringLiteral(": OK "));
    emit link.events().configurationRead(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Конфигурация контроллера: ")) + productCode);
    return true;
}
