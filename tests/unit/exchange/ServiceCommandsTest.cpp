/*
 * Tests the service-command layer: single-attempt commands through FWriteCmd or svc::sendCommand,
 * the memory test with its longer answer wait, counter reset and variable writes to registers, the
 * serial number write framed by Begin and End Programming, and the clock write. Answers are queued
 * on the fake port or produced by a responder. Each test checks the exact frames written, the
 * result, the log lines, and whether the link's counters and busy flag changed. Service commands
 * and the serial number write leave the good and error counts alone, while counter reset and
 * variable writes are counted and retried.
 */
#include "LinkFixture.h"

#include "exchange/Frame.h"
#include "exchange/Routines.h"
#include "exchange/ServiceCommands.h"
#include "service/Log.h"
#include "service/WgError.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
using F = LinkFixture;

class CommandTest : public ::testing::Test {
protected:
    LinkFixture fx;
};

// result is what svc::sendCommand returns: 0 or a reported value on success, -1 when the answer is
// rejected or missing.
struct CommandCase {
    const char *name;
    quint8 code;
    QByteArray answer; // empty: silence
    int result;
    QString logLine;
};

class FWriteCmdCases : public ::testing::TestWithParam<CommandCase> {};

TEST_P(FWriteCmdCases, OneAttemptResultAndLogLine)
{
    LinkFixture fx;
    const CommandCase &c = GetParam();
    // An empty answer means the port stays silent for the single request.
    if (c.answer.isEmpty())
        fx.port.queueSilence();
    else
        fx.port.queueAnswer(c.answer);

    EXPECT_EQ(svc::sendCommand(fx.link, ServiceCommand(c.code)), c.result);
    ASSERT_EQ(fx.port.writes().size(), 1); // a single attempt, whatever happened
    EXPECT_EQ(fx.port.writes()[0], F::frame({1, 0x6C, c.code}));
    EXPECT_EQ(fx.logLines.last(), c.logLine);
    EXPECT_EQ(fx.link.errorCount(), 0); // service commands keep no counts
    EXPECT_EQ(fx.link.goodCount(), 0);
}

// Reset Device counts as done even when the module is silent or sends garbage. Stop and Run need
// an echo of their own sub-code, a valid CRC and a zero status; the log quotes whatever answer
// bytes it got in hex, or nothing after silence. Test External RAM returns the status byte itself,
// so 0xFF gives 255. Get Program Stack returns the count byte, 5, and a count of 4 with four bytes
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Answers, FWriteCmdCases,
    ::testing::Values(
        CommandCase{"resetSilent", 1, {}, 0, QStringLiteral("Reset Device: OK")},
        CommandCase{"resetGarbage", 1, F::bytes({9, 9, 9}), 0, QStringLiteral("Reset Device: OK")},
        CommandCase{"stopOk", 2, F::frame({1, 0x6C, 2, 0}), 0, QStringLiteral("Stop Device: OK")},
        CommandCase{"stopStatusOne", 2, F::frame({1, 0x6C, 2, 1}), -1, QStringLiteral("Stop Device: Ответ: 01")},
        CommandCase{"runStatusFF", 3, F::frame({1, 0x6C, 3, 0xFF}), -1, QStringLiteral("Run Device: Ответ: FF")},
        CommandCase{"runWrongEcho", 3, F::frame({1, 0x6C, 2, 0}), -1, QStringLiteral("Run Device: Ответ: 00")},
        CommandCase{"runBadCrc", 3, F::bytes({1, 0x6C, 3, 0, 0, 0}), -1, QStringLiteral("Run Device: Ответ: 00")},
        CommandCase{"runSilent", 3, {}, -1, QStringLiteral("Run Device: Ответ: ")},
        CommandCase{"endOk", 5, F::frame({1, 0x6C, 5, 0}), 0, QStringLiteral("End Programming: OK")},
        CommandCase{"ramAllBits", 8, F::frame({1, 0x6C, 8, 0xFF}), 255, QStringLiteral("Test External RAM: Нет ответа")},
        CommandCase{"stackTop", 9, F::frame({1, 0x6C, 9, 5, 0x12, 0x34, 0x56, 0x78, 0x9A}), 5,
                    QStringLiteral("Get Program Stack: Ответ: 05123456789A")},
        CommandCase{"stackCountTooSmall", 9, F::frame({1, 0x6C, 9, 4, 1, 2, 3, 4}), -1,
                    QStringLiteral("Get Program Stack: Ответ: 04")},
        CommandCase{"stackShort", 9, F::bytes({1, 0x6C, 9, 5, 1, 2, 3}), -1,
                    QStringLiteral("Get Program Stack: Ответ: 0501")}),
    [](const ::testing::TestParamInfo<CommandCase> &i) { return std::string(i.param.name); });

