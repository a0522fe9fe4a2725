/*
 * Decodes a module's status register block into the texts the status window shows: caption/value
 * rows plus per-type test tables. Every register read goes through the bounds-checked Regs view,
 * so a block too short for a cell yields an empty text instead of a read past its end.
 * DecodeStatus combines statusRows and testTables for every type except WG-46 and Undefined.
 * StatusCaptions runs statusRows on an empty block only to collect the captions, and
 * StatusReportJson flattens a finished report. Texts are marked with QT_TRANSLATE_NOOP but
 * returned here as their Russian source strings.
 */
#include "live/StatusReport.h"

#include "live/ControllerClock.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

using enum ModuleType;

// Bounds-checked view of the block: a register beyond its end is "absent".
class Regs {
public:
    // Keeps a reference, not a copy, so the vector must outlive the view; DecodeStatus and
    // StatusCaptions both keep it alive for the whole decode.
    explicit Regs(const std::vector<quint16> &s) : m_s(s) {}
    std::optional<quint16> operator[](int n) const
    {
        // Negative indices are rejected as well, so an offset computed with a subtraction can
        // never read before the block.
        if (n < 0 || std::size_t(n) >= m_s.size())
            return std::nullopt;
        return m_s[std::size_t(n)];
    }
    std::optional<bool> bit(int n, int b) const
    {
        const auto r = (*this)[n];
        if (!r)
            return std::nullopt;
        // Example: register value 0x0013 with b = 4 gives (0x13 >> 4) & 1 = 1, so the result is
        // true.
        return ((*r >> b) & 1u) != 0;
    }
    std::optional<quint32> dword(int lo) const
    {
        const auto l = (*this)[lo];
        const auto h = (*this)[lo + 1];
        if (!l || !h)
            return std::nullopt;
        // The low word comes first. Registers 6 = 0x0001 and 7 = 0x0002 give 1 + 65536 * 2 =
        // 131073. The result is absent if either half lies beyond the block.
        return quint32(*l) + 65536u * quint32(*h);
    }
    const std::vector<quint16> &raw() const { return m_s; }

private:
    const std::vector<quint16> &m_s;
};

// An absent bit gives an empty text, so a missing register shows as a blank cell rather than a
// guessed state.
QString pick(std::optional<bool> b, const char *set, const char *clear)
{
    if (!b)
        return {};
    return QString::fromUtf8(*b ? set : clear);
}

QString stateText(std::optional<bool> b)
{
    return pick(b, "1", "0");
}

template <typename T>
QString numberText(std::optional<T> v)
{
    return v ? QString::number(*v) : QString();
}

struct ResetTexts {
    const char *software, *watchdog, *stack;
};

// The groups differ only in where the spaces sit. resetText joins the reason texts with no
// separator, so this padding alone decides how adjacent reasons are spaced for each type.
ResetTexts resetTexts(ModuleType type)
{
    if (type == WG41 || type == WG42 || isPvx(type))
        return {QT_TRANSLATE_NOOP("core", "Программная "), QT_TRANSLATE_NOOP("core", " По сторожевому таймеру"), QT_TRANSLATE_NOOP("core", " По переполнению стека")};
    if (type == WG05)
        return {QT_TRANSLATE_NOOP("core", "Программная"), QT_TRANSLATE_NOOP("core", " По сторожевому таймеру"), QT_TRANSLATE_NOOP("core", " По переполнению стека")};
    return {QT_TRANSLATE_NOOP("core", "Программная "), QT_TRANSLATE_NOOP("core", "По сторожевому таймеру"), QT_TRANSLATE_NOOP("core", "По переполнению стека")};
}

// Bits 0..3 of register 1 are power, software, watchdog and stack, appended in that order. For
// example, 0x5 gives the power text followed directly by the watchdog text. With no bit set the
// result is empty, the same as for an absent register.
QString resetText(ModuleType type, const Regs &r)
{
    const auto r1 = r[1];
    if (!r1)
        return {};
    const ResetTexts t = resetTexts(type);
    QString s;
    if (*r1 & 0x1)
        s += QString::fromUtf8(QT_TRANSLATE_NOOP("core", "По питанию"));
    if (*r1 & 0x2)
        s += QString::fromUtf8(t.software);
    if (*r1 & 0x4)
        s += QString::fromUtf8(t.watchdog);
    if (*r1 & 0x8)
        s += QString::fromUtf8(t.stack);
    return s;
}

