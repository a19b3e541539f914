/*
 * Decides whether a path or "file:" URL may be opened by narrowing the text in stages: its
 * spelling, the path inside a URL, the file on disk, and last the canonical target behind links.
 * The share test runs again on each new path, because URL decoding or link resolution can yield a
 * share form that the first text did not show. No state is kept between calls, so an answer
 * describes the disk only at that moment.
 */
#include "page/entry/files/local_media_file_check.h"

#include "widget/media/media_info_extensions.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool isVideoPath(const QString &path)
{
    // Only the part after the last dot counts, in lower case: "film.part.MKV" gives "mkv".
    const QString ext = QFileInfo(path).suffix().toLower();
    return !ext.isEmpty() && mediaInfoKnownExtensions().contains(ext) && !mediaInfoIsAudioExt(ext);
}

bool isOnRemoteDrive(const QString &canonicalPath)
{
#if defined(Q_OS_WIN)
    // A mapped drive letter is spelled like a local path, so Windows is asked for the type of the
    // drive's root.
    const std::wstring root = QStorageInfo(canonicalPath).rootPath().toStdWString();
    if (!root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_REMOTE)
        return true;
#endif
    return LocalMediaFileCheck::isNetworkFileSystem(QStorageInfo(canonicalPath).fileSystemType());
}

// The local path a text names: the path itself, or the local file of a "file:" URL without host.
std::optional<QString> localPathOf(const QString &text)
{
    if (!text.contains(u"://"_s))
        return text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"file"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url.path();
}

} // namespace

std::optional<QString> LocalMediaFileCheck::openablePath(const QString &pathOrFileUrl)
{
    const QString text = pathOrFileUrl.trimmed();
    if (text.isEmpty() || isNetworkSharePath(text))
        return std::nullopt;
    const std::optional<QString> path = localPathOf(text);
    if (!path || path->isEmpty() || isNetworkSharePath(*path))
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.isAbsolute() || !info.isFile())
        return std::nullopt;
    // A link is judged by the file it leads to: its name, its kind and its drive.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || isNetworkSharePath(canonical) || !isVideoPath(canonical)
        || !QFileInfo(canonical).isFile() || isOnRemoteDrive(canonical))
        return std::nullopt;
    return canonical;
}

bool LocalMediaFileCheck::isNetworkSharePath(const QString &path)
{
    const QString text = path.trimmed();
    // The two characters may differ, so "/\server" counts as a share too.
    return text.size() >= 2 && (text[0] == u'/' || text[0] == u'\\') && (text[1] == u'/' || text[1] == u'\\');
}

bool LocalMediaFileCheck::isNetworkFileSystem(const QByteArray &fileSystemType)
{
    static const QList<QByteArray> networkTypes {
        "nfs",   "nfs4",        "cifs",  "smb",  "smb2",   "smb3",        "smbfs",
        "sshfs", "fuse.sshfs",  "9p",    "afs",  "ceph",   "glusterfs",   "fuse.glusterfs",
        "davfs", "fuse.davfs2", "ncpfs", "coda", "lustre", "fuse.rclone", "fuse.s3fs"};
    // Whole names are compared, not prefixes, which is why "nfs" and "nfs4" are both listed.
    return networkTypes.contains(fileSystemType.toLower());
}
