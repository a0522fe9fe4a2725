#pragma once
#include "config/TDataw.h"
#include "service/ModuleTypes.h"

#include <QString>

class Link;

// Whether a controller's configuration read first asks the module for its IO Scanner and IOSSD
// descriptor counts to size those areas (the exchange loop always does).
enum class DescriptorCounts { Ask, Skip };

// Reads the image's ranges from the module. `productCode` (the module's "Product Code",
// DeviceId[1]) goes into the log lines and the status-bar text.
bool FReadCfg(Link &link, TDataw &image, ModuleType moduleType, DescriptorCounts counts, const QString &productCode);
