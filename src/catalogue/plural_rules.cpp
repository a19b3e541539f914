/*
 * Finds the CLDR plural form of a count through ICU, with one rule object per locale name, built
 * on first request and kept for later ones.
 */
#include "catalogue/plural_rules.h"

#include <QHash>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <string>

PluralRules::PluralRules(const QString &localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    _rules.reset(icu::PluralRules::forLocale(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status))
        _rules.reset();
}

// Defined here because the header only declares icu::PluralRules, and unique_ptr needs the
// complete type to delete it.
PluralRules::~PluralRules() = default;

const PluralRules &PluralRules::forLocale(const QString &localeName)
{
    static QHash<QString, std::shared_ptr<PluralRules>> cache;
    auto &rules = cache[localeName];
    if (!rules)
        rules = std::make_shared<PluralRules>(localeName);
    // The object lives on the heap, so the reference stays valid when the hash grows.
    return *rules;
}

PluralForm PluralRules::category(qint64 count) const
{
    if (!_rules)
        return PluralForm::Other;
    std::string name;
    // As a double, a count beyond 32 bits is not cut off; whole numbers are exact up to 2^53.
    _rules->select(double(count)).toUTF8String(name);
    if (name == "zero")
        return PluralForm::Zero;
    if (name == "one")
        return PluralForm::One;
    if (name == "two")
        return PluralForm::Two;
    if (name == "few")
        return PluralForm::Few;
    if (name == "many")
        return PluralForm::Many;
    return PluralForm::Other;
}
