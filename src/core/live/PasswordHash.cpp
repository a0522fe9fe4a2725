/*
 * Hashes text for the password check; equal texts always give equal digits.
 */
#include "live/PasswordHash.h"

#include "service/Cp1251.h"

#include <QCryptographicHash>

QString PasswordHash(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(cp1251::encode(text), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}
