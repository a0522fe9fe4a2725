// Firmware writing and service commands through the exchange thread over a pseudo-terminal
// against the simulated module.
#include "CliRunner.h"

#include "exchange/ServiceCommands.h"
#include "exchange/TReadThread.h"
#include "firmware/HexFile.h"
#include "service/Hex.h"
#include "service/Log.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds one Intel HEX record: length, 16-bit address, type, data, then the two's complement of
// the byte sum. For type 4 with data 00 08, the bytes 02 00 00 04 00 08 sum to 0x0E, so the check
// byte is 0xF2 and the record is :020000040008F2.
QString hexRecord(int address, int type, const QByteArray &data)
{
    QByteArray raw;
    raw.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF)).append(char(type));
    raw.append(data);
    unsigned sum = 0;
    for (char c : raw)
        sum += quint8(c);
    raw.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return QLatin1Char(':') + QString::fromLatin1(raw.toHex().toUpper());
}

// An operating-system image of `size` bytes at 0x00080000: the name marker at 0x0010 points to
// "WGOS 7.1" at 0x0100 and, data byte 0 being 00, to the user task "Pump" at 0x0180.
QByteArray osImage(int size)
{
    // 31 is odd, so any 256 consecutive bytes of this pattern are all different. A block that
    // lands at the wrong place therefore shows up in the comparison.
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + 7) & 0xFF);
    data[0x0F] = char(0xF0);
    data.replace(0x10, 6, QByteArray("\x00\x00\x01\x55\x80\x01", 6));
    data.replace(0x100, 9, QByteArray("WGOS 7.1\0", 9));
    data.replace(0x180, 5, QByteArray("Pump\0", 5));
    return data;
}

// Writes one type-4 record for the upper address word, then one data record per 16 bytes with
// addresses counting from 0, then the end record, each line ended by CRLF. upper 0x0008 puts the
// image at 0x00080000. A 1500-byte image gives 93 full records and one record of 12 bytes.
QByteArray hexFileText(const QByteArray &image, quint16 upper)
{
    QStringList lines{hexRecord(0, 4, QByteArray(1, char(upper >> 8)) + QByteArray(1, char(upper & 0xFF)))};
    for (int a = 0; a < image.size(); a += 16)
        lines << hexRecord(a, 0, image.mid(a, 16));
    lines << QStringLiteral(":00000001FF");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Parses one fault text into a one-element list for setFaults. A text that does not parse fails
// the test, but the list is still returned.
QList<wgsim::Fault> faults(const char *text)
{
    bool ok = false;
    const wgsim::Fault f = wgsim::parseFault(QString::fromLatin1(text), &ok);
    EXPECT_TRUE(ok) << text;
    return {f};
}

// A WG-43 on a pseudo-terminal and the exchange thread running on it, with the detailed log.
class FirmwareLink : public ::testing::Test {
protected:
    // The log hook is connected before the exchange thread starts. The thread must finish a first
    // pass and see the module online before any test sends a request.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LogHub::setFileEnabled(false);
        LogHub::setDetailed(true);
        // DirectConnection runs the lambda on the emitting thread, which can be the exchange
        // thread, so every access to the log goes through the mutex. The lambda drops everything
        // up to the first space. A line without a space is kept whole, because indexOf returns -1
        // and the cut starts at 0.
        conn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, &LogHub::instance(),
                                [this](const QString &line) {
                                    QMutexLocker lock(&logMutex);
                                    log << line.mid(line.indexOf(QLatin1Char(' ')) + 1);
                                },
                                Qt::DirectConnection);
        wgsim::SimOptions o;
        o.moduleType = ModuleType::WG43;
        o.address = 5;
        sim = std::make_unique<wgsim::SimServer>(o);
        QString error;
        ASSERT_TRUE(sim->startPty(&error)) << error.toStdString();
        module().setMemoryTestMs(100);

        TPortProperties p;
        p.ComPort = sim->endpoint();
        // RTU 5 matches the simulator's address 5.
        p.RTU = 5;
        p.Timeouts.ReadTotalTimeoutConstant = 300;
        thread = std::make_unique<TReadThread>();
        thread->setAttemptCounts(p.TryCntRead, p.TryCntWrite);
        ASSERT_TRUE(thread->startAndWait(p));
        ASSERT_TRUE(thread->waitForPass(10000));
        ASSERT_TRUE(thread->snapshot()->online);
    }

    // The exchange thread is destroyed first, while its port still exists, and then the simulator
    // is stopped. LogHub's settings are static and would carry into the next test, so detailed
    // logging is switched back off.
    void TearDown() override
    {
        thread.reset();
        sim->stop();
        QObject::disconnect(conn);
        LogHub::setDetailed(false);
    }

    wgsim::Module &module() { return sim->module(); }

    // Blocks until the request with this id finishes or timeoutMs passes, then returns its result.
    RequestResult run(RequestId id, int timeoutMs = 30000) { return thread->wait(id, timeoutMs); }

    QStringList logLines()
    {
        QMutexLocker lock(&logMutex);
        return log;
    }
    // Counts lines equal to text exactly, so a test checks both that a step was logged and how
    // many times.
    int logged(const QString &text) { return int(logLines().count(text)); }
    void clearLog()
    {
        QMutexLocker lock(&logMutex);
        log.clear();
    }

    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<wgsim::SimServer> sim;
    std::unique_ptr<TReadThread> thread;
    QMetaObject::Connection conn;
    // log is filled from the exchange thread and read from the test thread, always under logMutex.
    QMutex logMutex;
    QStringList log;
};

