#pragma once

#include <QColor>
#include <QJsonValue>
#include <QString>

#include <optional>

// The recommended-age badge on an entry's poster. The detail's "technical" "recommended_age" becomes a
// source text once (sourceFromTechnical); the badge's text, value, colour and tooltip are read from that text.

/// The texts the tooltip is built from, in the interface language.
struct RecommendedAgeTooltipLabels
{
    /// "Age rating".
    QString ageRating;
    /// "All audiences".
    QString allAudiences;
    /// "Unclassified".
    QString unclassified;
    /// The badge of an unclassified entry ("N/R").
    QString unclassifiedBadge;

    /// The labels of the current catalogue.
    static RecommendedAgeTooltipLabels current();
};

/// The source text of a "recommended_age" value: absent or null gives ""; a number its decimal text (reals
/// rounded, halves away from zero); a text "NR" in any letter case gives `unclassifiedText`; a text that is a
/// whole number its decimal text; anything else, and any negative number, "" (no badge).
QString recommendedAgeBadgeSourceFromTechnical(const QJsonValue &value, const QString &unclassifiedText);
/// The badge's text: none for a blank source, "TP" for 0, "+" and the number for other whole numbers, and
/// any other source as it stands (the unclassified text).
std::optional<QString> recommendedAgeBadgeText(const QString &source);
/// The whole number the source's digits form; none when it has no digit.
std::optional<qint64> recommendedAgeBadgeValue(const QString &source);
/// The badge's colour: green for all audiences, translucent black without an age, then by age class.
QColor recommendedAgeBadgeColor(const QString &source);
/// "Age rating: " followed by the class ("All audiences", "Unclassified") or the badge text; "" for a blank
/// source.
QString recommendedAgeBadgeTooltipMessage(const QString &source, const RecommendedAgeTooltipLabels &labels);