TEST_F(CommandTest, StackTopComesOnlyFromAValidAnswer)
{
    fx.port.queueAnswer(F::frame({1, 0x6C, 9, 5, 0x12, 0x34, 0x56, 0x78, 0x9A}));
    CommandReply reply;
    // The stack top is the five bytes after the count byte.
    EXPECT_TRUE(FWriteCmd(fx.link, ServiceCommand::GetProgramStack, &reply));
    EXPECT_EQ(reply.stackTop, F::bytes({0x12, 0x34, 0x56, 0x78, 0x9A}));
    fx.port.queueAnswer(F::bytes({1, 0x6C, 9, 5, 1, 2, 3, 4, 5, 0, 0})); // bad CRC: not taken
    CommandReply bad;
    EXPECT_FALSE(FWriteCmd(fx.link, ServiceCommand::GetProgramStack, &bad));
    // A rejected answer leaves the reply untouched, not partly filled.
    EXPECT_TRUE(bad.stackTop.isEmpty());
}

TEST_F(CommandTest, RejectedAnswerIsNotLoggedWithoutTheDetailedLog)
{
    // With the detailed log off, a rejected Stop Device writes nothing, unlike the parameterised
    // cases, where the log records the answer.
    LogHub::setDetailed(false);
    fx.port.queueAnswer(F::frame({1, 0x6C, 2, 1}));
    EXPECT_FALSE(FWriteCmd(fx.link, ServiceCommand::StopDevice));
    EXPECT_TRUE(fx.logLines.isEmpty());
}

TEST_F(CommandTest, UnsupportedCodeIsRaisedAndNothingIsSent)
{
    // Codes 0 and 10 sit on either side of the sub-codes 1 to 9 used above. Each throws before any
    // frame is written, and the message carries the routine location on a second line.
    for (quint8 code : {0, 10}) {
        try {
            FWriteCmd(fx.link, ServiceCommand(code));
            ADD_FAILURE() << "code " << int(code) << " must raise";
        } catch (const WgError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("FWriteCmd: неподдерживаемая функция: %1\n[TReadThread.FWriteCmd]").arg(code));
        }
    }
    EXPECT_TRUE(fx.port.writes().isEmpty());
}

