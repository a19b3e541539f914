/*
 * Reads the language or country tag at the end of title lines and uses it in two separate ways: to
 * choose one title for the interface language and to order the lines for display. Both parse each
 * line with `parseAltTitleWithCountry` but keep the raw line beside the result, because parsing
 * reduces "es-MX" to "MX" and loses the language. Nothing is kept between calls except the
 * compiled patterns.
 */
#include "page/entry/info/library_entry_alt_titles.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// ASCII classes only: no Unicode property option, so that \s and the letters stay as the site means them.
const QRegularExpression &taggedLinePattern()
{
    // Only the last parenthesis can be the tag: "Alien (Uncut) (es-MX)" gives the title "Alien
    // (Uncut)" and the tag "es-MX". "Alien (1979)" has no tag, since digits do not match.
    static const QRegularExpression pattern(uR"(^(.*?)\s*\(([A-Za-z]{2}(?:-[A-Za-z]{2})?)\)\s*$)"_s);
    return pattern;
}

const QRegularExpression &trailingTagPattern()
{
    static const QRegularExpression pattern(uR"(\(([A-Za-z]{2}(?:-[A-Za-z]{2})?)\)\s*$)"_s);
    return pattern;
}

const QRegularExpression &spanishRegionalTagPattern()
{
    static const QRegularExpression pattern(uR"(\(es-[A-Za-z]{2}\)\s*$)"_s, QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString detailText(const QVariantMap &detail, const QString &key)
{
    const QVariant value = detail.value(key);
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace

// "Roma (es-MX)" gives code "MX" and title "Roma"; "Roma (it)" gives "IT". A line that is only
// "(ES)" gives a code with an empty title, which scoring refuses and sorting drops.
AltTitleLine parseAltTitleWithCountry(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QRegularExpressionMatch match = taggedLinePattern().match(trimmed);
    if (!match.hasMatch())
        return {QString(), trimmed};
    const QString tag = match.captured(2).trimmed().toUpper();
    const qsizetype dash = tag.indexOf(u'-');
    return {dash >= 0 ? tag.mid(dash + 1) : tag, match.captured(1).trimmed()};
}

int altTitleLocaleMatchScore(const QString &line, const AltTitleLine &parsed, const QString &language)
{
    if (parsed.title.isEmpty())
        return -1;
    // The tag is read again from the raw line because `parsed` no longer tells "(es-MX)" from
    // "(MX)".
    const QRegularExpressionMatch match = trailingTagPattern().match(line.trimmed());
    if (!match.hasMatch())
        return -1;
    const QString tag = match.captured(1).trimmed();
    const qsizetype dash = tag.indexOf(u'-');
    if (dash >= 0) {
        if (tag.left(dash).toLower() != language)
            return -1;
        return language == u"es"_s && tag.mid(dash + 1).toUpper() == u"ES"_s ? 1000000 : 500000;
    }
    // A bare tag counts for Spanish alone: with language "fr", "(fr)" scores -1 while "(fr-CA)"
    // scores 500000.
    return language == u"es"_s && tag.toUpper() == u"ES"_s ? 100000 : -1;
}

bool altLineIsSpanishLocaleMarker(const QString &line)
{
    return spanishRegionalTagPattern().match(line.trimmed()).hasMatch();
}

LocalizedTitleChoice libraryEntryLocalizedTitleForLocale(const QStringList &lines, const QVariantMap &detail,
                                                         const QString &originalTitle, const QString &language)
{
    // Scoring compares the language exactly with a lower-cased tag, so "ES" would match nothing
    // without this.
    const QString lang = language.toLower();
    int bestScore = -1;
    std::optional<QString> bestLine;
    AltTitleLine bestParsed;
    for (const QString &line : lines) {
        const AltTitleLine parsed = parseAltTitleWithCountry(line);
        const int score = altTitleLocaleMatchScore(line, parsed, lang);
        // Only a higher score replaces the best, so among equals the first line wins.
        if (score >= 0 && score > bestScore) {
            bestScore = score;
            bestLine = line;
            bestParsed = parsed;
        }
    }
    if (bestLine && !bestParsed.title.isEmpty())
        return {bestLine, bestParsed.title};
    // No line fits, so the detail's title serves if it really differs: "El padrino" against "The
    // Godfather" is returned, with `line` absent to show it came from no alternative. "ALIEN"
    // against "Alien" gives nothing.
    const QString title = detailText(detail, u"title"_s);
    const QString original = originalTitle.trimmed();
    if (!title.isEmpty() && !original.isEmpty() && title.compare(original, Qt::CaseInsensitive) != 0)
        return {std::nullopt, title};
    return {};
}

bool altTitleLineBefore(const QString &a, const AltTitleLine &parsedA, const QString &b, const AltTitleLine &parsedB)
{
    const QString codeA = parsedA.countryCode.trimmed().toUpper();
    const QString codeB = parsedB.countryCode.trimmed().toUpper();
    if (codeA.isEmpty() != codeB.isEmpty())
        return !codeA.isEmpty();
    // This must come before the comparison of codes, which would put "(es-AR)" ahead of "(es-ES)"
    // because "AR" sorts before "ES".
    if (altLineIsSpanishLocaleMarker(a) && altLineIsSpanishLocaleMarker(b)) {
        const bool spainA = a.contains(u"(ES-ES)"_s, Qt::CaseInsensitive);
        const bool spainB = b.contains(u"(ES-ES)"_s, Qt::CaseInsensitive);
        if (spainA != spainB)
            return spainA;
    }
    if (const int codes = QString::compare(codeA, codeB); codes != 0)
        return codes < 0;
    return QString::compare(parsedA.title.toLower(), parsedB.title.toLower()) < 0;
}

// For "B (US)", "A", "C (es-ES)", "D (es-AR)" the list grows as B; B A; C B A; C D B A. D passes
// A, which has no code, and B by its code, then stops at C, because Spain leads the Spanish
// regions.
QStringList sortedAltTitleLines(const QStringList &lines)
{
    // Keeps the parsed form beside the line, so each line is parsed once however many comparisons
    // it takes part in.
    struct Item
    {
        AltTitleLine parsed;
        QString raw;
    };
    QList<Item> sorted;
    for (const QString &line : lines) {
        Item item {parseAltTitleWithCountry(line), line};
        if (item.parsed.title.isEmpty())
            continue;
        // Insertion: move left only past lines the new one strictly goes before, so equal lines keep their
        // order and the index never leaves the list, whatever the rule answers.
        qsizetype at = sorted.size();
        while (at > 0 && altTitleLineBefore(item.raw, item.parsed, sorted.at(at - 1).raw, sorted.at(at - 1).parsed))
            --at;
        sorted.insert(at, std::move(item));
    }
    QStringList result;
    result.reserve(sorted.size());
    // The raw lines are returned, tags and outer spaces included, so they can be parsed again.
    for (const Item &item : sorted)
        result.append(item.raw);
    return result;
}
