#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <optional>
#include <vector>

// The controller clock as the module keeps it: hundredths, seconds, minutes, hours, an unused
// byte, day, month, year - 2000. The status block carries it in R8..R11, low byte first.
using ControllerClockBytes = std::array<quint8, 8>;

// The years the clock is set to and shown in: byte 7 = year - 2000, so 2000..2255.
inline constexpr int kClockFirstYear = 2000;
inline constexpr int kClockLastYear = 2255;

// "dd.mm.yyyy hh:nn:ss"; empty when a field is out of range; "Невозможно преобразовать время
// контроллера" when the fields are in range but the date does not exist (31 February).
QString DecodeControllerClock(const ControllerClockBytes &b);

// R8..R11 of the status block; nothing when the block is too short to hold them.
std::optional<ControllerClockBytes> ClockBytesFromStatus(const std::vector<quint16> &status);

// Bytes for the clock-setting request; byte 4 stays 0. Throws WgError when the date or time is
// invalid or the year lies outside kClockFirstYear..kClockLastYear (the status view shows no other).
ControllerClockBytes ClockBytesFromDateTime(const QDate &date, const QTime &time);

// The clock dialog's "Ок": any failure becomes WgError("Нет данных с устройства").
ControllerClockBytes ClockBytesForDialog(const QDate &date, const QTime &time);

// The status-table popup item: a failure goes through ReportError(..., "TfrmMain.editRealTime",
// raise) and so is logged and thrown.
ControllerClockBytes ClockBytesForEditRealTime(const QDateTime &now);

// The clock dialog on show: the status-table clock cell read as "dd.mm.yyyy hh:nn:ss".
// Anything else (empty, "Неисправны", the impossible-date text) throws WgError("Нет данных с устройства").
QDateTime ParseStatusClockText(const QString &text);

inline const QString kNoDeviceData = QStringLiteral("Нет данных с устройства");
