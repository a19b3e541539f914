/*
 * Turns a raw age value into one source text and derives the badge's text, number, colour and
 * tooltip from it. recommendedAgeBadgeSourceFromTechnical comes first; the other functions take
 * its result, trim it themselves and share no state, so they can be called in any order. The
 * unclassified text given to that first step should be the one in the tooltip labels, since the
 * tooltip recognises it by comparison.
 */
#include "utils/library_entry_age_badge.h"

#include "core/json_read.h"
#include "generated/s.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A whole number written in decimal digits, with an optional sign; none for anything else.
std::optional<qint64> wholeNumber(const QString &trimmed)
{
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    // Digits past the 64-bit range give none as well, so such a source is handled as plain text.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool meansAllAudiences(const QString &trimmed)
{
    // The exact text "0" is enough, because the source step writes a zero age that way.
    return trimmed.toUpper() == u"TP"_s || trimmed == u"0"_s;
}

} // namespace

RecommendedAgeTooltipLabels RecommendedAgeTooltipLabels::current()
{
    const S *s = S::current();
    // The values fill the fields by position, so their order has to match the struct's
    // declaration.
    return {s->libraryFilterAgeRatingLabel(), s->libraryEntryAgeRecommendedTooltipAllAudiences(),
            s->libraryEntryAgeRecommendedTooltipUnclassified(), s->libraryEntryAgeBadgeUnclassified()};
}

QString recommendedAgeBadgeSourceFromTechnical(const QJsonValue &value, const QString &unclassifiedText)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Refuses exactly what would round to a negative age: -0.5 rounds to -1, -0.4 to zero.
        // 11.5 becomes 12.
        if (!std::isfinite(number) || number <= -0.5)
            return {};
        return QString::number(truncatedInt64(std::round(number)));
    }
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty())
        return {};
    // Has to come before the number test, which would drop this text as not numeric.
    if (text.compare(u"NR"_s, Qt::CaseInsensitive) == 0)
        return unclassifiedText;
    // A text that is a whole number stands for that number ("012" and "+12" are 12); a negative age is no age.
    const std::optional<qint64> number = value.isString() ? wholeNumber(text) : std::nullopt;
    if (!number || *number < 0)
        return {};
    return QString::number(*number);
}

std::optional<QString> recommendedAgeBadgeText(const QString &source)
{
    const QString trimmed = source.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<qint64> number = wholeNumber(trimmed);
    if (!number)
        return trimmed;
    if (*number == 0)
        return u"TP"_s;
    return u"+"_s + QString::number(*number);
}

std::optional<qint64> recommendedAgeBadgeValue(const QString &source)
{
    QString digits;
    const QString trimmed = source.trimmed();
    // The digits are joined wherever they stand: "16+" gives 16 and "PG-13" gives 13, but "12/16"
    // gives 1216. Signs are ignored.
    for (const QChar c : trimmed) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    // More digits than a number holds is still an age above every class.
    return ok ? number : std::numeric_limits<qint64>::max();
}

QColor recommendedAgeBadgeColor(const QString &source)
{
    const QString trimmed = source.trimmed();
    // Tested before the number, or "0" would get the colour of the ages below 7.
    if (meansAllAudiences(trimmed))
        return QColor::fromRgba(0xFF388E3C);
    const std::optional<qint64> age = recommendedAgeBadgeValue(trimmed);
    if (!age)
        return QColor::fromRgba(0x94000000);
    // Each bound belongs to the next class: 6 stops here, 7 and 12 fall in the second class, 16 in
    // the fourth, and 18 reaches the last colour.
    if (*age < 7)
        return QColor::fromRgba(0xFF1B5E20);
    if (*age < 13)
        return QColor::fromRgba(0xFFF57C00);
    if (*age < 16)
        return QColor::fromRgba(0xFFE65100);
    if (*age < 18)
        return QColor::fromRgba(0xFFE53935);
    return QColor::fromRgba(0xFFB71C1C);
}

QString recommendedAgeBadgeTooltipMessage(const QString &source, const RecommendedAgeTooltipLabels &labels)
{
    const QString trimmed = source.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString prefix = labels.ageRating + u": "_s;
    if (meansAllAudiences(trimmed))
        return prefix + labels.allAudiences;
    // The source may hold the translated badge text or a plain "NR"; both have to be caught here,
    // or the badge text itself would follow the prefix. A source of "12" passes on and ends in
    // "+12".
    if (trimmed == labels.unclassifiedBadge || trimmed.toUpper() == u"NR"_s)
        return prefix + labels.unclassified;
    return prefix + recommendedAgeBadgeText(trimmed).value_or(trimmed);
}
