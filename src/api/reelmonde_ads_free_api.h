#pragma once

#include <QString>
#include <QVariantMap>

#include <QCoroTask>

/// Ads-free periods bought with tickets. On success the reply's member becomes the current member and is
/// cached before the operation completes. No operation throws.
class ReelmondeAdsFreeApi
{
public:
    /// The decoded reply: "success", "user" and "plans" ({"id", "cost", "days"}).
    static QCoro::Task<QVariantMap> getAdsFreeStatus();
    /// Spends tickets on the plan with this id, sent unchanged.
    static QCoro::Task<QVariantMap> redeemAdsFree(QString plan);
};
