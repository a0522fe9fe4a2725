/*
 * Builds and edits the data-log table of an I/O device record. Each row shows a log period taken
 * from periodTable and a change threshold decoded, by data type, from the record's byte array
 * changeTable. Table_Data_Log_filling must run first: it sets the mode, type and row count, picks
 * the visible columns and turns on the record's log flags. validateLogPeriod and validateLogChange
 * then take an edit to one row and write all rows back to the record. changeTable is read and
 * written little-endian, as 256 bits, 16 words, or 8 dwords or floats.
 */
#include "dataexchange/DataLogTable.h"

#include "dataexchange/DataExchangeImage.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

using namespace ioscanner;

const QString DataLogTable::kRejected = QStringLiteral("Ошибка при вводе параметров для данного типа");

QString BitToText(std::uint32_t value, int bits)
{
    // Only the low `bits` bits are kept; at 32 no mask is built, because shifting by 32 is
    // undefined. BitToText(0x1F3, 4) gives "11".
    if (bits < 32)
        value &= (1u << bits) - 1;
    return QString::number(value, 2);
}

std::uint64_t TextToBit(const QString &text)
{
    QString t = text.toUpper();
    // A trailing 'B' (any case) is allowed. Any other non-binary character gives 0, and empty text
    // also gives 0.
    if (t.endsWith(QLatin1Char('B')))
        t.chop(1);
    std::uint64_t v = 0;
    for (QChar c : t) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return 0;
        // Once the top bit is set, any further digit saturates at the 64-bit maximum and stays
        // there.
        if (v >> 63)
            v = std::numeric_limits<std::uint64_t>::max();
        else
            v = (v << 1) | (c == QLatin1Char('1') ? 1 : 0);
    }
    return v;
}

namespace {

// These treat changeTable as an array of words, dwords or floats; changeText keeps i below 16, 8
// or 256.
std::uint16_t word(const TIODevice &r, int i) { return qFromLittleEndian<std::uint16_t>(r.changeTable.data() + 2 * i); }
std::uint32_t dword(const TIODevice &r, int i) { return qFromLittleEndian<std::uint32_t>(r.changeTable.data() + 4 * i); }
float real(const TIODevice &r, int i)
{
    const std::uint32_t bits = dword(r, i);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
// Bit i sits in byte i/8 at position i%8, low bit first: i = 10 is byte 1, bit 2.
bool bitOf(const TIODevice &r, int i) { return r.changeTable[std::size_t(i / 8)] >> (i % 8) & 1; }

QString changeText(const TIODevice &r, int type, int i)
{
    switch (type) {
    case Bit:
        // Rows past the table's capacity for the type show empty text.
        return i < 256 ? QString::number(bitOf(r, i)) : QString();
    case GroupBits:
        // GroupBits is shown as 16 binary digits: word 5 gives "0000000000000101".
        return i < 16 ? BitToText(word(r, i), 16).rightJustified(16, QLatin1Char('0')) : QString();
    case Word:
    case Int16:
        return i < 16 ? QString::number(word(r, i)) : QString();
    case Dword:
    case Int32:
        return i < 8 ? QString::number(dword(r, i)) : QString();
    case Float:
        // Nine significant digits are enough for the float to read back unchanged.
        return i < 8 ? QString::number(double(real(r, i)), 'g', 9) : QString();
    default:
        return {};
    }
}

} // namespace

QString DataLogTable::lengthLabel(int dataType)
{
    return dataType == Bit ? QStringLiteral("Длина данных, бит") : QStringLiteral("Длина данных, в ед.адресации");
}

void DataLogTable::Table_Data_Log_filling(TIODevice *rec, int mode, int length, int dataType)
{
    // A negative length counts as zero rows, and the table is hidden.
    const int n = std::max(0, length);
    m_rows.assign(std::size_t(n), {});
    m_visible = n > 0;
    m_mode = mode;
    m_type = dataType;
    m_periodVisible = m_changeVisible = false;
    // With no record or no rows, the state is reset with both columns hidden and nothing else is
    // done.
    if (!rec || n == 0)
        return;

    const bool isStruct = dataType == Struct;
    switch (mode) {
    case ByTime:
        m_changeVisible = false;
        m_periodVisible = true;
        m_periodWidth = 360;
        // The record's log flags are only turned on here, never off.
        rec->logByTime = true;
        break;
    case ByChange:
        m_periodVisible = false;
        rec->logByChange = true;
        if (isStruct) {
            // Logging by change for a Struct hides the whole table.
            m_visible = false;
        } else {
            m_changeVisible = true;
            m_changeWidth = 360;
        }
        break;
    case ByTimeAndChange:
        m_periodVisible = true;
        rec->logByTime = true;
        rec->logByChange = true;
        if (isStruct) {
            // One period for the whole structure.
            m_changeVisible = false;
            m_periodWidth = 360;
            // A Struct keeps a single row.
            m_rows.resize(1);
        } else {
            m_changeVisible = true;
            m_periodWidth = 90;
            m_changeWidth = 275;
        }
        break;
    default:
        m_visible = false;
        break;
    }

    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].number = QString::number(i + 1);
        if (rec->logByTime)
            m_rows[i].period = QString::number(i < 16 ? rec->periodTable[i] : 0);
    }

    switch (dataType) {
    case Bit:
        m_changeCaption = QStringLiteral("Изменение (1-не проверять, 0-проверять)");
        // The masks are patterns for the cell editor; Float and other types get none.
        m_changeMask = QStringLiteral("[01]");
        break;
    case GroupBits:
        m_changeCaption = QStringLiteral("Изменение (1-не проверять, 0-проверять)");
        m_changeMask = QStringLiteral("[01]{16}");
        break;
    case Word:
    case Int16:
        m_changeCaption = QStringLiteral("Зона нечуствительности");
        m_changeMask = QStringLiteral("\\d{5}");
        break;
    case Dword:
    case Int32:
        m_changeCaption = QStringLiteral("Зона нечуствительности");
        m_changeMask = QStringLiteral("\\d{10}");
        break;
    default:
        m_changeCaption = QStringLiteral("Зона нечуствительности");
        m_changeMask.clear();
        break;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].change = changeText(*rec, dataType, int(i));
}

