/*
 * Tests the controller clock bytes: hundredths, seconds, minutes, hours, an ignored byte, day,
 * month, and years after 2000. DecodeControllerClock turns them into status-view text, and
 * ClockBytesFromStatus takes them from status registers 8 to 11. The remaining functions build the
 * bytes from a date and time and refuse, via WgError, any year the decoder could not show back.
 */
#include "live/ControllerClock.h"
#include "service/Log.h"
#include "service/WgError.h"

#include <gtest/gtest.h>

TEST(ControllerClock, Decode)
{
    struct Case { ControllerClockBytes b; const char *text; };
    // Out-of-range fields give an empty string. Fields that are each in range but form no real
    // date, such as 30 February, give an error text instead. The year byte is added to 2000, so
    // 100 reads 2100 and 255 reads 2255.
    const Case cases[] = {
        {{50, 30, 45, 12, 0, 15, 3, 26}, "15.03.2026 12:45:30"},
        {{0, 0, 0, 0, 0xAA, 1, 1, 0}, "01.01.2000 00:00:00"},          // byte 4 is ignored
        {{99, 59, 59, 23, 0, 31, 12, 99}, "31.12.2099 23:59:59"},
        {{50, 30, 45, 12, 0, 15, 13, 26}, ""},                           // month 13
        {{50, 30, 45, 24, 0, 15, 3, 26}, ""},                            // hours 24
        {{50, 30, 45, 12, 0, 0, 3, 26}, ""},                             // day 0
        {{100, 30, 45, 12, 0, 15, 3, 26}, ""},                           // hundredths 100
        {{50, 60, 45, 12, 0, 15, 3, 26}, ""},                            // seconds 60
        {{50, 30, 45, 12, 0, 15, 3, 100}, "15.03.2100 12:45:30"},        // years past 2099 read back
        {{0, 0, 0, 0, 0, 31, 12, 255}, "31.12.2255 00:00:00"},
        {{50, 30, 45, 12, 0, 30, 2, 26}, "Невозможно преобразовать время контроллера"},
        {{0, 0, 0, 0, 0, 29, 2, 24}, "29.02.2024 00:00:00"},             // leap year
        {{0, 0, 0, 0, 0, 29, 2, 25}, "Невозможно преобразовать время контроллера"},
        {{0, 0, 0, 0, 0, 31, 4, 25}, "Невозможно преобразовать время контроллера"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeControllerClock(c.b), QString::fromUtf8(c.text));
    }
}

TEST(ControllerClock, FromStatusRegistersLowByteFirst)
{
    // Each register gives its low byte first: 0x1E32 yields 0x32 then 0x1E, i.e. 50 hundredths and
    // 30 seconds. The clock needs registers up to index 11, so 11 registers give no value.
    std::vector<quint16> status(24, 0);
    status[8] = 0x1E32;
    status[9] = 0x0C2D;
    status[10] = 0x0F00;
    status[11] = 0x1A03;
    EXPECT_EQ(ClockBytesFromStatus(status), (ControllerClockBytes{0x32, 0x1E, 0x2D, 0x0C, 0x00, 0x0F, 0x03, 0x1A}));
    EXPECT_FALSE(ClockBytesFromStatus(std::vector<quint16>(11, 0)).has_value());
}

TEST(ControllerClock, BytesFromDateTime)
{
    // 500 ms becomes 50 hundredths, while the dialog variant writes 0 in that byte.
    EXPECT_EQ(ClockBytesFromDateTime(QDate(2026, 3, 15), QTime(12, 45, 30, 500)),
              (ControllerClockBytes{50, 30, 45, 12, 0, 15, 3, 26}));
    EXPECT_EQ(ClockBytesForDialog(QDate(2026, 3, 15), QTime(12, 45, 30)), (ControllerClockBytes{0, 30, 45, 12, 0, 15, 3, 26}));
    EXPECT_EQ(ClockBytesFromDateTime(QDate(2099, 12, 31), QTime(23, 59, 59, 999))[7], 99);
    EXPECT_EQ(ClockBytesFromDateTime(QDate(2255, 12, 31), QTime(23, 59))[7], 255);
    EXPECT_EQ(ClockBytesFromDateTime(QDate(2000, 1, 1), QTime(0, 0))[7], 0);
    // the bytes round-trip through the decoder
    const ControllerClockBytes b = ClockBytesFromDateTime(QDate(2031, 7, 4), QTime(9, 5, 7, 120));
    EXPECT_EQ(DecodeControllerClock(b), QStringLiteral("04.07.2031 09:05:07"));
}

// Every year the clock may be set to reads back in the status view, and no other.
TEST(ControllerClock, YearsTheStatusViewCannotShowAreErrors)
{
    // File logging is off while the refusals below run, and it is switched back on at the end.
    LogHub::setFileEnabled(false);
    // 2000 and 2255 are the ends of the range one year byte can hold.
    for (int year : {2000, 2099, 2100, 2255}) {
        SCOPED_TRACE(year);
        EXPECT_FALSE(DecodeControllerClock(ClockBytesFromDateTime(QDate(year, 6, 1), QTime(10, 0))).isEmpty());
    }
    for (int year : {1999, 2256, 1}) {
        SCOPED_TRACE(year);
        EXPECT_THROW(ClockBytesFromDateTime(QDate(year, 6, 1), QTime(10, 0)), WgError);
        // The entry points fail with different messages: the dialog with a fixed no-data text, and
        // the real-time popup with a message ending in its context tag.
        try {
            ClockBytesForDialog(QDate(year, 6, 1), QTime(10, 0));
            ADD_FAILURE() << "dialog accepted the year";
        } catch (const WgError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Нет данных с устройства"));
        }
        try {
            ClockBytesForEditRealTime(QDateTime(QDate(year, 6, 1), QTime(10, 0)));
            ADD_FAILURE() << "popup accepted the year";
        } catch (const WgError &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("\n[TfrmMain.editRealTime]"))) << e.message().toStdString();
        }
    }
    // An invalid date is refused as well.
    EXPECT_THROW(ClockBytesForDialog(QDate(), QTime(10, 0)), WgError);
    LogHub::setFileEnabled(true);
}

TEST(ControllerClock, DialogReadsTheStatusCell)
{
    // ParseStatusClockText reads back the decoder's format. Empty text, other status words, the
    // decoder's error text, an impossible date and a date without a time all raise the same
    // no-data error.
    EXPECT_EQ(ParseStatusClockText(QStringLiteral("15.03.2026 12:45:30")), QDateTime(QDate(2026, 3, 15), QTime(12, 45, 30)));
    for (const char *bad : {"", "Неисправны", "Невозможно преобразовать время контроллера", "31.02.2026 12:45:30", "15.03.2026"}) {
        SCOPED_TRACE(bad);
        try {
            ParseStatusClockText(QString::fromUtf8(bad));
            ADD_FAILURE() << "parsed";
        } catch (const WgError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Нет данных с устройства"));
        }
    }
}