TEST_F(CommandTest, MemoryTestWaitsLongerThenRestoresTheAnswerWaitAndReports)
{
    struct Case { QByteArray answer; bool ok; QString report; };
    // Status 0x05 has bits 0 and 2 set and is reported as 1,3, the set bits counted from one; zero
    // means no errors, and silence gets its own report.
    const Case cases[] = {
        {F::frame({1, 0x6C, 8, 0x05}), false, QStringLiteral("Ошибка м/с: 1,3")},
        {F::frame({1, 0x6C, 8, 0x00}), true, QStringLiteral("Тест DataFRAM: ошибок не обнаружено")},
        {QByteArray(), false, QStringLiteral("Нет ответа от контроллера")},
    };
    // setupPort is called first, so the port holds applied settings that can be compared after
    // each run.
    fx.link.setupPort(fx.link.settings());
    for (const Case &c : cases) {
        if (c.answer.isEmpty())
            fx.port.queueSilence();
        else
            fx.port.queueAnswer(c.answer);
        // The elapsed fake-clock time shows how long the routine waited for an answer.
        const quint32 before = fx.clock.tickMs();
        CommandReply reply;
        EXPECT_EQ(FWriteCmd(fx.link, ServiceCommand::TestExternalRam, &reply), c.ok);
        EXPECT_EQ(reply.memoryTestReport, c.report);
        EXPECT_TRUE(fx.logged(c.report));
        // After the long wait the answer timeout is back to 500, both in the port and in the
        // stored settings.
        EXPECT_EQ(fx.port.applied().Timeouts.ReadTotalTimeoutConstant, 500u);
        EXPECT_EQ(fx.link.settings().Timeouts.ReadTotalTimeoutConstant, 500u);
        if (c.answer.isEmpty()) { // the silent module was waited for the long answer time
            EXPECT_GE(fx.clock.tickMs() - before, 45000u);
        }
    }
}

TEST_F(CommandTest, ZeroCountersRangesByModuleType)
{
    using enum ModuleType;
    struct Case { ModuleType type; int start; int count; };
    // WG01 clears 16 registers from 0x0006, WG41 and WG43 clear two from 0x0004, and WGXU and WGXR
    // clear 24 from 0x0020.
    const Case cases[] = {{WG01, 0x0006, 16}, {WG41, 0x0004, 2}, {WG43, 0x0004, 2}, {WGXU, 0x0020, 24}, {WGXR, 0x0020, 24}};
    // The responder echoes the first six request bytes, that is address, function, start and
    // count, with a fresh CRC.
    fx.port.setResponder([](const QByteArray &req) { return withCrc(req.left(6)); });
    for (const Case &c : cases) {
        SCOPED_TRACE(index(c.type));
        fx.port.clearRecord();
        fx.logLines.clear();
        // The port record and the log are cleared for each type, so the expectation of one frame
        // and one line holds per type.
        EXPECT_TRUE(FZeroCounters(fx.link, c.type));
        ASSERT_EQ(fx.port.writes().size(), 1);
        // For WG01 this is start 0x0006, count 16 and a byte count of 32, followed by 32 zero data
        // bytes.
        QByteArray expected = F::bytes({1, 0x10, 0, c.start, 0, c.count, 2 * c.count});
        expected += QByteArray(2 * c.count, '\0');
        EXPECT_EQ(fx.port.writes()[0], withCrc(expected));
        EXPECT_EQ(fx.logLines, QStringList{QStringLiteral("Сброс счетчиков: ОК")});
        EXPECT_FALSE(fx.link.busy());
    }
    // Types without counters are never sent a request.
    for (ModuleType type : {WG03, WG05, WG42, WG46, Undefined}) {
        fx.port.clearRecord();
        EXPECT_FALSE(FZeroCounters(fx.link, type));
        EXPECT_TRUE(fx.port.writes().isEmpty());
        // svc::zeroCountersOffered gives the same refusal for these types.
        EXPECT_FALSE(svc::zeroCountersOffered(type));
    }
}

TEST_F(CommandTest, ZeroCountersRejectsAWrongEchoOnEveryAttempt)
{
    fx.link.setAttemptCounts(3, 3);
    // An exception answer is five bytes; a correct-length answer with the wrong start fails the echo.
    fx.port.queueAnswer(F::frame({1, 0x90, 2}));
    fx.port.queueAnswer(F::frame({1, 0x10, 0, 5, 0, 2}));
    fx.port.queueAnswer(F::frame({1, 0x10, 0, 5, 0, 2}));
    // Three attempts bring three errors, but only the two wrong-start answers log the header
    // error; the exception answer fails on its length.
    EXPECT_FALSE(FZeroCounters(fx.link, ModuleType::WG41));
    EXPECT_EQ(fx.port.writes().size(), 3);
    EXPECT_EQ(fx.link.errorCount(), 3);
    EXPECT_EQ(fx.logged(QStringLiteral("Error: Ошибка заголовка")), 2);
    EXPECT_EQ(fx.logLines.last(), QStringLiteral("Ошибка при записи переменных в контроллер: сброс счетчиков не выполнен"));
}