std::optional<QString> DataLogTable::validateLogPeriod(TIODevice *rec, int row, const QString &entry)
{
    if (row < 0 || row >= int(m_rows.size()))
        return kRejected;
    // The period is clamped to 0..255: "300" gives 255 and "abc" gives 0.
    m_rows[std::size_t(row)].period = QString::number(dximage::clampText(entry, 255));
    // All rows are written back, not just the edited one, up to periodTable's size. Under NoLog
    // only the row text changes.
    if (rec && !m_rows.empty() && m_mode != NoLog)
        for (std::size_t i = 0; i < m_rows.size() && i < rec->periodTable.size(); ++i)
            rec->periodTable[i] = std::uint8_t(dximage::clampText(m_rows[i].period, 255));
    return std::nullopt;
}

std::optional<QString> DataLogTable::validateLogChange(TIODevice *rec, int row, const QString &entry)
{
    if (row < 0 || row >= int(m_rows.size()))
        return kRejected;
    QString value = entry.trimmed();
    switch (m_type) {
    case GroupBits:
        // Short bit strings are left-padded: "101" becomes 13 zeros followed by 101.
        value = value.rightJustified(16, QLatin1Char('0'));
        break;
    case Word:
    case Int16:
        value = QString::number(dximage::clampText(value, 0xFFFF));
        break;
    case Dword:
    case Int32:
        value = QString::number(dximage::clampText(value, 0xFFFFFFFFu));
        break;
    case Float: {
        bool ok = false;
        const float f = value.toFloat(&ok);
        if (!ok || !std::isfinite(f))
            return kRejected;
        // A float entry is normalized to the same 9-digit text the table shows.
        value = QString::number(double(f), 'g', 9);
        break;
    }
    default:
        break;
    }

    // Check every row before storing any, so a rejected entry leaves the record as it was.
    std::vector<std::uint64_t> parsed(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QString &t = i == std::size_t(row) ? value : m_rows[i].change;
        if (m_type == Bit || m_type == GroupBits) {
            parsed[i] = TextToBit(t);
            // A Bit row must parse to 0 or 1 and a GroupBits row to at most 0xFFFF. Because
            // TextToBit returns 0 for non-binary text, such text is accepted as 0.
            if (parsed[i] > (m_type == Bit ? 1u : 0xFFFFu))
                return kRejected;
        } else if (m_type == Float) {
            bool ok = false;
            // An empty Float row counts as 0.0.
            const float f = t.isEmpty() ? 0.0f : t.toFloat(&ok);
            if (!t.isEmpty() && (!ok || !std::isfinite(f)))
                return kRejected;
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            parsed[i] = bits;
        } else {
            // Word, Int16, Dword and Int32 entries are clamped, never rejected.
            parsed[i] = dximage::clampText(t, m_type == Word || m_type == Int16 ? 0xFFFFu : 0xFFFFFFFFu);
        }
    }
    // The edited text is kept even when the record is left untouched below.
    m_rows[std::size_t(row)].change = value;
    if (!rec || m_rows.empty() || m_mode == NoLog)
        return std::nullopt;

    auto &tab = rec->changeTable;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        switch (m_type) {
        case Bit:
            if (i < 256) {
                const auto mask = std::uint8_t(1u << (i % 8));
                // The row's bit is set or cleared, and the other seven bits of the byte are kept.
                tab[i / 8] = std::uint8_t(parsed[i] ? tab[i / 8] | mask : tab[i / 8] & ~mask);
            }
            break;
        case GroupBits:
        case Word:
        case Int16:
            if (i < 16)
                qToLittleEndian<std::uint16_t>(std::uint16_t(parsed[i]), tab.data() + 2 * i);
            break;
        case Dword:
        case Int32:
        case Float:
            if (i < 8)
                qToLittleEndian<std::uint32_t>(std::uint32_t(parsed[i]), tab.data() + 4 * i);
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}
