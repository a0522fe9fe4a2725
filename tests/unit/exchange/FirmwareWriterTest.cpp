/*
 * Drives FWritePO against a FakeProgramModule that answers through the fixture's port. Each test
 * checks the sub-codes sent, where each Write Program block landed, the module's memory
 * afterwards, the log lines and the link's counters. A tamper hook sees every request together
 * with the module's honest answer, and can drop it, damage it or pass it on, so each test isolates
 * one path. The expected order is Get Device Status (0) and Begin Programming (4), then a Write
 * Program (6) and read-back (7) pair per block, and finally End Programming (5).
 */
#include "FakeProgramModule.h"
#include "LinkFixture.h"

#include "exchange/Routines.h"
#include "service/Hex.h"
#include "service/Log.h"

#include <gtest/gtest.h>

namespace {
using F = LinkFixture;

class FirmwareWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every frame the link writes goes to the module, and the module's answer, after any
        // tamper hook, is what the link reads.
        fx.port.setResponder([this](const QByteArray &frame) { return module(frame); });
    }

    // Write Program requests as (address, size).
    QList<std::pair<quint32, int>> programWrites() const
    {
        QList<std::pair<quint32, int>> out;
        for (const QByteArray &r : module.requests)
            if (r[2] == 6)
                out << std::pair{FakeProgramModule::addressOf(r), int(quint8(r[7]))};
        return out;
    }

    LinkFixture fx;
    FakeProgramModule module;
    // A type-4 record whose bytes 00 08 give the upper half of the address, then 600 data bytes at
    // offset 0; together they put the data at 0x00080000, as the expected writes show.
    const TDataToWrite image = {{0x0000, 4, QByteArray("\x00\x08", 2)}, {0x0000, 0, bytes600()}};

    // 600 bytes is more than two 245-byte blocks, so the image needs a short third block; the
    // values wrap in the char cast, and a byte written to the wrong place would show in memoryAt.
    static QByteArray bytes600()
    {
        QByteArray b;
        for (int i = 0; i < 600; ++i)
            b.append(char(i * 7));
        return b;
    }
};

TEST_F(FirmwareWriterTest, WritesBlocksVerifiesAndEndsProgramming)
{
    // With the detailed log off, only the summary lines checked below are expected.
    LogHub::setDetailed(false);
    EXPECT_TRUE(FWritePO(fx.link, image));

    using W = QList<std::pair<quint32, int>>;
    // 600 bytes split as 245 + 245 + 110, and each address is the previous one plus its size:
    // 0x00080000 + 245 = 0x000800F5, then + 245 = 0x000801EA.
    EXPECT_EQ(programWrites(), (W{{0x00080000, 245}, {0x000800F5, 245}, {0x000801EA, 110}}));
    EXPECT_EQ(module.subCodes(), (QList<quint8>{0, 4, 6, 7, 6, 7, 6, 7, 5}));
    EXPECT_EQ(module.memoryAt(0x00080000, 600), bytes600());
    EXPECT_EQ(fx.logLines, (QStringList{QStringLiteral("Ответ на функцию \"Get Device Status\": 11"),
                                        QStringLiteral("Begin Programming: OK"), QStringLiteral("Запись ПО: OK"),
                                        QStringLiteral("End Programming: OK")}));
    EXPECT_EQ(fx.link.errorCount(), 0);
    EXPECT_EQ(fx.link.goodCount(), 4); // Get Device Status and three blocks
    EXPECT_DOUBLE_EQ(fx.link.progress(), 1.0);
    EXPECT_FALSE(fx.link.busy());
    // The module gets its second after Begin Programming.
    EXPECT_NE(std::find(fx.clock.sleeps().begin(), fx.clock.sleeps().end(), 1000), fx.clock.sleeps().end());
}

TEST_F(FirmwareWriterTest, RetryHalvesTheBlockAtTheSameAddress)
{
    int writes = 0;
    module.tamper = [&](const QByteArray &req, const QByteArray &ans) {
        return req[2] == 6 && ++writes == 1 ? QByteArray() : ans; // the first block's write goes unanswered
    };
    EXPECT_TRUE(FWritePO(fx.link, image));
    using W = QList<std::pair<quint32, int>>;
    // The dropped 245-byte write is retried at 0x00080000 with 245 / 2 = 122 bytes. The next full
    // block starts at 0x00080000 + 122 = 0x0008007A, the one after at 0x0008016F, and the last
    // carries 600 - 122 - 245 = 233 bytes.
    EXPECT_EQ(programWrites(), (W{{0x00080000, 245}, {0x00080000, 122}, {0x0008007A, 245}, {0x0008016F, 233}}));
    EXPECT_EQ(module.memoryAt(0x00080000, 600), bytes600());
    // requests[2] is the first Write Program, coming after status and Begin Programming; the log
    // line quotes it with its CRC appended.
    EXPECT_EQ(fx.logged(QStringLiteral("Запись. Error: dwbytes=0 Запрос:")
                        + BinToStr(withCrc(module.requests[2]))), 1);
    EXPECT_EQ(fx.link.errorCount(), 1);
}

