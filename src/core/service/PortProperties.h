#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The five serial time-outs with the Windows meaning, in milliseconds:
// a read of n bytes gives up after ReadTotalTimeoutConstant + n * ReadTotalTimeoutMultiplier;
// a non-zero ReadIntervalTimeout also ends it when the gap between two bytes exceeds it.
struct TCommTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 500;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 100;
};

// Parity and stop bits numbered as the device-control record numbers them: the stored settings
// and the settings dialog's lists use these numbers. A stored number outside the list is kept as
// it is (the port refuses to open with it); SerialTransport maps them to the port's own values.
enum class SerialParity : std::uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class SerialStopBits : std::uint8_t { One = 0, OneAndHalf = 1, Two = 2 };

// The four members of the device-control record that the program sets.
struct TDcb {
    std::uint32_t BaudRate = 115200;
    std::uint8_t ByteSize = 8;
    SerialParity Parity = SerialParity::None;
    SerialStopBits StopBits = SerialStopBits::One;
};

struct TPortProperties {
    QString ComPort = QStringLiteral("COM1"); // "COM3", "/dev/ttyUSB0", "tcp://host:port"
    std::int16_t TryCntWrite = 5;
    std::int16_t TryCntRead = 3;
    TCommTimeouts Timeouts;
    TDcb Dcb;
    std::uint8_t RTU = 247;
    bool PurgeComRead = false;
    bool PurgeComWrite = false;
};

// The registry stores the index into this table, not the rate.
inline constexpr std::array<std::uint32_t, 12> kBaudRates = {115200, 57600, 38400, 19200, 9600, 4800,
                                                            2400,   1200,  600,   300,   120,  75};
inline int baudIndex(std::uint32_t rate)
{
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        if (kBaudRates[i] == rate)
            return int(i);
    return -1;
}