TEST_F(FirmwareLink, FlashedImageReadsBackFromTheModule)
{
    const QByteArray image = osImage(1500);
    const HexLoadResult file = ReadHexFile(writeFile(QStringLiteral("os.hex"), hexFileText(image, 0x0008)),
                                           HexNames::Recognise);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.osName, QStringLiteral("WGOS 7.1"));
    EXPECT_EQ(file.userTaskName, QStringLiteral("Pump"));

    // SetDataToWrite queues the pieces and returns the request id that run waits on.
    EXPECT_EQ(run(thread->SetDataToWrite(file.pieces)), RequestResult::Ok);
    EXPECT_EQ(module().program(0x00080000, image.size()), image);
    EXPECT_FALSE(module().programming());
    EXPECT_EQ(logged(QStringLiteral("Begin Programming: OK")), 1);
    EXPECT_EQ(logged(QStringLiteral("Запись ПО: OK")), 1);
    EXPECT_EQ(logged(QStringLiteral("End Programming: OK")), 1);
    // progress reaches 1.0 once every block has been written.
    EXPECT_DOUBLE_EQ(thread->snapshot()->progress, 1.0);
}

TEST_F(FirmwareLink, BadCrcOnAReadBackIsCountedAndTheBlockRetried)
{
    const QByteArray image = osImage(600);
    // One read-back answers with a bad check sum and the block is read again. The flash still ends
    // Ok with the image intact, and the error count rises by at least one.
    sim->setFaults(faults("badcrc@0x6C.7#1"));
    const int errorsBefore = thread->snapshot()->errorCount;
    // Gives the same upper-address record and data that hexFileText would produce for this image,
    // without going through a file.
    const TDataToWrite pieces = {{0, 4, QByteArray("\x00\x08", 2)}, {0, 0, image}};
    EXPECT_EQ(run(thread->SetDataToWrite(pieces)), RequestResult::Ok);
    EXPECT_EQ(module().program(0x00080000, image.size()), image);
    EXPECT_EQ(logged(QStringLiteral("Проверка. FastCRC16")), 1);
    EXPECT_GE(thread->snapshot()->errorCount, errorsBefore + 1);
}

TEST_F(FirmwareLink, ReadBackFromAnotherAddressEndsTheFlashFailed)
{
    const QByteArray image = osImage(600);
    sim->setFaults(faults("addr@0x6C.7#1"));   // the first block's read-back: valid CRC, wrong address
    const TDataToWrite pieces = {{0, 4, QByteArray("\x00\x08", 2)}, {0, 0, image}};
    // A wrong-address answer is not taken as a good read-back. The flash fails with one mismatched
    // block, even though every block was sent and programming was still ended.
    EXPECT_EQ(run(thread->SetDataToWrite(pieces)), RequestResult::Failed);
    EXPECT_EQ(module().program(0x00080000, image.size()), image);   // every block still went out
    EXPECT_EQ(logged(QStringLiteral("Проверка. Error: Ошибка заголовка")), 1);
    EXPECT_EQ(logged(QStringLiteral("Запись ПО: данные, считанные при проверке, не совпадают с записанными (блоков: 1)")), 1);
    EXPECT_EQ(logged(QStringLiteral("Запись ПО: OK")), 0);
    EXPECT_EQ(logged(QStringLiteral("End Programming: OK")), 1);
}

