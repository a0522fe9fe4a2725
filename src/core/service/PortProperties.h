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

// The four members of the device-control record that the program sets.
struct TDcb {
    std::uint32_t BaudRate = 115200;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t StopBits = 0; // 0 one, 1 one and a half, 2 two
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
