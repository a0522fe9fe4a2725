/*
 * Builds a JSON object describing a module's status block for the recognised types. Regs reads
 * registers, bits and 32-bit pairs as optionals, so a block shorter than expected yields JSON
 * nulls instead of invented values, and DecodeStatus supplies the matching display texts, found by
 * row caption. Common fields come first, then the type's health fields, then input, output and
 * analogue arrays added only when not empty.
 */
#include "live/StatusJson.h"

#include "live/ControllerClock.h"
#include "live/StatusReport.h"

#include <QJsonArray>
#include <QLocale>
#include <QTimeZone>

#include <optional>

namespace {

using enum ModuleType;

class Regs {
public:
    explicit Regs(const std::vector<quint16> &s) : m_s(s) {}
    std::optional<quint16> at(int n) const
    {
        // Negative or past-the-end indices give nothing instead of reading outside the block.
        if (n < 0 || std::size_t(n) >= m_s.size())
            return std::nullopt;
        return m_s[std::size_t(n)];
    }
    std::optional<bool> bit(int n, int b) const
    {
        const auto r = at(n);
        if (!r)
            return std::nullopt;
        // Bit b of register n, counted from the least significant bit.
        return ((*r >> b) & 1u) != 0;
    }
    std::optional<quint32> dword(int lo) const
    {
        const auto l = at(lo);
        const auto h = at(lo + 1);
        if (!l || !h)
            return std::nullopt;
        // Low register first: lo = 0x0001 and hi = 0x0002 give 0x00020001 = 131073.
        return quint32(*l) + 65536u * quint32(*h);
    }

private:
    // Holds a reference, so a Regs must not outlive the vector it was built from.
    const std::vector<quint16> &m_s;
};

template <typename T>
QJsonValue value(std::optional<T> v)
{
    if (!v)
        return QJsonValue(QJsonValue::Null);
    // Bools stay JSON booleans; every other integer becomes a JSON number through qint64.
    if constexpr (std::is_same_v<T, bool>)
        return QJsonValue(*v);
    else
        return QJsonValue(qint64(*v));
}

// A fault bit read as "ok": set means faulty.
QJsonValue ok(std::optional<bool> fault) { return fault ? QJsonValue(!*fault) : QJsonValue(QJsonValue::Null); }

QString rowText(const StatusReport &report, const char *caption)
{
    // Captions must match exactly; an absent caption gives an empty string.
    const QString c = QString::fromUtf8(caption);
    for (const StatusRow &r : report.rows)
        if (r.caption == c)
            return r.value;
    return {};
}

QJsonValue clockIso(const std::vector<quint16> &status, std::optional<bool> fault)
{
    const auto bytes = ClockBytesFromStatus(status);
    // A set or unknown fault bit gives null, as does a block without R8..R11.
    if (!bytes || !fault || *fault)
        return QJsonValue(QJsonValue::Null);
    const auto &b = *bytes;
    const QDate date(kClockFirstYear + b[7], b[6], b[5]);
    // Hundredths times ten give milliseconds; an hour of 24 or more makes the time invalid and the
    // result null.
    const QTime time(b[3], b[2], b[1], b[0] * 10);
    if (!date.isValid() || !time.isValid())
        return QJsonValue(QJsonValue::Null);
    // The clock is read as system local time, so the ISO text carries that zone's offset.
    return QDateTime(date, time, QTimeZone::systemTimeZone()).toString(Qt::ISODateWithMs);
}

// Milliamps as raw / 1600 rounded to three significant digits: 12345 gives 7.715625, sent as 7.72;
// a missing register gives null.
QJsonValue currentMa(std::optional<quint16> raw)
{
    if (!raw)
        return QJsonValue(QJsonValue::Null);
    // The same rounding as the text: three significant digits.
    return QString::number(*raw / 1600.0, 'g', 3).toDouble();
}

QJsonObject analogInput(int channel, std::optional<quint16> raw, const QString &dp)
{
    QJsonObject o;
    o.insert(QStringLiteral("channel"), channel);
    // A channel counts as active when its reading is above zero.
    o.insert(QStringLiteral("active"), raw ? QJsonValue(*raw > 0) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("current_ma"), currentMa(raw));
    // Text from AnalogueText with the locale separator; empty when the register is missing.
    o.insert(QStringLiteral("current_text"), raw ? AnalogueText(*raw, dp) : QString());
    return o;
}

QJsonObject state(int channel, std::optional<bool> on)
{
    QJsonObject o;
    o.insert(QStringLiteral("channel"), channel);
    o.insert(QStringLiteral("state"), value(on));
    return o;
}

} // namespace

