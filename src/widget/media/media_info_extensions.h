#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The file-name rules of the media information: which extension a path or URL names, which extensions are
// audio, and which texts are web URLs.

/// The known extensions in their order: video first, then audio.
const QStringList &mediaInfoKnownExtensions();
/// The first known extension that is the last path segment of the URL (cut at "?" and "#") or ends it after
/// a "."; empty when none.
QString mediaInfoExtFromUrl(const QString &url);
/// A known override; else the URL's extension; else any non-blank override; else the known extension after
/// the last "." of the whole path (so "Movie #1.mkv" still gives mkv). Lower case; empty when none.
QString mediaInfoExtensionFromPath(const QString &path, const std::optional<QString> &extOverride = std::nullopt);
bool mediaInfoIsAudioExt(const QString &ext);
/// The trimmed text begins with "http://" or "https://", case ignored.
bool mediaInfoIsRemoteUrl(const QString &text);
