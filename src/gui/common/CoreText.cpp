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
    // Several lines: each on its own.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        QString out;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
                out += shown(text.mid(from, i - from));
                if (i < text.size())
                    out += text[i];
                from = i + 1;
            }
        return out;
    }
    // A numbered caption ("Узел 3") is written with its number as an argument ("Узел %1").
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)(\\d+)$"));
    if (const QRegularExpressionMatch m = numbered.match(text); m.hasMatch()) {
        const QByteArray pattern = (m.captured(1) + QStringLiteral("%1")).toUtf8();
        const QString p = QCoreApplication::translate("core", pattern.constData());
        if (p != m.captured(1) + QStringLiteral("%1"))
            return p.arg(m.captured(2));
    }
    const auto translated = [](const QString &part) {
        const QByteArray u = part.toUtf8();
        return QCoreApplication::translate("core", u.constData());
    };
    // A worded prefix before a value ("Ошибка м/с: 1,3").
    if (const qsizetype colon = text.indexOf(QStringLiteral(": ")); colon > 0) {
        const QString prefix = text.left(colon + 2);
        if (const QString p = translated(prefix); p != prefix)
            return p + text.mid(colon + 2);
    }
    // A worded head of a list ("ModBus-устройство(0), RTU=5").
    if (const qsizetype comma = text.indexOf(QStringLiteral(", ")); comma > 0) {
        const QString head = text.left(comma);
        if (const QString h = translated(head); h != head)
            return h + text.mid(comma);
    }
    // A value with its unit ("12,500 мА").
    if (const qsizetype space = text.lastIndexOf(QLatin1Char(' ')); space > 0) {
        const QString unit = text.mid(space);
        if (const QString u = translated(unit); u != unit)
            return text.left(space) + u;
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
