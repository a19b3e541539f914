#pragma once

#include "cast_engine/core/cast_media.h"

#include <QString>

#include <chrono>

/// Turns the player page's media URL or path into what a receiver session loads.
class CastMediaBuilder
{
public:
    /// The URL without its fragment, typed by its path, local or not, with the title and a start position
    /// (none when below one millisecond).
    static cast_engine::CastMedia build(const QString &url, const QString &title, std::chrono::milliseconds start);
    /// By the text before the first "?", lower-cased: the query (where a media server names the file) is
    /// never looked at.
    static cast_engine::CastMediaType detectMediaType(const QString &url);
    /// A POSIX absolute path, a drive-letter path or a network-share path (two slashes or backslashes).
    static bool isLocalPath(const QString &url);
};
