/*
 * Checks the small service helpers: the Modbus CRC-16 and its chaining, and hex conversion both
 * ways, including the error on long input. It also covers the cp1251 codec and how model strings
 * and type names map to ModuleType values and status-register counts.
 */
#include "service/Crc.h"
#include "service/Cp1251.h"
#include "service/Hex.h"
#include "service/ModuleTypes.h"
#include "service/WgError.h"

#include <gtest/gtest.h>

TEST(FastCRC16, StandardTableAndKnownFrame)
{
    EXPECT_EQ(crc16TableEntry(1), 0xC0C1);
    const std::uint8_t req[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    const std::uint16_t crc = FastCRC16(req, sizeof req);
    EXPECT_EQ(crc, 0xCDC5);
    // The CRC is appended low byte first (C5 then CD for 0xCDC5). That is why running it over the
    // whole frame yields 0.
    const std::uint8_t frame[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
    EXPECT_EQ(FastCRC16(frame, sizeof frame), 0); // a whole frame with its CRC checks to 0
    // chainable: two halves give the same as the whole
    EXPECT_EQ(FastCRC16(req + 3, 3, FastCRC16(req, 3)), crc);
}

TEST(HexHelpers, BinToStr)
{
    const std::uint8_t b[] = {0x01, 0x0A, 0xFF};
    EXPECT_EQ(BinToStr(3, b), QStringLiteral("010AFF"));
    // A length of zero gives a null string whatever the buffer holds.
    EXPECT_EQ(BinToStr(0, b), QString());
}

TEST(HexHelpers, HexToWordAndDWord)
{
    struct Case { const char *text; std::uint32_t dword; std::uint16_t word; };
    // Conversion runs in byte pairs from the right and stops at the first bad pair. "G412" keeps
    // 0x12, and "12G4" fails at once with 0. HexToWord keeps the low 16 bits, so "DEADBEEF" gives
    // 0xBEEF; an odd length such as "abc" reads as 0ABC.
    const Case cases[] = {
        {"1A", 0x1A, 0x1A},
        {"  ff00 ", 0xFF00, 0xFF00},
        {"12G4", 0x0, 0x0},          // the low pair stops the conversion
        {"G412", 0x12, 0x12},        // a bad pair above stops only the higher bytes
        {"", 0, 0},
        {"DEADBEEF", 0xDEADBEEF, 0xBEEF},
        {"abc", 0xABC, 0xABC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToDWord(QString::fromLatin1(c.text)), c.dword);
        EXPECT_EQ(HexToWord(QString::fromLatin1(c.text)), c.word);
    }
    // More than eight characters throws a WgError instead of returning a truncated value.
    try {
        HexToDWord(QStringLiteral("123456789"));
        FAIL() << "nine characters must fail";
    } catch (const WgError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Длина строки превышает 8 символов"));
    }
}

TEST(Cp1251, RoundTripAndBytes)
{
    const QString text = QStringLiteral("WG-\u0425.U Привет №1 ёЁ");
    const QByteArray bytes = cp1251::encode(text);
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0xD5); // Cyrillic Х
    EXPECT_EQ(cp1251::decode(bytes), text);
    // A character with no cp1251 byte is encoded as '?'.
    EXPECT_EQ(cp1251::encode(QStringLiteral("\u4E2D")), QByteArray("?"));
}

TEST(ModuleTypes, MatchInTableOrder)
{
    struct Case { QString model; ModuleType type; };
    // Model strings match by substring, so trailing text such as "-R" or " rev2" still matches.
    // When several names appear, the entry met first in the table wins.
    const Case cases[] = {
        {QStringLiteral("WG-43-R"), ModuleType::WG43},
        {QStringLiteral("XYZ"), ModuleType::Undefined},
        {QStringLiteral("PV-401 rev2"), ModuleType::WG01},
        {QStringLiteral("PV-\u0425 WG-\u0425.R"), ModuleType::WGXU},    // first hit in table order wins
        {QStringLiteral("WG-\u0425.R"), ModuleType::WGXR},
        {QStringLiteral("PV-\u0420"), ModuleType::WGXR},
        {QStringLiteral("WG-46"), ModuleType::WG46},
        {QStringLiteral("WG-X.U"), ModuleType::Undefined},                    // Latin X is not the module's letter
        {QStringLiteral("wg-43"), ModuleType::Undefined},                     // case-sensitive
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchModuleType(c.model), c.type) << c.model.toStdString();
    EXPECT_EQ(ModuleInfo(ModuleType::WG03).statusRegisters, 4);
    EXPECT_EQ(ModuleInfo(ModuleType::WGXU).statusRegisters, 56);
    // Unlike MatchModuleType, parsing ignores case and accepts a Latin x. Unknown text gives
    // nullopt, while a numeric index just past the real types gives Undefined.
    EXPECT_EQ(ParseModuleType(QStringLiteral("WG-43")), ModuleType::WG43);
    EXPECT_EQ(ParseModuleType(QStringLiteral("wg-x.u")), ModuleType::WGXU);
    EXPECT_EQ(ParseModuleType(QStringLiteral("bogus")), std::nullopt);
    EXPECT_EQ(ParseModuleType(QStringLiteral("01")), ModuleType::WG01); // template base, not index 1
    EXPECT_EQ(ParseModuleType(QStringLiteral("05")), ModuleType::WG05);
    EXPECT_EQ(ParseModuleType(QStringLiteral("8")), ModuleType::WGXR);
    EXPECT_EQ(ParseModuleType(QStringLiteral("9")), ModuleType::Undefined);
}
