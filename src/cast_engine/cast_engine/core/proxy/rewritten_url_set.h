#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>

namespace cast_engine {

/// The absolute URLs that playlist rewrites under one "/stream/" route have handed to the receiver:
/// the only URLs besides the route's source that the route fetches for a "?url=" request. Bounded:
/// past `capacity` entries the ones written longest ago age out, so that a live source's ever new
/// segments cannot grow it without end. Keeps a 128-bit digest per URL, not the URL itself.
class RewrittenUrlSet
{
public:
    static constexpr int defaultCapacity = 100000;

    explicit RewrittenUrlSet(int capacity = defaultCapacity);

    /// Adds the URL, or makes it the newest entry when it is already there.
    void insert(const QString &url);
    bool contains(const QString &url) const;
    int size() const { return int(_entries.size()); }

private:
    static QByteArray digest(const QString &url);

    QCache<QByteArray, char> _entries;
};

} // namespace cast_engine
