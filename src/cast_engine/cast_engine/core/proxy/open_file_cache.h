#pragma once

#include <QHash>
#include <QString>
#include <QTimer>

#include <chrono>

namespace cast_engine {

/// Keeps the few files that file answers read open between requests: a receiver reads a film in many
/// ranges, often hundreds in a burst when it seeks, and opening the file again for each was a good part of
/// a short range's cost. A descriptor is closed once it has been open for `maxAge`, so that a file
/// replaced or removed under its name is seen again within that time and no file stays held after a cast.
class OpenFileCache
{
public:
    explicit OpenFileCache(std::chrono::milliseconds maxAge);
    ~OpenFileCache();
    OpenFileCache(const OpenFileCache &) = delete;
    OpenFileCache &operator=(const OpenFileCache &) = delete;

    /// A descriptor that reads the file, owned by the cache: it stays valid until the next call
    /// returns to the event loop; -1 (with errno) when the file cannot be opened.
    int descriptor(const QString &path);
    void clear();

private:
    struct Entry
    {
        int descriptor = -1;
        std::chrono::steady_clock::time_point opened;
    };

    void closeExpired();

    std::chrono::milliseconds _maxAge;
    QHash<QString, Entry> _entries;
    QTimer _expiry;
};

} // namespace cast_engine
