#pragma once
#include <QString>

// The serial number inside the product code text, "... (s/n: 00012345)": the characters between
// "(s/n: " and the first ")". Without the marker the text from its sixth character up to the
// first ")" is taken, as the window always did; empty when nothing lies in between.
QString SerialNumberFromProductCode(const QString &productCode);

// The production toolbar's serial number: "00" followed by the counter field.
QString AutoSerialNumberText(qint64 counter);
