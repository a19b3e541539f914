/*
 * Reads the profile navigation record from a variant holding it or a field map, and gives nothing
 * for other types.
 */
#include "shell/routing/public_profile_route_extra.h"

#include "shell/record_field.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

QString PublicProfileRouteExtra::username() const
{
    return recordField(user, "username").toString();
}

std::optional<PublicProfileRouteExtra> PublicProfileRouteExtra::fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<PublicProfileRouteExtra>())
        return value.value<PublicProfileRouteExtra>();
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = value.toMap();
    PublicProfileRouteExtra extra;
    // A missing key leaves an invalid variant here, while a null in the map is passed on as it
    // came.
    extra.user = map.value(u"user"_s);
    extra.carouselUsers = map.value(u"carouselUsers"_s);
    extra.carouselIndex = map.value(u"carouselIndex"_s);
    extra.initialTab = map.value(u"initialTab"_s, 0).toInt();
    return extra;
}