QJsonObject StatusJson(ModuleType type, const std::vector<quint16> &status)
{
    QJsonObject o;
    // These types get an empty object.
    if (type == Undefined || type == WG46)
        return o;
    const QString dp = QLocale().decimalPoint();
    const StatusReport report = DecodeStatus(type, status, dp);
    const Regs r(status);

    const auto run = r.bit(0, 0);
    // Bit 0 of R0 set is run, clear is stop; a missing R0 gives a JSON null.
    o.insert(QStringLiteral("mode"), run ? QJsonValue(*run ? QStringLiteral("run") : QStringLiteral("stop")) : QJsonValue());
    o.insert(QStringLiteral("mode_text"), rowText(report, "Режим"));
    o.insert(QStringLiteral("application_present"), value(r.bit(0, 4)));
    o.insert(QStringLiteral("application_text"), rowText(report, "Приложение"));
    QJsonArray causes;
    if (const auto r1 = r.at(1)) {
        // Bits 0..3 of R1 in this order; several causes can be listed at once, and none gives an
        // empty array.
        const char *names[] = {"power", "software", "watchdog", "stack_overflow"};
        for (int b = 0; b < 4; ++b)
            if ((*r1 >> b) & 1u)
                causes.append(QString::fromLatin1(names[b]));
    }
    o.insert(QStringLiteral("reset_causes"), causes);
    o.insert(QStringLiteral("reset_text"), rowText(report, "Перезагрузка"));

    // Bit 4 of R1 stands for memory, ADC or battery depending on the type.
    const auto bit4 = r.bit(1, 4);
    if (type == WG01) {
        o.insert(QStringLiteral("memory_ok"), ok(bit4));
        o.insert(QStringLiteral("memory_text"), rowText(report, "DataFRAM"));
    } else if (type == WG05) {
        o.insert(QStringLiteral("adc_ok"), ok(bit4));
        o.insert(QStringLiteral("adc_text"), rowText(report, "Состояние АЦП"));
    } else if (isWg4x(type) || isPvx(type)) {
        o.insert(QStringLiteral("battery_ok"), ok(bit4));
        o.insert(QStringLiteral("battery_text"), rowText(report, "Состояние батареи"));
        o.insert(QStringLiteral("clock"), clockIso(status, r.bit(1, 5)));
        o.insert(QStringLiteral("clock_ok"), ok(r.bit(1, 5)));
        o.insert(QStringLiteral("clock_text"), rowText(report, "Часы реал. времени"));
    }
    if (isWg4x(type)) {
        const auto fault = r.bit(1, 6);
        const auto temp = r.at(2);
        o.insert(QStringLiteral("temperature_sensor_ok"), ok(fault));
        o.insert(QStringLiteral("temperature_c"),
                 fault && !*fault && temp ? QJsonValue(qint16(*temp) / 10.0) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("temperature_text"), rowText(report, "Датчик температуры"));
        QJsonArray chips;
        // Bits 8..12 of R1 mark faulty chips numbered 1..5: bit 10 set lists chip 3.
        if (const auto r1 = r.at(1))
            for (int b = 8; b <= 12; ++b)
                if ((*r1 >> b) & 1u)
                    chips.append(b - 7);
        // Memory is ok only when no chip bit is set; null without R1.
        o.insert(QStringLiteral("memory_ok"), r.at(1) ? QJsonValue(chips.isEmpty()) : QJsonValue());
        o.insert(QStringLiteral("memory_faulty_chips"), chips);
        o.insert(QStringLiteral("memory_text"), rowText(report, "DataFRAM"));
    } else if (isPvx(type)) {
        o.insert(QStringLiteral("counter_memory_ok"), ok(r.bit(1, 11)));
        o.insert(QStringLiteral("counter_memory_text"), rowText(report, "DataFRAM счетчиков"));
        o.insert(QStringLiteral("memory_ok"), ok(r.bit(1, 8)));
        o.insert(QStringLiteral("memory_text"), rowText(report, "DataFRAM"));
    }

    QJsonArray inputs, outputs, analog;
    if (type == WG01) {
        for (int k = 0; k < 8; ++k) {
            QJsonObject i = state(k + 1, r.bit(2, k));
            // Input k+1 counts in the pair R(6+2k), R(7+2k), so input 8 uses R20..R21, and its
            // frequency is R(22+k).
            i.insert(QStringLiteral("counter"), value(r.dword(6 + 2 * k)));
            i.insert(QStringLiteral("frequency_hz"), value(r.at(22 + k)));
            inputs.append(i);
        }
    } else if (type == WG03) {
        for (int k = 0; k < 8; ++k)
            outputs.append(state(k + 1, r.bit(2, k)));
    } else if (type == WG05) {
        for (int k = 0; k < 8; ++k)
            analog.append(analogInput(k + 1, r.at(2 + k), dp));
    } else if (isWg4x(type)) {
        for (int k = 0; k < 2; ++k) {
            QJsonObject i = state(k + 1, r.bit(3, k));
            i.insert(QStringLiteral("counter"), k == 0 ? value(r.at(4)) : QJsonValue(QJsonValue::Null));
            inputs.append(i);
        }
    } else if (isPvx(type)) {
        for (int k = 0; k < 24; ++k) {
            // Inputs 1..16 are bits of R2, inputs 17..24 bits 0..7 of R3.
            QJsonObject i = state(k + 1, k < 16 ? r.bit(2, k) : r.bit(3, k - 16));
            // Only the first twelve inputs have counters, in pairs from R32: input 12 uses
            // R54..R55.
            i.insert(QStringLiteral("counter"), k < 12 ? value(r.dword(32 + 2 * k)) : QJsonValue(QJsonValue::Null));
            inputs.append(i);
        }
        // Analogue channels 1..8 are R24..R31; outputs 1..4 below are bits 0..3 of R4.
        for (int k = 0; k < 8; ++k)
            analog.append(analogInput(k + 1, r.at(24 + k), dp));
        for (int k = 0; k < 4; ++k)
            outputs.append(state(k + 1, r.bit(4, k)));
    }
    // Arrays are left out entirely for types that have none of that kind.
    if (!inputs.isEmpty())
        o.insert(QStringLiteral("inputs"), inputs);
    if (!outputs.isEmpty())
        o.insert(QStringLiteral("outputs"), outputs);
    if (!analog.isEmpty())
        o.insert(QStringLiteral("analog_inputs"), analog);
    return o;
}
