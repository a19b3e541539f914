/*
 * Remembers URLs as fixed-size digests in a least-recently-used cache, where each entry has the
 * default cost of 1, so the capacity counts URLs. Inserting refreshes an entry's age; asking with
 * contains() does not.
 */
#include "cast_engine/core/proxy/rewritten_url_set.h"

#include <QCryptographicHash>

namespace cast_engine {

RewrittenUrlSet::RewrittenUrlSet(int capacity)
    : _entries(capacity)
{
}

void RewrittenUrlSet::insert(const QString &url)
{
    const QByteArray key = digest(url);
    // Touching an entry makes it the most recently used one.
    if (!_entries.object(key))
        _entries.insert(key, new char(0));
}

bool RewrittenUrlSet::contains(const QString &url) const
{
    return _entries.contains(digest(url));
}

QByteArray RewrittenUrlSet::digest(const QString &url)
{
    return QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Blake2s_128);
}

} // namespace cast_engine
