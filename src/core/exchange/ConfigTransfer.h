#pragma once
#include "config/TDataw.h"

#include <QString>

class Link;

// FReadCfg with the module's "Product Code" (DeviceId[1]) for its log lines and the
// status-bar text. The four-argument FReadCfg of Routines.h runs this with an empty code.
// readCounts: ask the module for its IO Scanner and IOSSD descriptor counts first
// (the exchange loop always does).
bool FReadCfg(Link &link, TDataw &image, int moduleType, bool readCounts, const QString &productCode);