TEST_F(CommandTest, VariablesGoToTheirRegistersBigEndian)
{
    fx.port.setResponder([](const QByteArray &req) { return withCrc(req.left(6)); });
    EXPECT_TRUE(FWriteVar1(fx.link, qint16(0x1234)));
    EXPECT_TRUE(FWriteVar2(fx.link, qint16(-2)));
    ASSERT_EQ(fx.port.writes().size(), 2);
    // Var1 goes to register 2 and Var2 to register 4, one register each, high byte first, so -2 is
    // sent as FF FE.
    EXPECT_EQ(fx.port.writes()[0], F::frame({1, 0x10, 0, 2, 0, 1, 2, 0x12, 0x34}));
    EXPECT_EQ(fx.port.writes()[1], F::frame({1, 0x10, 0, 4, 0, 1, 2, 0xFF, 0xFE}));
    EXPECT_TRUE(fx.logLines.isEmpty()); // success writes no line
    EXPECT_EQ(fx.link.goodCount(), 2);

    // With no responder every request goes unanswered, so both attempts fail and the failure line
    // is logged.
    fx.port.setResponder({});
    fx.link.setAttemptCounts(3, 2);
    EXPECT_FALSE(FWriteVar1(fx.link, 1));
    // The two extra frames are the two attempts of the failed call.
    EXPECT_EQ(fx.port.writes().size(), 4);
    EXPECT_EQ(fx.logLines.last(), QStringLiteral("Ошибка при записи переменных в контроллер"));
}

TEST_F(CommandTest, VariableWriteWaitsOutAnAssertedBreak)
{
    fx.port.setResponder([](const QByteArray &req) { return withCrc(req.left(6)); });
    fx.link.resetBreakTimer();
    fx.link.setBreakMode(true);
    fx.clock.advance(2001); // the next check asserts the break for 400 ms
    EXPECT_TRUE(FWriteVar1(fx.link, 7));
    ASSERT_EQ(fx.port.writes().size(), 1);
    // The write time must come after the break asserted at 2001 ms has been held for its full 400
    // ms.
    EXPECT_GT(fx.port.writeTimes()[0], 1000u + 2001u + 400u); // sent only after the break was cleared
}

TEST_F(CommandTest, SerialNumberWrite)
{
    // Begin Programming, Write Program of the 8 characters at 0x00200000, End Programming.
    fx.port.setResponder([](const QByteArray &req) {
        // Write Program is answered with an echo of its first eight bytes, and every other
        // sub-code with an echo of three bytes plus a zero status.
        if (req[2] == 6)
            return withCrc(req.left(8));
        return withCrc(req.left(3) + QByteArray(1, '\0'));
    });
    // The spy counts serialNumberWritten emissions; a successful write emits it once.
    QSignalSpy written(&fx.events, &ExchangeEvents::serialNumberWritten);
    EXPECT_TRUE(FWrite_SN(fx.link, QStringLiteral("00012345")));
    ASSERT_EQ(fx.port.writes().size(), 3);
    EXPECT_EQ(fx.port.writes()[0], F::frame({1, 0x6C, 4}));
    EXPECT_EQ(fx.port.writes()[1],
              F::frame({1, 0x6C, 6, 0, 0, 0x20, 0, 8, '0', '0', '0', '1', '2', '3', '4', '5'}));
    EXPECT_EQ(fx.port.writes()[2], F::frame({1, 0x6C, 5}));
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(fx.logLines, (QStringList{QStringLiteral("Begin Programming: OK"),
                                        QStringLiteral("Запись серийного номера 00012345 : OK"),
                                        QStringLiteral("End Programming: OK")}));
    EXPECT_EQ(fx.link.goodCount() + fx.link.errorCount(), 0);
}