// Bits 8..12 of register 1 flag memory chips 1..5 (chip = bit - 7). Each set bit appends ",n", and
// mid(1) drops the first comma. Bits 8 and 10 set give "Ошибка м/с: 1,3"; no bits set give
// "Норма".
QString memoryChipsText(const Regs &r)
{
    const auto r1 = r[1];
    if (!r1)
        return {};
    QString list;
    for (int b = 8; b <= 12; ++b)
        if ((*r1 >> b) & 1u)
            list += QLatin1Char(',') + QString::number(b - 7);
    if (list.isEmpty())
        return QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Норма"));
    return QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Ошибка м/с: ")) + list.mid(1);
}

// Bit 5 of register 1 marks the clock faulty. Only when that bit is clear are the clock bytes
// taken from the raw block and decoded. A missing register 1 or missing clock bytes give an empty
// text.
QString clockText(const Regs &r)
{
    const auto fault = r.bit(1, 5);
    if (!fault)
        return {};
    if (*fault)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Неисправны"));
    const auto bytes = ClockBytesFromStatus(r.raw());
    return bytes ? DecodeControllerClock(*bytes) : QString();
}

// Mode, application and reset rows come first for every type; the rest depend on the type. Types
// outside these branches get only those three rows.
QList<StatusRow> statusRows(ModuleType type, const Regs &r, const QString &dp)
{
    QList<StatusRow> rows;
    auto add = [&rows](const char *caption, const QString &value) {
        rows.append({QString::fromUtf8(caption), value});
    };
    add(QT_TRANSLATE_NOOP("core", "Режим"), pick(r.bit(0, 0), QT_TRANSLATE_NOOP("core", "Работа"), QT_TRANSLATE_NOOP("core", "Останов")));
    add(QT_TRANSLATE_NOOP("core", "Приложение"), pick(r.bit(0, 4), QT_TRANSLATE_NOOP("core", "Присутствует"), QT_TRANSLATE_NOOP("core", "Отсутствует")));
    add(QT_TRANSLATE_NOOP("core", "Перезагрузка"), resetText(type, r));
    // Bit 4 of register 1 is read once and shown under a different caption per type: FRAM for
    // WG-01, ADC for WG-05, battery for WG-4x and PV-X.
    const QString bit4 = pick(r.bit(1, 4), QT_TRANSLATE_NOOP("core", "Неисправна"), QT_TRANSLATE_NOOP("core", "Норма"));
    if (type == WG01) {
        add("DataFRAM", bit4);
    } else if (type == WG05) {
        add(QT_TRANSLATE_NOOP("core", "Состояние АЦП"), bit4);
    } else if (isWg4x(type)) {
        add(QT_TRANSLATE_NOOP("core", "Состояние батареи"), bit4);
        add(QT_TRANSLATE_NOOP("core", "Часы реал. времени"), clockText(r));
        const auto fault = r.bit(1, 6);
        const auto temp = r[2];
        // Bit 6 of register 1 decides the fault. When it is clear, register 2 is read as signed
        // tenths of a degree, so 0xFFF6 becomes -10 and shows as "-1".
        add(QT_TRANSLATE_NOOP("core", "Датчик температуры"), !fault ? QString()
                                  : *fault ? QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Неисправен"))
                                  : temp   ? TemperatureText(qint16(*temp), dp)
                                           : QString());
        add("DataFRAM", memoryChipsText(r));
    } else if (isPvx(type)) {
        add(QT_TRANSLATE_NOOP("core", "Состояние батареи"), bit4);
        add(QT_TRANSLATE_NOOP("core", "Часы реал. времени"), clockText(r));
        add(QT_TRANSLATE_NOOP("core", "DataFRAM счетчиков"), pick(r.bit(1, 11), QT_TRANSLATE_NOOP("core", "Ошибка м/с для счетчиков"), QT_TRANSLATE_NOOP("core", "Норма")));
        // PV-X reads the single bits 11 and 8 here, not the chip list that WG-4x builds.
        add("DataFRAM", pick(r.bit(1, 8), QT_TRANSLATE_NOOP("core", "Ошибка м/с"), QT_TRANSLATE_NOOP("core", "Норма")));
    }
    return rows;
}

