#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The entry's alternative titles as the site sends them: text lines that may end in a language or country
// tag, "Title (ES)" or "Title (es-MX)". How a line is read, scored for the interface language and ordered.

/// One line read: the country code (upper case, the region of a language tag; empty without a tag) and the
/// title without the tag.
struct AltTitleLine
{
    QString countryCode;
    QString title;

    bool operator==(const AltTitleLine &) const = default;
};

/// The title chosen for the interface language: the alternative line it came from, when one was chosen,
/// and the title itself; both absent when nothing fits.
struct LocalizedTitleChoice
{
    std::optional<QString> line;
    std::optional<QString> title;

    bool operator==(const LocalizedTitleChoice &) const = default;
};

/// Reads one line: a trailing "(xx)" or "(xx-YY)" tag gives the code (the region of a language tag), the
/// rest, trimmed, the title. A line without a tag is all title.
AltTitleLine parseAltTitleWithCountry(const QString &line);
/// How well a line fits the interface language `language` (lower case): -1 when it does not; a Spanish
/// interface prefers "(es-ES)" (1000000) to another "(es-YY)" (500000) to "(ES)" (100000); any other
/// interface takes lines tagged with its language and a region (500000).
int altTitleLocaleMatchScore(const QString &line, const AltTitleLine &parsed, const QString &language);
/// The trimmed line ends in a Spanish tag with a region, "(es-XX)" in any case.
bool altLineIsSpanishLocaleMarker(const QString &line);
/// The best-scoring line for `language` (the first among equals) and its title; without one, the detail's
/// "title" when it differs from `originalTitle` ignoring case (and both are not blank), else nothing.
LocalizedTitleChoice libraryEntryLocalizedTitleForLocale(const QStringList &lines, const QVariantMap &detail,
                                                         const QString &originalTitle, const QString &language);
/// Whether line `a` goes before line `b`: a line with a code before one without; "(ES-ES)" before another
/// Spanish regional line; then the codes; then the lower-cased titles. This rule is not transitive when an
/// "(ES)" line meets an "(es-ES)" line and a Spanish line of a region before "ES", so it must never drive a
/// library sort.
bool altTitleLineBefore(const QString &a, const AltTitleLine &parsedA, const QString &b, const AltTitleLine &parsedB);
/// The lines that have a title, in display order: a stable insertion sort over altTitleLineBefore, which
/// stays within the list whatever the rule answers and gives the rule's order wherever it is consistent.
QStringList sortedAltTitleLines(const QStringList &lines);
