#pragma once

#include <QString>

#include <optional>

/// Reads the media file a media-server URL names.
class ReelmondeServerStreamUrlHelper
{
public:
    /// The query parameter "path" of the trimmed URL, form-decoded once and trimmed; none when the URL does
    /// not parse or carries no non-empty path. Decoded once only: a second decoding would turn a file name
    /// holding "%41" into another file.
    static std::optional<QString> nasFilePath(const QString &url);
};
