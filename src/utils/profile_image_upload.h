#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

/// Largest profile picture the site accepts: 5 MiB.
inline constexpr qsizetype profileImageMaxBytes = 5 * 1024 * 1024;

/// A file chosen in the file-open dialog: its local path and, where the dialog delivers them, its bytes.
struct PickedFile
{
    QString path;
    QByteArray bytes;

    /// The file name without its folder; empty for an empty path.
    QString fileName() const;
};

/// A picture ready to send: the bytes and whether they were re-encoded (false: the picked bytes as they are).
struct PreparedUpload
{
    QByteArray bytes;
    bool reencoded = false;
};

/// True for 1 to 5,242,880 bytes.
bool isProfileImageWithinSizeLimit(const QByteArray &bytes);

/// The bytes the dialog delivered when there are any; else the file read from its path (on a worker thread);
/// nothing when the trimmed path is empty. A file that cannot be read throws std::runtime_error.
QCoro::Task<std::optional<QByteArray>> bytesFromPickedFile(PickedFile file);

/// The picture to upload: when its upright longer side (the EXIF orientation applied) is above `maxSide`, it is
/// decoded again scaled so that this side is `maxSide`, turned upright and encoded as PNG; the PNG is used only
/// when it is smaller than `bytes`. Anything that fails (not an image, a picture beyond the decoder's allocation
/// limit, an encoder error) gives `bytes` back. Runs on a worker thread; never throws.
QCoro::Task<PreparedUpload> prepareProfileUploadBytes(QByteArray bytes, int maxSide = 1920);

/// The same work on the calling thread (the worker's body; the benchmark measures it).
PreparedUpload prepareProfileUploadBytesNow(const QByteArray &bytes, int maxSide);
