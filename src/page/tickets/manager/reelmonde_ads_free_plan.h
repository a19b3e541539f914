#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class S;

/// One ads-free plan the site offers for tickets, as its "plans" list holds them ({"id", "cost", "days"}).
class ReelmondeAdsFreePlan
{
public:
    /// Trimmed; empty when absent or null.
    QString id;
    /// Tickets; a real is cut towards zero, absent or null gives 0.
    int cost = 0;
    /// Days of ads-free time, read as the cost.
    int days = 0;

    /// The plan, or none when a field has the wrong type (an id that is no text, a cost that is no number).
    static std::optional<ReelmondeAdsFreePlan> fromJson(const QJsonObject &json);
    /// Listed only with an id, and a cost and days above 0.
    bool isValid() const { return !id.isEmpty() && cost > 0 && days > 0; }
    /// The id "year" exactly gets the year texts; every other id the month texts.
    bool isYear() const;
    /// "1 año sin anuncios" or "1 mes sin anuncios".
    QString title(const S &s) const;
    /// The days, " · ", then the cost.
    QString subtitle(const S &s) const;
};
