/*
 * Accepts module types 3, 4, 5, 7 and 8; refreshing does nothing, applying changes no register and
 * reports success, and the JSON view is an empty object.
 */
#include "pages/DataExchangePages.h"

struct DataExchangePages::Impl {};

DataExchangePages::DataExchangePages() : d(std::make_unique<Impl>()) {}
DataExchangePages::~DataExchangePages() = default;

bool DataExchangePages::handles(int moduleType)
{
    return moduleType == 3 || moduleType == 4 || moduleType == 5 || moduleType == 7 || moduleType == 8;
}

void DataExchangePages::refresh(TDataw &, int) {}
bool DataExchangePages::apply(TDataw &, int) { return true; }
QJsonObject DataExchangePages::toJson() const { return {}; }
