/*
 * Lets a spin box accept any typed integer and clamps it on confirmation. validate accepts only an
 * optional minus and up to ten digits once the prefix and suffix are stripped. valueFromText
 * clamps to the range.
 */
#include "common/RangeSpinBox.h"

#include <QLineEdit>

#include <algorithm>

QString RangeSpinBox::numberPart(const QString &text) const
{
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    return t.trimmed();
}

QValidator::State RangeSpinBox::validate(QString &input, int &) const
{
    const QString t = numberPart(input);
    // An empty field, or a lone minus when negatives are allowed, is Intermediate, so typing can
    // go on.
    if (t.isEmpty() || (t == QLatin1String("-") && minimum() < 0))
        return QValidator::Intermediate;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative && minimum() >= 0)
        return QValidator::Invalid;
    const QStringView digits = QStringView(t).mid(negative ? 1 : 0);
    // Ten digits are more than any field holds; longer is a slip of the finger.
    if (digits.isEmpty() || digits.size() > 10)
        return QValidator::Invalid;
    for (QChar c : digits)
        if (!c.isDigit())
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

int RangeSpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const qint64 v = numberPart(text).toLongLong(&ok);
    if (!ok)
        return value();
    // Example: "3000" in a 0..2550 box gives 2550. Text that does not parse keeps the current
    // value.
    return int(std::clamp<qint64>(v, minimum(), maximum()));
}

std::optional<qint64> RangeSpinBox::typedNumber() const
{
    bool ok = false;
    const qint64 v = numberPart(lineEdit()->text()).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