QStringList cols(std::initializer_list<const char *> names)
{
    QStringList l;
    for (const char *n : names)
        l.append(QString::fromUtf8(n));
    return l;
}

// Serves as the on/off state of an analogue input: any nonzero raw value counts as on.
std::optional<bool> positive(std::optional<quint16> v)
{
    if (!v)
        return std::nullopt;
    return *v > 0;
}

QString analogue(std::optional<quint16> v, const QString &dp)
{
    return v ? AnalogueText(*v, dp) : QString();
}

// Register layout per type. WG-01: input states in register 2 bits 0..7, counters as double words
// at 6, 8, …, 20, frequencies in 22..29. WG-05: raw values in registers 2..9. WG-4x: two inputs in
// register 3, and only the first has a counter, in register 4.
QList<StatusTable> testTables(ModuleType type, const Regs &r, const QString &dp)
{
    QList<StatusTable> tables;
    if (type == WG01) {
        StatusTable t{QStringLiteral("WG_01_Test_TableView1"), cols({"DI", "", QT_TRANSLATE_NOOP("core", "Счетчик"), QT_TRANSLATE_NOOP("core", "Частота")}), {}};
        for (int k = 0; k < 8; ++k)
            t.rows.append({QString::number(k + 1), stateText(r.bit(2, k)), numberText(r.dword(6 + 2 * k)),
                           numberText(r[22 + k])});
        tables.append(t);
    } else if (type == WG03) {
        StatusTable t{QStringLiteral("WG_03_Test_TableView1"), cols({"DO", ""}), {}};
        for (int k = 0; k < 8; ++k)
            t.rows.append({QString::number(k + 1), stateText(r.bit(2, k))});
        tables.append(t);
    } else if (type == WG05) {
        StatusTable t{QStringLiteral("WG_05_Test_TableView1"), cols({"AI", "", QT_TRANSLATE_NOOP("core", "Значение")}), {}};
        for (int k = 0; k < 8; ++k)
            t.rows.append({QString::number(k + 1), stateText(positive(r[2 + k])), analogue(r[2 + k], dp)});
        tables.append(t);
    } else if (isWg4x(type)) {
        // Any WG-4x type other than WG-41 and WG-42 gets the WG-43 view name.
        const char *name = type == WG41 ? "WG41_Test_TableView1"
                           : type == WG42 ? "WG42_Test_TableView1"
                                          : "WG43_Test_TableView1";
        StatusTable t{QString::fromLatin1(name), cols({"DI", "", QT_TRANSLATE_NOOP("core", "Счетчик")}), {}};
        for (int k = 0; k < 2; ++k)
            t.rows.append({QString::number(k + 1), stateText(r.bit(3, k)), k == 0 ? numberText(r[4]) : QString()});
        tables.append(t);
    } else if (isPvx(type)) {
        StatusTable di{QStringLiteral("PVX_Test_DI"), cols({"DI", "", QT_TRANSLATE_NOOP("core", "Счетчик"), "DI", ""}), {}};
        // Each row pairs input k+1 with input k+13. Inputs 13..16 come from register 2 bits
        // 12..15, and inputs 17..24 from register 3 bits 0..7. The counters of inputs 1..12 are
        // double words at 32, 34, …, 54.
        for (int k = 0; k < 12; ++k)
            di.rows.append({QString::number(k + 1), stateText(r.bit(2, k)), numberText(r.dword(32 + 2 * k)),
                            QString::number(k + 13), stateText(k < 4 ? r.bit(2, k + 12) : r.bit(3, k - 4))});
        StatusTable ai{QStringLiteral("PVX_Test_AI"), cols({"AI", "", QT_TRANSLATE_NOOP("core", "Значение")}), {}};
        // Analogue inputs 1..8 are registers 24..31; the outputs that follow are register 4 bits
        // 0..3.
        for (int k = 0; k < 8; ++k)
            ai.rows.append({QString::number(k + 1), stateText(positive(r[24 + k])), analogue(r[24 + k], dp)});
        StatusTable dout{QStringLiteral("PVX_Test_DO"), cols({"DO", QT_TRANSLATE_NOOP("core", "Состояние")}), {}};
        for (int k = 0; k < 4; ++k)
            dout.rows.append({QString::number(k + 1), stateText(r.bit(4, k))});
        tables << di << ai << dout;
    }
    return tables;
}

