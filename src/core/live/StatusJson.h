#pragma once
#include "service/ModuleTypes.h"

#include <QJsonObject>

#include <vector>

// The status block of one module for scripts: fixed English keys for every type, raw values with
// their unit in the key (temperature_c, current_ma), the window's text beside a value a person reads
// (mode: "run", mode_text: "Работа"), tables as arrays of objects. A value whose register lies beyond
// a short block is null. Nothing is decoded for WG-46 and an unknown module (only the common keys
// are absent then too). The clock has no zone of its own: it is given with this computer's offset.
QJsonObject StatusJson(ModuleType moduleType, const std::vector<quint16> &status);
