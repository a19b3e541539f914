#pragma once

#include <QString>

#include <optional>

/// Which local paths a download of the member's own files may hand to the system: an existing regular file
/// with a video extension, on a drive of this computer. Network shares ("//server/share", "\\server\share",
/// "file://server/…", a mounted network file system) and every other URL scheme are refused, so no path from
/// the site or a media server reaches another computer through the desktop.
class LocalMediaFileCheck
{
public:
    /// The absolute path of the file `pathOrFileUrl` names (a path or a "file:" URL without host) when it may
    /// be opened; none otherwise.
    static std::optional<QString> openablePath(const QString &pathOrFileUrl);
    /// A path written as a network share: two leading slashes or backslashes.
    static bool isNetworkSharePath(const QString &path);
    /// The file system type names a mounted network file system (nfs, cifs, sshfs and the like).
    static bool isNetworkFileSystem(const QByteArray &fileSystemType);
};
