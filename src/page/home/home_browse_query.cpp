#include "page/home/home_browse_query.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString libraryPageKey(const std::optional<BrowseQuery> &query, int generation)
{
    QString written = u"lib-all"_s;
    if (query) {
        QStringList entries;
        for (const auto &[key, value] : *query)
            entries.append(key + u'=' + value);
        written = entries.join(u'&');
    }
    return written + u'#' + QString::number(generation);
}

QVariantMap browseQueryToMap(const std::optional<BrowseQuery> &query)
{
    QVariantMap keys;
    if (query) {
        for (const auto &[key, value] : *query)
            keys.insert(key, value);
    }
    return keys;
}
