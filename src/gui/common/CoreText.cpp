#include "common/CoreText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <optional>
#include <utility>
#include <vector>

namespace coretext {

namespace {

// The core's texts with values inside, as the core writes them; %1.. stand for the values.
const char *const kPatterns[] = {
    QT_TRANSLATE_NOOP("core", "Значение %1 вне диапазона 0..%2: не принято"),
    QT_TRANSLATE_NOOP("core", "Диапазон [%1] не должен пересекаться с уже существующими"),
    QT_TRANSLATE_NOOP("core", "Год %1 вне диапазона %2..%3"),
};

// A pattern is turned into a regular expression only once a translation of it is installed:
// in the product's own language no text ever needs one (and the expression engine, with its
// compiled code, stays out of the process).
struct Pattern {
    const char *source;
    std::optional<QRegularExpression> match;
};

QRegularExpression compiled(const char *source)
{
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    // Each %N matches any value; the rest of the text literally.
    const QStringList parts = QString::fromUtf8(source).split(marker);
    QStringList escaped;
    for (const QString &part : parts)
        escaped << QRegularExpression::escape(part);
    return QRegularExpression(QStringLiteral("^") + escaped.join(QStringLiteral("(.*)")) + QStringLiteral("$"),
                              QRegularExpression::DotMatchesEverythingOption);
}

QString patterned(const QString &text)
{
    static std::vector<Pattern> patterns = [] {
        std::vector<Pattern> out;
        for (const char *p : kPatterns)
            out.push_back({p, std::nullopt});
        return out;
    }();
    for (Pattern &p : patterns) {
        QString t = QCoreApplication::translate("core", p.source);
        if (t == QString::fromUtf8(p.source))
            continue;   // not translated: the text is shown as it is
        if (!p.match)
            p.match = compiled(p.source);
        const QRegularExpressionMatch m = p.match->match(text);
        if (!m.hasMatch())
            continue;
        // The values in the order of their markers (%1, %2, ...), put in at once: a value that
        // itself holds "%2" stays as it is.
        switch (m.lastCapturedIndex()) {
        case 1: return t.arg(m.captured(1));
        case 2: return t.arg(m.captured(1), m.captured(2));
        default: return t.arg(m.captured(1), m.captured(2), m.captured(3));
        }
    }
    return {};
}

// "Узел 3" -> {"Узел ", "3"}: the digits that end the text and what comes before them (not
// empty); empty when the text does not end in digits.
std::pair<QString, QString> numberedParts(const QString &text)
{
    qsizetype digits = text.size();
    while (digits > 0 && text[digits - 1] >= u'0' && text[digits - 1] <= u'9')
        --digits;
    if (digits == text.size() || digits == 0)
        return {};
    return {text.left(digits), text.mid(digits)};
}

} // namespace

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
    // A text with values inside ("Значение 70000 вне диапазона 0..65535: не принято"): its pattern
    // with %1.. in their place is translated, the values put back.
    if (const QString p = patterned(text); !p.isNull())
        return p;
    // A numbered caption ("Узел 3") is written with its number as an argument ("Узел %1").
    if (const auto [head, number] = numberedParts(text); !number.isEmpty()) {
        const QByteArray pattern = (head + QStringLiteral("%1")).toUtf8();
        const QString p = QCoreApplication::translate("core", pattern.constData());
        if (p != head + QStringLiteral("%1"))
            return p.arg(number);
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
