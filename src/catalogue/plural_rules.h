#pragma once

#include <QString>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class PluralRules;
U_NAMESPACE_END

/// The CLDR plural categories, plus the explicit "=1" form that a count of exactly one selects.
enum class PluralForm { ExactlyOne, Zero, One, Two, Few, Many, Other };

/// CLDR plural rules of one language, from ICU. Instances are shared per language through
/// `forLocale` and live until the process ends.
class PluralRules
{
public:
    /// The rules of the language of `localeName` ("pt_BR" gives the Portuguese rules); a name ICU does
    /// not know gives the root rules, where every count is "other".
    static const PluralRules &forLocale(const QString &localeName);

    explicit PluralRules(const QString &localeName);
    ~PluralRules();

    /// The CLDR category of `count` (never `ExactlyOne`).
    PluralForm category(qint64 count) const;

private:
    std::unique_ptr<icu::PluralRules> _rules;
};
