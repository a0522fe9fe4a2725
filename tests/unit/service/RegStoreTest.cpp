/*
 * Tests the settings store for serial-port properties and generic values. setDirectoryForTests
 * points it at a temporary directory, and the raw INI file is inspected directly through
 * QSettings. The tests cover defaults written on first start, a round trip, baud rates outside the
 * accepted table, range errors that reject a whole read, and helpers that create missing values.
 */
#include "service/RegStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class RegStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The store is redirected before each test. TearDown passes an empty string to undo the
        // redirect.
        regstore::setDirectoryForTests(dir.path());
    }
    void TearDown() override { regstore::setDirectoryForTests(QString()); }
    // Opens the same INI file the store uses, so tests can inspect or seed keys directly.
    QSettings raw() const { return QSettings(dir.path() + QStringLiteral("/Zozevezuroda_ZU.ini"), QSettings::IniFormat); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(RegStoreFixture, FirstStartWritesEveryDefault)
{
    TPortProperties p;
    // Junk values that the read must overwrite, showing that every field is filled.
    p.ComPort = QStringLiteral("junk");
    p.RTU = 1;
    ASSERT_TRUE(ReadPortFromReg(p));
    EXPECT_EQ(p.ComPort, kDefaultComPort);   // "COM1" on Windows; elsewhere none: the first enumerated port is taken
    EXPECT_EQ(p.Dcb.BaudRate, 115200u);
    EXPECT_EQ(p.Dcb.ByteSize, 8);
    EXPECT_EQ(p.Dcb.Parity, SerialParity::None);
    EXPECT_EQ(p.Dcb.StopBits, SerialStopBits::One);
    EXPECT_EQ(p.RTU, 247);
    EXPECT_EQ(p.TryCntWrite, 5);
    EXPECT_EQ(p.TryCntRead, 3);
    EXPECT_EQ(p.Timeouts.ReadTotalTimeoutConstant, 500u);
    EXPECT_EQ(p.Timeouts.WriteTotalTimeoutConstant, 100u);
    EXPECT_EQ(p.Timeouts.ReadIntervalTimeout, 0u);
    EXPECT_FALSE(p.PurgeComRead);
    EXPECT_FALSE(p.PurgeComWrite);
    const QSettings s = raw();
    // All fifteen keys exist after the first read, so the defaults were also written to the file.
    for (const char *name : {"ComPort", "RTU", "Baudrate", "ByteSize", "Parity", "StopBits", "ReadIntervalTimeout",
                             "ReadTotalTimeoutMultiplier", "WriteTotalTimeoutMultiplier", "ReadTotalTimeoutConstant",
                             "WriteTotalTimeoutConstant", "TryCntWrite", "TryCntRead", "PurgeComRead", "PurgeComWrite"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(name))) << name;
}

TEST_F(RegStoreFixture, RoundTripAndRateOutsideTableKeepsPreviousIndex)
{
    TPortProperties p;
    p.ComPort = QStringLiteral("/dev/ttyUSB0");
    p.Dcb.BaudRate = 9600;
    p.RTU = 12;
    p.TryCntRead = 7;
    p.PurgeComRead = true;
    ASSERT_TRUE(WritePortToReg(p));
    p.Dcb.BaudRate = 12345; // not one of the twelve: not saved
    ASSERT_TRUE(WritePortToReg(p));
    TPortProperties back;
    ASSERT_TRUE(ReadPortFromReg(back));
    EXPECT_EQ(back.ComPort, p.ComPort);
    // The rejected rate left the earlier 9600 in place.
    EXPECT_EQ(back.Dcb.BaudRate, 9600u);
    EXPECT_EQ(back.RTU, 12);
    EXPECT_EQ(back.TryCntRead, 7);
    EXPECT_TRUE(back.PurgeComRead);
    // "Baudrate" (read) and "BaudRate" (written) are one value
    QSettings s = raw();
    int spellings = 0;
    for (const QString &k : s.childKeys())
        spellings += k.compare(QStringLiteral("baudrate"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(spellings, 1);
}

TEST_F(RegStoreFixture, RangeErrorsFailTheWholeRead)
{
    struct Case { const char *name; qint64 value; };
    // Each case seeds a single value just outside its accepted range.
    const Case cases[] = {{"Baudrate", 12}, {"RTU", 256}, {"ReadTotalTimeoutConstant", -1}, {"TryCntRead", 40000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The scope ends before the read, so this QSettings is destroyed and flushed to the
            // file first.
            QSettings s = raw();
            s.clear();
            s.setValue(QString::fromLatin1(c.name), c.value);
        }
        TPortProperties p;
        p.ComPort = QStringLiteral("keep");
        EXPECT_FALSE(ReadPortFromReg(p));
        EXPECT_EQ(p.ComPort, QStringLiteral("keep")); // nothing half-read reaches the caller
    }
}

TEST_F(RegStoreFixture, GenericHelpersCreateMissingValues)
{
    // A missing key returns the given default; the later read with "module" shows that names match
    // regardless of case.
    EXPECT_EQ(ReadFromRegInt(kRegKey, QStringLiteral("Module"), 5), 5);
    WriteToReg(kRegKey, QStringLiteral("Module"), 3);
    EXPECT_EQ(ReadFromRegInt(kRegKey, QStringLiteral("module"), 5), 3);
    EXPECT_EQ(ReadFromReg(kRegKey, QStringLiteral("StrPass"), QStringLiteral("X")), QStringLiteral("X"));
    // Reading a missing string also stores it.
    EXPECT_TRUE(raw().contains(QStringLiteral("StrPass")));
}
