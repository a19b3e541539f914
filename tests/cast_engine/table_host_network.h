/*
 * Parses both texts once in the constructor into a list and a map, which the const overrides then
 * read without changing them.
 */
#pragma once

#include "cast_engine/utils/host_network.h"

#include <QMap>
#include <QStringList>

// A host network given as text: addresses "name address/prefix" separated by ";" in interface order,
// and the routes "target>local" separated by ";". No route known means the platform cannot tell.
class TableHostNetwork final : public cast_engine::HostNetwork
{
public:
    explicit TableHostNetwork(const QString &addresses, const QString &routes = {})
    {
        const auto entries = addresses.split(u';', Qt::SkipEmptyParts);
        for (const QString &entry : entries) {
            // Exactly one space must separate name and address; a second one would leave field 1
            // empty.
            const QStringList fields = entry.trimmed().split(u' ');
            const QStringList addressAndPrefix = fields.value(1).split(u'/');
            _addresses.append({fields.value(0), QHostAddress(addressAndPrefix.value(0)),
                               addressAndPrefix.size() > 1 ? addressAndPrefix.value(1).toInt() : -1});
        }
        const auto routeEntries = routes.split(u';', Qt::SkipEmptyParts);
        for (const QString &route : routeEntries) {
            const QStringList ends = route.trimmed().split(u'>');
            // A repeated target replaces the earlier route.
            _routes.insert(ends.value(0), QHostAddress(ends.value(1)));
        }
    }

    QList<InterfaceAddress> ipv4Addresses() const override { return _addresses; }

    std::optional<QHostAddress> sourceAddressTowards(const QHostAddress &target) const override
    {
        const auto it = _routes.constFind(target.toString());
        return it == _routes.cend() ? std::nullopt : std::optional<QHostAddress>(*it);
    }

private:
    QList<InterfaceAddress> _addresses;
    QMap<QString, QHostAddress> _routes;
};
