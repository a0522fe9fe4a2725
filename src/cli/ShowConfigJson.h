#pragma once
#include "service/ModuleTypes.h"

#include <QJsonObject>

class ConfigPages;
class DataExchangePages;

// show-config's JSON answer: the pages of TYPE as a script reads them. Control names are values
// ("control"), keys are fixed English names; every control carries its raw value and the text
// the page shows. `exchange` adds the controllers' IO Scanner and IOSSD pages.
QJsonObject showConfigJson(const ConfigPages &pages, const DataExchangePages *exchange, ModuleType type,
                           const QString &appName);
