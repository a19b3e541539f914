#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <optional>

/// A browse query for the library page in the order it was written: a QVariantMap would sort its keys,
/// and the library key must read "categoria=serie&estilos=anime", not the sorted form.
using BrowseQuery = QList<QPair<QString, QString>>;

/// The library page's key: the query's entries as key=value joined by "&" ("lib-all" without a query),
/// then "#" and the generation, e.g. "categoria=serie&estilos=anime#3" or "lib-all#0".
QString libraryPageKey(const std::optional<BrowseQuery> &query, int generation);

/// The query as the library page receives it: its browse keys and values (the page sends them in an order of
/// its own); an empty map without a query.
QVariantMap browseQueryToMap(const std::optional<BrowseQuery> &query);
