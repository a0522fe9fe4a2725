#pragma once
#include <QString>

// MD5 of the text's code page 1251 bytes (no terminator), as 32 upper-case hex digits.
QString PasswordHash(const QString &text);
