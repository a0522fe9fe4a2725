#include "common/CoreText.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace coretext {

QString shown(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QByteArray utf8 = text.toUtf8();
    const QString t = QCoreApplication::translate("core", utf8.constData());
    if (t != text)
        return t;
    // A numbered caption ("Узел 3") is written with its number as an argument ("Узел %1").
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)(\\d+)$"));
    if (const QRegularExpressionMatch m = numbered.match(text); m.hasMatch()) {
        const QByteArray pattern = (m.captured(1) + QStringLiteral("%1")).toUtf8();
        const QString p = QCoreApplication::translate("core", pattern.constData());
        if (p != m.captured(1) + QStringLiteral("%1"))
            return p.arg(m.captured(2));
    }
    return text;
}

QStringList shown(const QStringList &texts)
{
    QStringList out;
    out.reserve(texts.size());
    for (const QString &t : texts)
        out << shown(t);
    return out;
}

} // namespace coretext
