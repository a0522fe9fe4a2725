#pragma once
#include <QtGlobal>

// Sub-codes of the family's service function 0x6C (rtu::kService). The window, the command line
// and the exchange thread name a command by this, never by its number.
enum class ServiceCommand : quint8 {
    GetDeviceStatus = 0,
    ResetDevice = 1,
    StopDevice = 2,
    RunDevice = 3,
    BeginProgramming = 4,
    EndProgramming = 5,
    WriteProgram = 6,
    ReadProgram = 7,
    TestExternalRam = 8,
    GetProgramStack = 9,
};

constexpr quint8 commandCode(ServiceCommand c) { return quint8(c); }
