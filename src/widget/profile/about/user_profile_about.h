#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// What the About tab draws, worked out from the member record and the badge records so that QML only
/// lays it out.
class UserProfileAbout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The rank card of a member (ReelmondeUser): "slug", "position", "steps" (each "slug", "threshold",
    /// "current", "reached", "opacity"), "connectors" (the five filled shares), "maxReached", "progress",
    /// "progressText" and "toNextText" (empty when nothing is missing or there is no next rank).
    Q_INVOKABLE static QVariantMap rankCard(const QVariant &user);
    /// The nine counter lines of a member: "icon", "name", "value".
    Q_INVOKABLE static QVariantList counterLines(const QVariant &user);
    /// One badge category (ReelmondeBadgeProgress) in a row `width` wide: "name", "medals" (each "metal",
    /// "label", "width", "grey", "opacity", "current"), "maxed", "countText", "progress", "progressText" and
    /// "toNextText".
    Q_INVOKABLE static QVariantMap badgeCard(const QVariant &badge, qreal width);
    /// Whether the rank card and the badges stand side by side in `width`.
    Q_INVOKABLE static bool sideBySide(qreal width);
};
