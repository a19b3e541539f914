#pragma once

#include <QString>
#include <QVariant>

/// Text rules the entry page's media sections share: how a raw site or server value reads as text, and the
/// identity that tells two URLs of one file apart from two files.
class LibraryEntryMediaTexts
{
public:
    /// An absent (invalid or null) value gives the empty text; any other its text form, trimmed.
    static QString safeText(const QVariant &value);
    /// The media identity of a URL or path: the stable identity of a media-server playback URL (its file
    /// path, whatever the host, token or form), else the trimmed text with slashes for backslashes; lower case.
    static QString normalizeLocalPathKey(const QString &urlOrPath);
};