TEST_F(FirmwareLink, RefusedBeginProgrammingWritesNothing)
{
    // Begin Programming is refused, so no block is sent and the memory keeps the all-0xFF contents
    // the simulator starts with. End Programming is not sent either.
    sim->setFaults(faults("refuse@0x6C.4"));
    const TDataToWrite pieces = {{0, 4, QByteArray("\x00\x08", 2)}, {0, 0, osImage(300)}};
    EXPECT_EQ(run(thread->SetDataToWrite(pieces)), RequestResult::Failed);
    EXPECT_EQ(module().program(0x00080000, 300), QByteArray(300, char(0xFF)));
    EXPECT_EQ(logged(QStringLiteral("Begin Programming: Ответ: 01")), 1);
    EXPECT_EQ(logged(QStringLiteral("End Programming: OK")), 0);
}

TEST_F(FirmwareLink, DeletionRemovesTheUserTask)
{
    ASSERT_TRUE(module().hasUserApp());
    // An empty set of pieces asks for the user task to be deleted.
    EXPECT_EQ(run(thread->SetDataToWrite({})), RequestResult::Ok);
    EXPECT_FALSE(module().hasUserApp());
    EXPECT_EQ(logged(QStringLiteral("End Programming: OK")), 0); // a deletion never ends programming
}

TEST_F(FirmwareLink, SerialNumberAndClock)
{
    // The spy is made before the request, so the serialNumberWritten emission cannot be missed.
    QSignalSpy written(&thread->events(), &ExchangeEvents::serialNumberWritten);
    EXPECT_EQ(run(thread->SetSN(QStringLiteral("00012345"))), RequestResult::Ok);
    EXPECT_EQ(module().serialNumber(), QStringLiteral("00012345"));
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(logged(QStringLiteral("Запись серийного номера 00012345 : OK")), 1);

    // 15.03.2026 12:45:30.50
    const std::array<quint8, 8> clock = {50, 30, 45, 12, 0, 15, 3, 26};
    EXPECT_EQ(run(thread->SetRealTime(clock)), RequestResult::Ok);
    const QDateTime set(QDate(2026, 3, 15), QTime(12, 45, 30, 500));
    // The module's clock keeps running after it is set, so a few seconds of drift is allowed.
    EXPECT_LE(std::abs(module().clock().msecsTo(set)), 5000);
    EXPECT_EQ(logged(QStringLiteral("Установка времени: OK")), 1);
}

TEST_F(FirmwareLink, ServiceCommandsAndTheirLogLines)
{
    struct Case { ServiceCommand code; QString line; };
    const Case cases[] = {
        {ServiceCommand::StopDevice, QStringLiteral("Stop Device: OK")},
        {ServiceCommand::RunDevice, QStringLiteral("Run Device: OK")},
        {ServiceCommand::ResetDevice, QStringLiteral("Reset Device: OK")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(run(thread->SetCmd(c.code)), RequestResult::Ok);
        EXPECT_EQ(logged(c.line), 1);
        thread->waitForPass(5000); // a reset restarts the module; let it answer again
    }
    // The stack top bytes come back in the request's outcome. The log shows them through BinToStr,
    // led by a byte that holds their count.
    const RequestId stackId = thread->SetCmd(ServiceCommand::GetProgramStack);
    EXPECT_EQ(run(stackId), RequestResult::Ok);
    const QByteArray stack = thread->outcome(stackId).stackTop;
    const QStringList lines = logLines();
    const QString stackLine = QStringLiteral("Get Program Stack: Ответ: ") + BinToStr(QByteArray(1, char(stack.size())) + stack);
    EXPECT_GE(stack.size(), 5);
    EXPECT_EQ(lines.count(stackLine), 1);

    QSignalSpy finished(&thread->events(), &ExchangeEvents::requestFinished);
    // Mask 0x05 has bits 0 and 2 set. The test expects the report to name chips 1 and 3 and the
    // request to fail.
    module().setMemoryFaults(0x05);
    const RequestId testId = thread->SetCmd(ServiceCommand::TestExternalRam);
    EXPECT_EQ(run(testId), RequestResult::Failed);
    EXPECT_EQ(thread->outcome(testId).memoryTestReport, QStringLiteral("Ошибка м/с: 1,3"));
    // The event carries the same report. Events cross threads queued, so the
    // stack request's event may still arrive after the spy was made: look for ours.
    RequestOutcome o;
    // qWaitFor keeps the event loop running so that queued events are delivered, and it gives up
    // after 2 s.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QList<QVariant> &args : finished) {
            const auto each = args.at(0).value<RequestOutcome>();
            if (each.id == testId) {
                o = each;
                return true;
            }
        }
        return false;
    }, 2000));
    EXPECT_EQ(o.kind, RequestKind::Command);
    EXPECT_EQ(o.command, ServiceCommand::TestExternalRam);
    EXPECT_EQ(o.memoryTestReport, QStringLiteral("Ошибка м/с: 1,3"));

    // A silent module: one attempt, no counts, the detailed answer line.
    sim->setFaults(faults("silence@0x6C"));
    EXPECT_EQ(run(thread->SetCmd(ServiceCommand::StopDevice)), RequestResult::Failed);
    EXPECT_EQ(logged(QStringLiteral("Stop Device: Ответ: ")), 1);
}

