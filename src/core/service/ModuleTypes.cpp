/*
 * Holds a fixed table of module descriptions, built on first use, and maps text to a ModuleType
 * through it. MatchModuleType searches an identification model name for the match texts, while
 * ParseModuleType reads typed text by name first and by index second.
 */
#include "ModuleTypes.h"

const std::array<TModuleInfo, kModuleTypeCount> &ModuleTypes()
{
    // Х and Р in the PV-X names are Cyrillic (cp1251 D5, D0); U and R are Latin.
    static const std::array<TModuleInfo, kModuleTypeCount> table = {{
        {QStringLiteral("WG-01"), QStringLiteral("PV-401"), QStringLiteral("WG-01"), 30, QStringLiteral("01")},
        {QStringLiteral("WG-03"), QStringLiteral("PV-403"), QStringLiteral("WG-03"), 4, QStringLiteral("03")},
        {QStringLiteral("WG-05"), QStringLiteral("PV-405"), QStringLiteral("WG-05"), 10, QStringLiteral("05")},
        {QStringLiteral("WG-41"), QStringLiteral("PV-441"), QStringLiteral("WG-41"), 24, QStringLiteral("41")},
        {QStringLiteral("WG-42"), QStringLiteral("PV-442"), QStringLiteral("WG-42"), 24, QStringLiteral("42")},
        {QStringLiteral("WG-43"), QStringLiteral("PV-443"), QStringLiteral("WG-43"), 24, QStringLiteral("43")},
        {QStringLiteral("WG-46"), QStringLiteral("WG-46 "), QStringLiteral("WG-46"), 32, QStringLiteral("46")},
        {QStringLiteral("WG-\u0425.U"), QStringLiteral("PV-\u0425"), QStringLiteral("WG-\u0425.U"), 56, QStringLiteral("WG-\u0425.U")},
        {QStringLiteral("WG-\u0425.R"), QStringLiteral("PV-\u0420"), QStringLiteral("WG-\u0425.R"), 56, QStringLiteral("WG-\u0425.R")},
        {QStringLiteral("Неопределен"), QString(), QString(), 0, QStringLiteral("неопределен")},
    }};
    return table;
}

ModuleType MatchModuleType(const QString &modelName)
{
    // Stops before Undefined, so a model name that matches nothing reaches the fall-through below.
    for (int t = 0; t < index(ModuleType::Undefined); ++t) {
        const TModuleInfo &m = ModuleTypes()[std::size_t(t)];
        for (const QString &text : {m.match1, m.match2}) {
            // An empty match text is skipped, because every string contains the empty string.
            if (!text.isEmpty() && modelName.contains(text, Qt::CaseSensitive))
                return moduleType(t);
        }
    }
    return ModuleType::Undefined;
}

std::optional<ModuleType> ParseModuleType(const QString &text)
{
    QString s = text.trimmed().toUpper();
    // The replacement comes after upper-casing, so "wg-x.u" becomes "WG-Х.U" with the Cyrillic
    // letter and equals the WG-Х.U selector text.
    s.replace(QChar(u'X'), QChar(u'\u0425')); // Latin X typed for the Cyrillic one
    // Names first: "01" is the template base of WG-01, not the index 1.
    for (int t = 0; t < kModuleTypeCount; ++t) {
        const TModuleInfo &m = ModuleTypes()[std::size_t(t)];
        // The t < 9 guard keeps an empty input from equalling Undefined's empty match2; empty text
        // then fails toInt and gives nothing. "05" equals WG-05's template base (index 2), while
        // "5" reaches the number below and gives index 5, WG-43.
        if (s == m.selectorText.toUpper() || s == m.templateBase.toUpper() || (t < 9 && s == m.match2.toUpper()))
            return moduleType(t);
    }
    bool ok = false;
    const int n = s.toInt(&ok);
    if (ok && n >= 0 && n < kModuleTypeCount)
        return moduleType(n);
    return std::nullopt;
}
