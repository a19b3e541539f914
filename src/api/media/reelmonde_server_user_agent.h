#pragma once

#include <QString>

/// The user agent of every media-server request and the name part of a server's secure-store entry.
class ReelmondeServerUserAgent
{
public:
    /// "Reelmonde/" + the installed package's version (trimmed, "0" when empty) + " (Windows)"; built on first
    /// use and kept for the process.
    static QString get();
    /// The storage key of a cache key: the one rule of ReelmondeSecureStorage.
    static QString storageKeyForCacheKey(const QString &cacheKey);
};
