#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

/// What a route's page builder receives: the matched location, its path parameters and query,
/// and the extra record passed with the navigation.
struct RouteState
{
    QString location;
    QString path;
    QVariantMap params;
    QList<QPair<QString, QString>> query;
    QVariant extra;
};

/// A page for the view: the QML file and the properties it is created with.
struct RoutePage
{
    QUrl source;
    QVariantMap properties;
};

/// The outcome of resolving a location: where the redirects ended and the page shown there.
struct ResolvedRoute
{
    QString location;
    RoutePage page;
};