TEST_F(FirmwareLink, CountersAndOutputs)
{
    // A non-zero value in register 0x0004 beforehand shows that the reset actually cleared it.
    module().setReg(0x0004, 0x1234);
    EXPECT_EQ(run(thread->ZeroCounters()), RequestResult::Ok);
    EXPECT_EQ(module().reg(0x0004), 0);
    EXPECT_EQ(logged(QStringLiteral("Сброс счетчиков: ОК")), 1);

    // The output write is answered with an exception, so the request fails and the error line is
    // logged once.
    sim->setFaults(faults("exception:2@0x10"));
    EXPECT_EQ(run(thread->writeOutputs(ModuleType::WGXU, 5)), RequestResult::Failed);
    EXPECT_EQ(logged(QStringLiteral("Ошибка при записи переменных в контроллер")), 1);
}

// The command-line tool as a technician runs it.
TEST(FirmwareCli, FlashPrintsTheNamesAndABadLineExitsTwo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QByteArray good = hexFileText(osImage(400), 0x0008);
    // Splitting on \n leaves each \r in place, so rejoining with \n rebuilds the same CRLF text.
    // lines[3] is the third data record, and index 9 is its first data digit, after the ':',
    // length, address and type.
    QList<QByteArray> lines = good.split('\n');
    lines[3][9] = lines[3][9] == '0' ? '1' : '0'; // a data digit changed: the check sum of line 4 fails
    const QString goodPath = write(QStringLiteral("os.hex"), good);
    const QString badPath = write(QStringLiteral("bad.hex"), lines.join('\n'));

    CliRunner cli;
    // A good file prints the two names found in it first, then flashes the simulated module.
    const CliRun ok = cli.run({"--simulate", "WG-43", "flash", goodPath});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.startsWith(QStringLiteral("Операционная система: WGOS 7.1\nЗадача пользователя: Pump\n")))
        << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(QStringLiteral("Запись ПО: OK")));

    const CliRun bad = cli.run({"--simulate", "WG-43", "flash", badPath});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(badPath + QStringLiteral(":4: Не корректная контрольная сумма строки: :10"))) << bad.err.toStdString();
    EXPECT_TRUE(bad.out.isEmpty());
}

TEST(FirmwareCli, ServiceCommandsExitCodes)
{
    CliRunner cli;
    struct Case { QStringList args; int code; const char *out; };
    // Each row expects exit 0 with its text, or exit 2 for input the command refuses. An empty
    // expected text matches any output, so those rows check only the exit code. The year is stored
    // in one byte counted from 2000, so 2255 fits as 255 and 2256 does not. Day 31 of month 2 is
    // not a date.
    const Case cases[] = {
        {{"--simulate", "WG-43", "stop"}, 0, "Stop Device: OK"},
        {{"--simulate", "WG-43", "set-sn", "00012345"}, 0, "Запись серийного номера 00012345 : OK"},
        {{"--simulate", "WG-43", "set-clock", "15.03.2026 12:45:30"}, 0, "Установка времени: OK"},
        {{"--simulate", "WG-43", "zero-counters"}, 0, "Сброс счетчиков: ОК"},
        {{"--simulate", "WG-03", "write-outputs", "0x0F"}, 0, "Маска выходов 000F записана"},
        {{"--simulate", "WG-43", "stack"}, 0, "Вершина стека: "},
        {{"--simulate", "WG-43", "delete-app"}, 0, "Пользовательская задача удалена"},
        {{"--simulate", "WG-03", "zero-counters"}, 2, ""},      // no counters on this type
        {{"--simulate", "WG-43", "write-outputs", "5"}, 2, ""}, // no test outputs
        {{"--simulate", "WG-43", "set-sn", "1234567"}, 2, ""},
        {{"--simulate", "WG-43", "set-clock", "31.02.2026 10:00:00"}, 2, ""},
        {{"--simulate", "WG-43", "set-clock", "01.01.2256 10:00:00"}, 2, ""},
        {{"--simulate", "WG-43", "set-clock", "01.01.2255 10:00:00"}, 0, "Установка времени: OK"},   // byte 7 = 255
        {{"--simulate", "WG-43", "set-clock", "31.12.2099 23:59:59"}, 0, "Установка времени: OK"},
        {{"--simulate", "WG-43", "flash", "/nonexistent/x.hex"}, 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.out))) << r.out.toStdString();
    }
}

} // namespace
