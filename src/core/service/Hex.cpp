/*
 * Converts between bytes and upper-case hex text. Parsing upper-cases and trims the text,
 * zero-pads it on the left to the width, throws WgError past eight characters, then reads digit
 * pairs from the right end.
 */
#include "Hex.h"

#include "WgError.h"

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

namespace {

std::uint32_t convert(const QString &text, int width)
{
    QString s = text.toUpper().trimmed();
    if (s.size() < width)
        s = QString(width - s.size(), QLatin1Char('0')) + s;
    if (s.size() > 8)
        throw WgError(QStringLiteral("Длина строки превышает 8 символов"));
    std::uint32_t value = 0;
    int shift = 0;
    // The loop reads right to left, one byte per pair; with an odd length the leftmost digit is
    // never read, so HexToWord("12345") gives 0x2345.
    for (qsizetype end = s.size(); end >= 2 && shift < 32; end -= 2, shift += 8) {
        const int hi = hexDigitValue(s[end - 2]);
        const int lo = hexDigitValue(s[end - 1]);
        // A non-hex pair ends parsing and keeps the lower bytes already read, so "G1234" as a
        // DWord gives 0x1234.
        if (hi < 0 || lo < 0)
            break;
        value |= std::uint32_t(hi * 16 + lo) << shift;
    }
    return value;
}
} // namespace

QString BinToStr(int count, const std::uint8_t *bytes)
{
    // The high nibble comes first, so bytes 0x0A, 0xF0 give "0AF0".
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        out.append(QLatin1Char(digits[bytes[i] >> 4]));
        out.append(QLatin1Char(digits[bytes[i] & 0x0F]));
    }
    return out;
}

QString BinToStr(QByteArrayView bytes)
{
    return BinToStr(int(bytes.size()), reinterpret_cast<const std::uint8_t *>(bytes.data()));
}

std::uint32_t HexToDWord(const QString &text) { return convert(text, 8); }

// Only the two least significant converted bytes are kept for 5..8 character texts.
std::uint16_t HexToWord(const QString &text) { return std::uint16_t(convert(text, 4) & 0xFFFF); }
