#include "utils/profile_image_upload.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <stdexcept>

namespace {

// The worker reports a failure as a value: an exception other than QException would not cross the thread.
std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The bytes a decode of `size` pixels allocates, compared with the reader's limit (in MiB; 0: none).
bool withinAllocationLimit(QSize size)
{
    const qint64 limit = QImageReader::allocationLimit();
    return limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit * 1024 * 1024;
}

bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

QString PickedFile::fileName() const
{
    return QFileInfo(path).fileName();
}

bool isProfileImageWithinSizeLimit(const QByteArray &bytes)
{
    return !bytes.isEmpty() && bytes.size() <= profileImageMaxBytes;
}

QCoro::Task<std::optional<QByteArray>> bytesFromPickedFile(PickedFile file)
{
    if (!file.bytes.isEmpty())
        co_return file.bytes;
    const QString path = file.path.trimmed();
    if (path.isEmpty())
        co_return std::nullopt;
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run(readWholeFile, path);
    std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        throw std::runtime_error("the picked file cannot be read");
    co_return bytes;
}

PreparedUpload prepareProfileUploadBytesNow(const QByteArray &bytes, int maxSide)
{
    const PreparedUpload asPicked {bytes, false};
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    // The header gives the stored size; the orientation decides which side stands upright.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty() || maxSide < 1)
        return asPicked;
    const bool sideways = turnsSideways(reader.transformation());
    const QSize upright = sideways ? stored.transposed() : stored;
    if (qMax(upright.width(), upright.height()) <= maxSide)
        return asPicked;
    const QSize target = upright.width() >= upright.height()
        ? QSize(maxSide, qMax(1, qRound(double(upright.height()) * maxSide / upright.width())))
        : QSize(qMax(1, qRound(double(upright.width()) * maxSide / upright.height())), maxSide);
    // The reader scales in the file's own orientation, then turns the picture upright. Only JPEG decodes
    // scaled (at most twice the target on each side); the other formats are decoded whole first. A picture
    // beyond the decoder's limit goes as picked.
    const QSize decoded = reader.format() == "jpeg" ? target * 2 : stored;
    if (!withinAllocationLimit(decoded))
        return asPicked;
    reader.setScaledSize(sideways ? target.transposed() : target);
    const QImage scaled = reader.read();
    if (scaled.isNull())
        return asPicked;
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    QImageWriter writer(&sink, "png");
    if (!writer.write(scaled) || png.isEmpty() || png.size() >= bytes.size())
        return asPicked;
    return {png, true};
}

QCoro::Task<PreparedUpload> prepareProfileUploadBytes(QByteArray bytes, int maxSide)
{
    QFuture<PreparedUpload> work = QtConcurrent::run(prepareProfileUploadBytesNow, bytes, maxSide);
    PreparedUpload prepared = co_await work;
    co_return prepared;
}
