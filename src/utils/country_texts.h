#pragma once

#include <QString>

#include <optional>

// Countries as the catalogue writes them: two-letter codes (or names) separated by ",", ";" or "|", the
// worldwide entry "WW" included. Names come from ICU in the interface language, English when it has none.

/// One country found in the country list.
struct CountryMatch
{
    QString code;
    QString flag;
    QString name;
};

/// Flag emoji of a two-letter code: the regional indicators of its letters; empty for anything else.
QString countryFlagEmoji(const QString &code);
/// The country's name in `language`, else in English, else the code; "World Wide" for "WW".
QString countryDisplayName(const QString &code, const QString &language);
/// Looks `text` up by two-letter code, then by its name in `language` or English (letter case ignored).
std::optional<CountryMatch> lookupCountry(const QString &text, const QString &language);
/// Every country of the text as flag, blank and name, joined with " · "; items not found stay as written.
QString formatCountriesForUi(const QString &countryText, const QString &language);
/// Flag of the first country of the text; empty when it has none or the first is not found.
QString libraryCompactGridFirstCountryFlagEmoji(const QString &countryText, const QString &language);
