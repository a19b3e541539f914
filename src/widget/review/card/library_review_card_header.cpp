/*
 * Turns review data into what a card and its header show: a border colour, a rating or none, an
 * avatar name and a rich-text title line. No function keeps state, and entryTitleMarkup takes its
 * tail from subtitleSuffix, so plain and styled subtitles read alike.
 */
#include "widget/review/card/library_review_card_header.h"

#include <cmath>

using namespace Qt::StringLiterals;

QColor LibraryReviewCardHeaders::cardBorderColor(bool dark, const QColor &onSurface, const QColor &outline)
{
    QColor color = dark ? onSurface : outline;
    color.setAlphaF(dark ? 0.14f : 0.28f);
    return color;
}

QVariant LibraryReviewCardHeaders::shownRating(const QVariant &rating)
{
    if (!rating.isValid() || rating.isNull())
        return {};
    bool ok = false;
    const double value = rating.toDouble(&ok);
    // NaN needs the isfinite test, since it compares false with 0 and would pass. The text "7.5"
    // gives 7.5, while 0 gives none.
    if (!ok || !std::isfinite(value) || value <= 0)
        return {};
    return value;
}

QString LibraryReviewCardHeaders::ratingText(double rating)
{
    return QString::number(rating, 'f', 1) + u"/10"_s;
}

QString LibraryReviewCardHeaders::avatarName(const QString &name)
{
    // Trimming only serves the test; a name with spaces around it comes back unchanged.
    return name.trimmed().isEmpty() ? u"?"_s : name;
}

QString LibraryReviewCardHeaders::subtitleSuffix(const QString &subtitle)
{
    const QString trimmed = subtitle.trimmed();
    return trimmed.isEmpty() ? QString() : u" ("_s + trimmed + u')';
}

QString LibraryReviewCardHeaders::entryTitleMarkup(const QString &title, const QString &subtitle,
                                                   const QColor &subtitleColor)
{
    QString markup = u"<b>"_s + title.toHtmlEscaped() + u"</b>"_s;
    const QString suffix = subtitleSuffix(subtitle);
    if (!suffix.isEmpty())
        markup += u"<font color=\""_s + subtitleColor.name() + u"\">"_s + suffix.toHtmlEscaped() + u"</font>"_s;
    return markup;
}
