#pragma once

#include <QString>

#include <optional>

/// Reads the media file a media-server URL names, for the address resolver.
class ReelmondeServerStreamUrlHelper
{
public:
    /// The one rule of ReelmondeServerStreamUrl::nasFilePath: the "path" parameter, decoded once, trimmed.
    static std::optional<QString> nasFilePath(const QString &url);
};
