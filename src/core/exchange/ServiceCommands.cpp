#include "exchange/ServiceCommands.h"

#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "firmware/FirmwarePlan.h"
#include "service/Cp1251.h"
#include "service/Crc.h"
#include "service/Hex.h"
#include "service/Log.h"
#include "service/WgError.h"

#include <exception>

namespace {
// Runs `f` on scope exit, also while an exception passes.
template <typename F>
struct Finally {
    F f;
    ~Finally() { f(); }
};
template <typename F>
Finally(F) -> Finally<F>;

QString errorText(const std::exception &e)
{
    if (const auto *wg = dynamic_cast<const WgError *>(&e))
        return wg->message();
    return QString::fromLocal8Bit(e.what());
}

QByteArray header(Link &link, quint8 function)
{
    QByteArray req;
    req.append(char(link.address()));
    req.append(char(function));
    return req;
}

void appendWord(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

// Write Multiple Registers with the rejecting 6-byte echo check, up to TryCntWrite attempts.
bool writeRegisters(Link &link, quint16 start, const QList<quint16> &values)
{
    QByteArray req = header(link, 0x10);
    appendWord(req, start);
    appendWord(req, quint16(values.size()));
    req.append(char(2 * values.size()));
    for (quint16 v : values)
        appendWord(req, v);

    for (int attempt = 0; attempt < link.tryCntWrite();) {
        if (link.breakHeld())
            continue;
        ++attempt;
        link.setProgress(0);
        link.sendRequest(req);
        bool ok = false;
        const QByteArray ans = link.readExact(8, &ok);
        if (!ok || !link.checkCrc(ans) || !link.checkEcho(req, ans, 6, true))
            continue;
        link.addGood();
        return true;
    }
    return false;
}

bool writeVariable(Link &link, quint16 reg, qint16 v)
{
    link.setBusy(true);
    Finally idle{[&] { link.setBusy(false); }};
    const bool ok = writeRegisters(link, reg, {quint16(v)});
    if (!ok)
        AddLog(QStringLiteral("Ошибка при записи переменных в контроллер"));
    return ok;
}

int commandAnswer(Link &link, quint8 code, const QByteArray &req, QByteArray &ans, QByteArray *stackTop)
{
    bool ok = false;
    ans = link.readExact(6, &ok, false);
    if (code == svc::ResetDevice)
        return 0; // the module restarts and may well not answer
    if (!ok || !link.checkEcho(req, ans, 3, true, false))
        return -1;
    const quint8 status = quint8(ans[3]);
    if (code >= svc::StopDevice && code <= svc::EndProgramming && status != 0)
        return -1;
    if (code == svc::GetProgramStack) {
        if (status < 5 || status > 125)
            return -1;
        bool more = false;
        ans += link.readExact(status, &more, false);
        if (!more)
            return -1;
    }
    if (!link.checkCrc(ans, false))
        return -1;
    if (code == svc::GetProgramStack && stackTop)
        *stackTop = ans.mid(4, status);
    return status;
}
} // namespace

namespace svc {

QString commandName(quint8 code)
{
    static const char *const names[] = {"Get Device Status", "Reset Device",  "Stop Device",
                                        "Run Device",        "Begin Programming", "End Programming",
                                        "Write Program",     "Read Program",  "Test External RAM",
                                        "Get Program Stack"};
    return code < std::size(names) ? QString::fromLatin1(names[code]) : QString();
}

int sendCommand(Link &link, quint8 code, QByteArray *stackTop)
{
    if (code < 1 || code > 9)
        ReportError(QStringLiteral("FWriteCmd: неподдерживаемая функция: %1").arg(code),
                    QStringLiteral("TReadThread.FWriteCmd"), true);

    QByteArray req = header(link, kFunction);
    req.append(char(code));
    QByteArray ans;
    int result = -1;
    Finally log{[&] {
        const QString name = commandName(code);
        if (result == 0)
            AddLog(name + QStringLiteral(": OK"));
        else if (result == 255)
            AddLog(name + QStringLiteral(": Нет ответа"));
        else
            detailedLog(name + QStringLiteral(": Ответ: ") + BinToStr(ans.mid(3, std::max<qsizetype>(0, ans.size() - 5))));
    }};

    link.sendRequest(req);
    if (code != TestExternalRam) {
        result = commandAnswer(link, code, req, ans, stackTop);
        return result;
    }
    const TPortProperties saved = link.settings();
    TPortProperties longWait = saved;
    longWait.Timeouts.ReadTotalTimeoutConstant = kMemoryTestAnswerWaitMs;
    link.setupPort(longWait);
    Finally restore{[&] { link.setupPort(saved); }};
    result = commandAnswer(link, code, req, ans, stackTop);
    return result;
}

QString memoryTestReport(int result)
{
    if (result < 0)
        return QStringLiteral("Нет ответа от контроллера");
    QStringList chips;
    for (int k = 1; k <= 5; ++k)
        if (result & (1 << (k - 1)))
            chips << QString::number(k);
    if (chips.isEmpty())
        return QStringLiteral("Тест DataFRAM: ошибок не обнаружено");
    return QStringLiteral("Ошибка м/с: ") + chips.join(QLatin1Char(','));
}

std::optional<RegisterRange> counterRange(int moduleType)
{
    switch (moduleType) {
    case 0:
        return RegisterRange{0x0006, 16};
    case 3:
    case 5:
        return RegisterRange{0x0004, 2};
    case 7:
    case 8:
        return RegisterRange{0x0020, 24};
    default:
        return std::nullopt;
    }
}

} // namespace svc

bool FWriteCmd(Link &link, quint8 code, CommandReply *reply)
{
    QByteArray stackTop;
    const int result = svc::sendCommand(link, code, &stackTop);
    if (code == svc::TestExternalRam) {
        const QString report = svc::memoryTestReport(result);
        AddLog(report);
        if (reply)
            reply->memoryTestReport = report;
    }
    if (reply && code == svc::GetProgramStack)
        reply->stackTop = stackTop;
    return code == svc::GetProgramStack ? result >= 0 : result == 0;
}

bool FZeroCounters(Link &link, int moduleType)
{
    link.setBusy(true);
    Finally idle{[&] { link.setBusy(false); }};
    const std::optional<svc::RegisterRange> range = svc::counterRange(moduleType);
    // Types without counters have no register range: nothing is sent to them.
    const bool ok = range && writeRegisters(link, range->start, QList<quint16>(range->count, 0));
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
        if (serial.size() != 8 || text.size() != 8)
            return false;
        if (svc::sendCommand(link, svc::BeginProgramming) != 0)
            return false;
        const QByteArray req = firmware::writeProgramRequest(link.address(), firmware::kSerialNumberAddress, text);
        bool done = false;
        // This write keeps no counts and makes no break check.
        for (int attempt = 0; !done && attempt < link.tryCntWrite(); ++attempt) {
            link.sendRequest(req);
            bool ok = false;
            const QByteArray ans = link.readExact(10, &ok, false);
            if (!ok || !link.checkCrc(ans, false))
                continue;
            link.checkEcho(req, ans, 8, false, false);
            done = true;
        }
        if (!done) {
            AddLog(QStringLiteral("Ошибка при записи в контроллер. Запись серийного номера не выполнена"));
            return false;
        }
        AddLog(QStringLiteral("Запись серийного номера ") + serial + QStringLiteral(" : OK"));
        emit link.events().serialNumberWritten();
        return svc::sendCommand(link, svc::EndProgramming) == 0;
    } catch (const std::exception &e) {
        ReportError(errorText(e), QStringLiteral("TReadThread.FWrite_SN"), true);
    }
    return false;
}

bool FWrite_RT(Link &link, const std::array<quint8, 8> &clock)
{
    link.setBusy(true); // left set on a normal end: the next status poll clears it
    try {
        QByteArray req = header(link, 0x66);
        for (std::size_t i = 0; i < clock.size(); ++i)
            req.append(char(i == 4 ? 0 : clock[i])); // byte 4 has no meaning for the module: send 0
        link.sendRequest(req);
        const QByteArray ans = link.port().read(5);
        const bool good = ans.size() == 5 && !(quint8(ans[1]) & 0x80)
                          && FastCRC16(QByteArrayView(ans).first(3)) == quint16(quint8(ans[3]) | quint8(ans[4]) << 8);
        AddLog(good ? QStringLiteral("Установка времени: OK")
                    : QStringLiteral("Ошибка при записи в контроллер. Установка времени не выполнена"));
        return good;
    } catch (const std::exception &e) {
        link.setBusy(false);
        ReportError(errorText(e), QStringLiteral("TReadThread.FWrite_RT"), true);
    }
    return false;
}
