#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Code page 1251: the module's texts on the wire, the log file and the password digest input.
// Our own table keeps the result independent of the ICU build of Qt.
namespace cp1251 {
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);   // characters with no 1251 byte become '?'
}