TEST_F(CommandTest, SerialNumberNotWritten)
{
    // Seven characters: nothing at all.
    EXPECT_FALSE(FWrite_SN(fx.link, QStringLiteral("0001234")));
    // The seven-character number is refused before anything is sent or logged.
    EXPECT_TRUE(fx.port.writes().isEmpty());
    EXPECT_TRUE(fx.logLines.isEmpty());

    // Begin Programming refused: nothing more is sent.
    fx.port.queueAnswer(F::frame({1, 0x6C, 4, 1}));
    EXPECT_FALSE(FWrite_SN(fx.link, QStringLiteral("00012345")));
    EXPECT_EQ(fx.port.writes().size(), 1);

    // Every Write Program attempt fails: no End Programming, no counts.
    fx.port.clearRecord();
    fx.link.setAttemptCounts(3, 2);
    // Begin Programming succeeds, then the two Write Program attempts get silence and a bad CRC:
    // three frames in all and no End Programming.
    fx.port.queueAnswer(F::frame({1, 0x6C, 4, 0}));
    fx.port.queueSilence();
    fx.port.queueAnswer(F::bytes({1, 0x6C, 6, 0, 0, 0x20, 0, 8, 0, 0})); // bad CRC
    QSignalSpy written(&fx.events, &ExchangeEvents::serialNumberWritten);
    EXPECT_FALSE(FWrite_SN(fx.link, QStringLiteral("00012345")));
    EXPECT_EQ(fx.port.writes().size(), 3);
    EXPECT_EQ(written.size(), 0);
    EXPECT_EQ(fx.logLines.last(), QStringLiteral("Ошибка при записи в контроллер. Запись серийного номера не выполнена"));
    EXPECT_TRUE(fx.logged(QStringLiteral("FastCRC16")));
    EXPECT_EQ(fx.link.goodCount() + fx.link.errorCount(), 0);
}

TEST_F(CommandTest, ClockWriteSendsByteFourAsZeroAndChecksTheShortAnswer)
{
    // Byte 4 of the clock array (0xAA here) is sent as zero; the other seven bytes go out
    // unchanged.
    const std::array<quint8, 8> clock = {0x25, 0x05, 0x28, 0x16, 0xAA, 0x0B, 0x0C, 0x1A};
    const QByteArray good = F::frame({1, 0x66, 0});
    const QByteArray exception = F::frame({1, 0xE6, 1});
    struct Case { QByteArray answer; bool ok; };
    // Only the exact three-byte answer with its CRC passes; an exception answer, a truncated one
    // and one whose CRC bytes are zero all fail.
    for (const Case &c : {Case{good, true}, Case{exception, false}, Case{good.left(4), false},
                          Case{F::bytes({1, 0x66, 0, 0, 0}), false}}) {
        fx.port.clearRecord();
        fx.port.queueAnswer(c.answer);
        EXPECT_EQ(FWrite_RT(fx.link, clock), c.ok);
        ASSERT_EQ(fx.port.writes().size(), 1);
        EXPECT_EQ(fx.port.writes()[0], F::frame({1, 0x66, 0x25, 0x05, 0x28, 0x16, 0x00, 0x0B, 0x0C, 0x1A}));
        EXPECT_EQ(fx.logLines.last(), c.ok ? QStringLiteral("Установка времени: OK")
                                           : QStringLiteral("Ошибка при записи в контроллер. Установка времени не выполнена"));
        EXPECT_TRUE(fx.link.busy()); // the next status poll clears it
    }
}
} // namespace
