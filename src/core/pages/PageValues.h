#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// Value helpers shared by the parameter pages, the register grid and the range list.
namespace pagevalues {

// Integer text as the pages convert it: optional blanks and sign, decimal digits.
bool parseInt(const QString &text, qint64 &value);
// The same, throwing WgError("'<text>' is not a valid integer value") on failure.
qint64 toInt(const QString &text);
// Hexadecimal text of 1..4 digits (blanks ignored); false for anything else.
bool parseHex16(const QString &text, std::uint16_t &value);
QString hex4(std::uint32_t value);   // at least 4 upper-case digits

// Decimal separator of the readouts (the system's by default; tests set ',').
void setDecimalSeparator(QChar separator);
QChar decimalSeparator();
// Fixed notation with two decimals and the decimal separator above, no grouping.
QString fixed2(double value);
// Shortest general form of a number with 15 significant digits and the separator above.
QString general15(double value);

// Left-pads with '0' to `width` characters (the address boxes).
QString padZeros(const QString &text, int width);

// The filter time-constant lists: "1", "2", "4" … "32768".
QStringList powersOfTwoItems();
// The list index shown for a register value: 0 for 0, else round(log2 v) limited to 15.
int powerOfTwoIndex(std::uint16_t value);

} // namespace pagevalues

// The shared numeric validators of the parameter pages: a non-number, an empty or a negative
// entry becomes 0, a number above the maximum becomes the maximum.
QString PropertiesValidate(const QString &entry, qint64 maximum);
QString PropertiesValidate_255(const QString &entry);
QString PropertiesValidate_65535(const QString &entry);
QString edCfg_PowerTimeoutPropertiesValidate(const QString &entry);
QString edCfg_WDT_PeriodPropertiesValidate(const QString &entry);
// Address fields of the IO Scanner: left-padded with '0' to 4 characters.
QString padScannerAddress(const QString &entry);
