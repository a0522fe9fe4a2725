/*
 * Converts between page texts and numbers: decimal and hexadecimal parsing, the hex spelling of
 * register values, decimal output with a settable separator, zero padding and the power-of-two
 * list helpers. The separator is module-level state. Until setDecimalSeparator is called, every
 * formatter uses the first character of the system locale's decimal point, or '.' when that is
 * empty.
 */
#include "pages/PageValues.h"

#include "service/WgError.h"

#include <QLocale>

#include <cmath>
#include <cstring>

namespace pagevalues {

namespace {
QChar g_separator;
bool g_separatorSet = false;
} // namespace

bool parseInt(const QString &text, qint64 &value)
{
    const QString t = text.trimmed();
    // Text longer than 19 characters is rejected before conversion; " -12 " is trimmed and parses
    // to -12.
    if (t.isEmpty() || t.size() > 19)
        return false;
    bool ok = false;
    value = t.toLongLong(&ok, 10);
    return ok;
}

qint64 toInt(const QString &text)
{
    qint64 v = 0;
    if (!parseInt(text, v))
        throw WgError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

bool parseHex16(const QString &text, std::uint16_t &value)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    // At most four digits keep the value within 16 bits. Lower-case digits pass through toUpper,
    // so "1 a" becomes "1a" and gives 26.
    if (t.isEmpty() || t.size() > 4)
        return false;
    std::uint32_t v = 0;
    for (QChar ch : t) {
        const int d = QStringLiteral("0123456789ABCDEF").indexOf(ch.toUpper());
        if (d < 0)
            return false;
        v = v * 16 + std::uint32_t(d);
    }
    value = std::uint16_t(v);
    return true;
}

QString hex4(std::uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    char buf[8];
    int n = 0;
    // Nibbles above bit 16 appear only from the first non-zero one on, and the lowest four always
    // appear: 0x1A gives "001A" and 0x12345 gives "12345". Eight nibbles fit in buf.
    for (int shift = 28; shift >= 0; shift -= 4)
        if ((value >> shift) != 0 || shift < 16)
            buf[n++] = digits[(value >> shift) & 0xF];
    return QString::fromLatin1(buf, n);
}

void setDecimalSeparator(QChar separator)
{
    g_separator = separator;
    g_separatorSet = true;
}

QChar decimalSeparator()
{
    if (!g_separatorSet) {
        const QString p = QLocale::system().decimalPoint();
        return p.isEmpty() ? QLatin1Char('.') : p.at(0);
    }
    return g_separator;
}

QString fixed2(double value)
{
    QString s = QString::number(value, 'f', 2);
    return s.replace(QLatin1Char('.'), decimalSeparator());
}

QString general15(double value)
{
    QString s = QString::number(value, 'g', 15);
    // Exponent as the desktop shows it: "1E-5", not "1e-05".
    const int e = s.indexOf(QLatin1Char('e'));
    // The 'g' format writes "1e-05". The sign is kept apart, '+', '-' and leading zeros are
    // dropped, and the result is "1E-5"; "1e+20" gives "1E20".
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        QString sign;
        if (exp.startsWith(QLatin1Char('-')))
            sign = QStringLiteral("-");
        exp.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = mant + QLatin1Char('E') + sign + exp;
    }
    return s.replace(QLatin1Char('.'), decimalSeparator());
}

QString padZeros(const QString &text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char('0')) + text;
}

QStringList powersOfTwoItems()
{
    QStringList items;
    for (int i = 0; i < 16; ++i)
        items << QString::number(1 << i);
    return items;
}

int powerOfTwoIndex(std::uint16_t value)
{
    if (value == 0)
        return 0;
    // Rounds in the log domain: 3 gives log2 of about 1.58 and index 2, and 65535 rounds to 16 and
    // is capped at 15. A value of 1 also gives 0.
    const long i = std::lround(std::log2(double(value)));
    return int(i > 15 ? 15 : i);
}

} // namespace pagevalues

QString PropertiesValidate(const QString &entry, qint64 maximum)
{
    qint64 v = 0;
    // With maximum 255, "300" gives "255", while "-3" and "abc" both give "0".
    if (!pagevalues::parseInt(entry, v) || v < 0)
        return QStringLiteral("0");
    return QString::number(v > maximum ? maximum : v);
}

QString PropertiesValidate_255(const QString &entry) { return PropertiesValidate(entry, 255); }
QString PropertiesValidate_65535(const QString &entry) { return PropertiesValidate(entry, 65535); }
QString edCfg_PowerTimeoutPropertiesValidate(const QString &entry) { return PropertiesValidate(entry, 2550); }
QString edCfg_WDT_PeriodPropertiesValidate(const QString &entry) { return PropertiesValidate(entry, 655350); }
QString padScannerAddress(const QString &entry) { return pagevalues::padZeros(entry, 4); }