// Read-back answers that differ from what was written (data, or the header the address and
// function checks look at) never make a block be written again: the whole sequence runs as
// usual, but the flash ends as failed, naming how many blocks were affected.
TEST_F(FirmwareWriterTest, ReadBackDifferencesCompleteTheSequenceButFailTheFlash)
{
    // lines is both how often c.line must appear in the log and a lower bound on the link's error
    // count.
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> damage;   // on the second block's read-back, CRC made good again
        QString line;
        int lines;
    };
    const Case cases[] = {
        {"data", [](QByteArray &a) { a[8] = char(~a[8]); a[9] = char(~a[9]); },
         QStringLiteral("Проверка записанных и считанных данных. Error: Ошибка"), 2},
        {"address", [](QByteArray &a) { a[4] = char(a[4] ^ 0x10); }, QStringLiteral("Проверка. Error: Ошибка заголовка"), 1},
        {"function", [](QByteArray &a) { a[1] = char(0xEC); }, QStringLiteral("Проверка. Error: Ошибка заголовка"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh fixture and module, so logs, counters and memory from one case
        // cannot carry into the next.
        LinkFixture f;
        FakeProgramModule m;
        f.port.setResponder([&](const QByteArray &frame) { return m(frame); });
        m.tamper = [&](const QByteArray &req, const QByteArray &ans) {
            // Only the second block's read-back, at 0x000800F5, is damaged. The CRC is stripped,
            // the body altered and a valid CRC appended, so the failure comes from the comparison
            // and not from the checksum.
            if (req[2] != 7 || FakeProgramModule::addressOf(req) != 0x000800F5)
                return ans;
            QByteArray bad = ans.left(ans.size() - 2);
            c.damage(bad);
            return withCrc(bad);
        };
        EXPECT_FALSE(FWritePO(f.link, image));
        EXPECT_EQ(f.logged(c.line), c.lines);
        EXPECT_EQ(m.subCodes(), (QList<quint8>{0, 4, 6, 7, 6, 7, 6, 7, 5})); // no block repeated, programming ended
        EXPECT_EQ(f.logged(QStringLiteral("Запись ПО: OK")), 0);
        EXPECT_EQ(f.logged(QStringLiteral("Запись ПО: данные, считанные при проверке, не совпадают с записанными (блоков: 1)")), 1);
        EXPECT_EQ(f.logLines.last(), QStringLiteral("End Programming: OK"));
        EXPECT_GE(f.link.errorCount(), c.lines);
    }
}

TEST_F(FirmwareWriterTest, BadCrcOnReadBackRetriesTheBlock)
{
    int reads = 0;
    module.tamper = [&](const QByteArray &req, const QByteArray &ans) {
        if (req[2] == 7 && ++reads == 1) {
            QByteArray bad = ans;
            // Flipping bits in the last CRC byte of the first read-back fails the checksum; unlike
            // a content mismatch, this retries the block at the same address with half its size.
            bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x55);
            return bad;
        }
        return ans;
    };
    EXPECT_TRUE(FWritePO(fx.link, image));
    EXPECT_EQ(fx.logged(QStringLiteral("Проверка. FastCRC16")), 1);
    EXPECT_EQ(programWrites().first(), (std::pair<quint32, int>{0x00080000, 245}));
    EXPECT_EQ(programWrites()[1], (std::pair<quint32, int>{0x00080000, 122}));
}

TEST_F(FirmwareWriterTest, ExhaustedBlockStopsWritingButStillEndsProgramming)
{
    fx.link.setAttemptCounts(3, 2);
    // Every Write Program not aimed at 0x00080000 goes unanswered, so the first block succeeds and
    // the second never does.
    module.tamper = [&](const QByteArray &req, const QByteArray &ans) {
        return req[2] == 6 && FakeProgramModule::addressOf(req) != 0x00080000 ? QByteArray() : ans;
    };
    EXPECT_FALSE(FWritePO(fx.link, image));
    // 247 is the 2 bytes of the type-4 record plus the single 245-byte block that was written.
    EXPECT_TRUE(fx.logged(QStringLiteral("Ошибка при записи в контроллер. Позиция: 247"))); // bytes done, the type-4 piece included
    EXPECT_TRUE(fx.logged(QStringLiteral("Ошибка при записи в контроллер. Запись ПО не выполнена")));
    EXPECT_EQ(module.subCodes().last(), 5);
    EXPECT_EQ(fx.logLines.last(), QStringLiteral("End Programming: OK"));
}

TEST_F(FirmwareWriterTest, DeletionSendsGetDeviceStatusAndBeginProgrammingOnly)
{
    // An empty image succeeds after only Get Device Status and Begin Programming, with no blocks
    // and no End Programming.
    EXPECT_TRUE(FWritePO(fx.link, {}));
    EXPECT_EQ(module.subCodes(), (QList<quint8>{0, 4}));
}

TEST_F(FirmwareWriterTest, NothingIsProgrammedWithoutStatusOrWhenBeginIsRefused)
{
    fx.link.setAttemptCounts(3, 4);
    module.deviceStatus = 0;
    // Every Get Device Status request is dropped: four requests are sent, each counts as one
    // error, and nothing else follows.
    module.tamper = [](const QByteArray &req, const QByteArray &ans) { return req[2] == 0 ? QByteArray() : ans; };
    EXPECT_FALSE(FWritePO(fx.link, image));
    EXPECT_EQ(module.subCodes(), (QList<quint8>{0, 0, 0, 0}));
    EXPECT_EQ(fx.link.errorCount(), 4);
    EXPECT_EQ(fx.logLines.last(), QStringLiteral("Нет ответа на функцию: Get Device Status"));
    EXPECT_EQ(fx.logged(QStringLiteral("Error: dwbytes=0")), 0); // this loop writes no line per attempt

    // Clearing the recorded requests keeps the module's other state but lets subCodes show only
    // the second run.
    module.requests.clear();
    module.tamper = {};
    // A non-zero status on Begin Programming stops the sequence before any block or End
    // Programming is sent.
    module.beginStatus = 3;
    EXPECT_FALSE(FWritePO(fx.link, image));
    EXPECT_EQ(module.subCodes(), (QList<quint8>{0, 4}));
    // busy is cleared even when the routine gives up early.
    EXPECT_FALSE(fx.link.busy());
}
} // namespace
