#pragma once
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <cstdint>

// 0..15 for a hexadecimal digit (either case), -1 for anything else.
int hexDigitValue(QChar c);

// Bytes as upper-case hex, two digits each, no separators: 01 0A FF -> "010AFF".
QString BinToStr(int count, const std::uint8_t *bytes);
QString BinToStr(QByteArrayView bytes);

// Hex text to a number: trimmed, upper-cased, left-padded with '0'; longer than 8 characters
// throws WgError("Длина строки превышает 8 символов"). Digit pairs are taken from the right
// and conversion stops at the first pair that is not two hex digits ("12G4" -> 0).
std::uint32_t HexToDWord(const QString &text);
std::uint16_t HexToWord(const QString &text);
