#pragma once

#include <QString>

/// How the entry page's file rows name a file and the episode it plays, from the play URL or path a server
/// or the site reported: its file name, the short label of a redeem, the path its folder is read from and
/// the episode reference its resume point is kept under.
class LibraryEntryFileNames
{
public:
    /// The trimmed text; a URL's non-empty "path" parameter instead; backslashes read as slashes.
    static QString pathForMediaGrouping(const QString &text);
    /// The parent folder of the grouping path: with at least two non-blank parts, the second to last,
    /// trimmed; else the empty text.
    static QString localGroupNameForPath(const QString &text);
    /// The trimmed, lower-cased text starts with "http://" or "https://".
    static bool isRemotePlayUrl(const QString &text);
    /// The trimmed text; for a web URL with a non-empty "path" parameter, that path.
    static QString metadataPathForMediaInfo(const QString &text);
    /// The file name with its extension: the last part of a web URL's "path" parameter, else of the text.
    static QString displayNameForMediaPath(const QString &text);
    /// The name cut before its first ".", "#" or "[" that does not stand first ("The Film [1080p].mkv" gives
    /// "The Film", ".hidden.mkv" stays whole); the trimmed name when nothing is left.
    static QString compactFileNameForUi(const QString &name);
    /// "1x05" from the name's own "S01E05" or "1x05"; else the last path part's short name, else that part.
    static QString playbackRefForLocalPath(const QString &path);
};
