#pragma once

#include <QVariant>

#include <optional>

/// The record passed along with a navigation to a member profile.
class PublicProfileRouteExtra
{
    Q_GADGET
    /// The member to show while the profile loads.
    Q_PROPERTY(QVariant user MEMBER user FINAL)
    /// The members the profile page swipes between, or null.
    Q_PROPERTY(QVariant carouselUsers MEMBER carouselUsers FINAL)
    /// The position of `user` in `carouselUsers`, or null.
    Q_PROPERTY(QVariant carouselIndex MEMBER carouselIndex FINAL)
    Q_PROPERTY(int initialTab MEMBER initialTab FINAL)

public:
    QVariant user;
    QVariant carouselUsers;
    QVariant carouselIndex;
    int initialTab = 0;

    /// The user name of `user`, empty without one.
    QString username() const;

    /// Reads the record from a variant holding it or from a map with the same keys (QML objects).
    static std::optional<PublicProfileRouteExtra> fromVariant(const QVariant &value);
};

Q_DECLARE_METATYPE(PublicProfileRouteExtra)