// Only these two types are refused. Other types that no branch names still get the common rows.
bool decoded(ModuleType type)
{
    return type != Undefined && type != WG46;
}

} // namespace

// The raw value is tenths of a degree. The sign is split off so that -5 shows as "-0" + point +
// "5" and does not lose its minus in integer division. Whole values drop the fraction: 250 gives
// "25".
QString TemperatureText(qint16 raw, const QString &decimalPoint)
{
    const int v = raw;
    const int a = v < 0 ? -v : v;
    QString s = v < 0 ? QStringLiteral("-") : QString();
    s += QString::number(a / 10);
    if (a % 10 != 0)
        s += decimalPoint + QString::number(a % 10);
    return s;
}

// Milliamps are raw / 1600. For example, 12345 gives 7.7156…, which rounds to 7.72 and prints as
// "7.720".
QString AnalogueText(quint16 raw, const QString &decimalPoint)
{
    // Three significant digits, then shown with three decimals (20000 raw -> 12.5 -> "12,500").
    const double mA = raw / 1600.0;
    // Rounds to three significant digits by formatting to text and parsing it back.
    const double rounded = QString::number(mA, 'g', 3).toDouble();
    QString s = QString::number(rounded, 'f', 3);
    // The '.' that QString::number always produces is swapped for the caller's separator.
    s.replace(QLatin1Char('.'), decimalPoint);
    return s + QString::fromUtf8(QT_TRANSLATE_NOOP("core", " мА"));
}

// On an empty block every value is blank, but the captions come out in display order. They are
// discarded for the types that decoded refuses.
QStringList StatusCaptions(ModuleType moduleType)
{
    QStringList l;
    const std::vector<quint16> none;
    for (const StatusRow &r : statusRows(moduleType, Regs(none), QString()))
        l.append(r.caption);
    return decoded(moduleType) ? l : QStringList();
}

// These are the unpadded forms of the texts that resetTexts pads with spaces.
QStringList ResetReasonTexts()
{
    return {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "По питанию")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Программная")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("core", "По сторожевому таймеру")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("core", "По переполнению стека"))};
}

// Any type not listed gets 0, meaning no status table.
int StatusTableHeight(ModuleType moduleType)
{
    switch (moduleType) {
    case WG01:
    case WG05: return 90;
    case WG03: return 68;
    case WG41:
    case WG42:
    case WG43:
    case WGXU:
    case WGXR: return 156;
    default: return 0;
    }
}

// Other types get an empty name.
QString ClockLabelName(ModuleType moduleType)
{
    if (moduleType == WG43)
        return QStringLiteral("lbCfg_RM_RT");
    if (moduleType == WG41 || moduleType == WG42 || isPvx(moduleType))
        return QStringLiteral("lbCfg_COM_RT");
    return {};
}

// Rows and tables read through the same bounds-checked view over `status`.
StatusReport DecodeStatus(ModuleType moduleType, const std::vector<quint16> &status, const QString &decimalPoint)
{
    if (!decoded(moduleType))
        return {};
    const Regs r(status);
    return {statusRows(moduleType, r, decimalPoint), testTables(moduleType, r, decimalPoint)};
}

StatusReport DecodeStatus(ModuleType moduleType, const std::vector<quint16> &status)
{
    // The separator is taken from the default locale at the moment of the call.
    return DecodeStatus(moduleType, status, QLocale().decimalPoint());
}

// Row captions become keys directly, and tables are keyed by view name with each row as an array
// of cell texts. Column headers are not written.
QJsonObject StatusReportJson(const StatusReport &report)
{
    QJsonObject o;
    for (const StatusRow &r : report.rows)
        o.insert(r.caption, r.value);
    for (const StatusTable &t : report.tables) {
        QJsonArray rows;
        for (const QStringList &row : t.rows)
            rows.append(QJsonArray::fromStringList(row));
        o.insert(t.viewName, rows);
    }
    return o;
}
