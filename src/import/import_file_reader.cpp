/*
 * Turns one export file on disk into parsed rows or a single failure value. loadImportFile runs
 * readImportFile on a pool thread; that one checks the path, reads a bounded number of bytes and
 * hands them to parseImportBytes, which picks a descriptor by file name and a parser by the
 * descriptor's format. Failures travel as enum values with raw strings, and failureText turns them
 * into a message later, so the worker touches no translated text.
 */
#include "import/import_file_reader.h"

#include "generated/s.h"
#include "import/import_csv_reader.h"
#include "import/import_filmaffinity_reader.h"
#include "import/import_sources.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

ImportFileLoad failedLoad(ImportFileLoad::Failure failure, const QString &fileName, const QString &readError = {})
{
    ImportFileLoad load;
    load.failure = failure;
    load.fileName = fileName;
    load.readError = readError;
    return load;
}

ImportFileLoad readFailure(const QString &fileName, const QString &description)
{
    return failedLoad(ImportFileLoad::Failure::ReadFailed, fileName, description);
}

} // namespace

QString importParseErrorText(ImportParseError error)
{
    const S *s = S::current();
    switch (error) {
    case ImportParseError::InvalidContent:
        return s->letterboxdErrInvalidContent();
    case ImportParseError::EmptyFile:
        return s->letterboxdErrEmptyFile();
    case ImportParseError::InvalidStructure:
        return s->filmaffinityErrInvalidStructure();
    case ImportParseError::NoData:
        return s->filmaffinityErrNoData();
    }
    return {};
}

QString ImportFileLoad::failureText() const
{
    const S *s = S::current();
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::UnknownFile:
        return s->letterboxdErrUnknownFile(fileName);
    case Failure::ReadFailed:
        return s->letterboxdErrReadFile(readError);
    case Failure::TooLarge:
        return s->letterboxdErrFileTooLarge();
    case Failure::Invalid:
        return importParseErrorText(parseError);
    case Failure::NoRows:
        return s->letterboxdErrNoRows();
    }
    return {};
}

ImportFileLoad parseImportBytes(const QString &fileName, const QByteArray &bytes, ImportSource source)
{
    const ImportFileDescriptor *descriptor = platformConfig(source).detectFileDescriptor(fileName);
    if (!descriptor)
        return failedLoad(ImportFileLoad::Failure::UnknownFile, fileName);
    ImportFileLoad load;
    load.fileName = fileName;
    load.descriptor = descriptor;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    load.parsed = load.descriptor->format == ImportFileFormat::Html ? parseFilmaffinityPage(text, *load.descriptor)
                                                                    : parseImportCsv(text, *load.descriptor);
    // The error is tested before the row count because a failed parse has no rows either; the
    // other way round it would be reported as NoRows.
    if (load.parsed.error) {
        load.failure = ImportFileLoad::Failure::Invalid;
        load.parseError = *load.parsed.error;
    } else if (load.parsed.rows.isEmpty()) {
        load.failure = ImportFileLoad::Failure::NoRows;
    }
    return load;
}

ImportFileLoad readImportFile(const QString &path, ImportSource source)
{
    // The name comes from the path as given, not from the resolved target: a link called
    // ratings.csv that points to data1 is still looked up as ratings.csv.
    const QString fileName = QFileInfo(path).fileName();
    // Opening a FIFO or a device could block for ever, so only what is a regular file once links are
    // resolved is opened at all.
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    // canonicalFilePath gives an empty string for a path that does not exist, and so for a link
    // whose target is gone.
    if (target.filePath().isEmpty() || !target.exists())
        return readFailure(fileName, u"No such file"_s);
    if (!target.isFile())
        return readFailure(fileName, u"Not a regular file"_s);
    // A file of exactly 20 * 1024 * 1024 = 20971520 bytes still passes; one byte more is refused
    // here without being opened.
    if (target.size() > importMaxFileBytes)
        return failedLoad(ImportFileLoad::Failure::TooLarge, fileName);
    QFile file(target.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(fileName, file.errorString());
    // The file may have grown since it was measured: one byte past the limit is enough to refuse it.
    const QByteArray bytes = file.read(importMaxFileBytes + 1);
    // A failed read can return an empty array just as an empty file does, so the error state is
    // what tells them apart.
    if (file.error() != QFileDevice::NoError)
        return readFailure(fileName, file.errorString());
    if (bytes.size() > importMaxFileBytes)
        return failedLoad(ImportFileLoad::Failure::TooLarge, fileName);
    return parseImportBytes(fileName, bytes, source);
}

QCoro::Task<ImportFileLoad> loadImportFile(QString path, ImportSource source)
{
    // The path is a by-value parameter because the coroutine can outlive the caller's string;
    // QtConcurrent::run copies it again for the worker.
    QFuture<ImportFileLoad> reading = QtConcurrent::run(readImportFile, path, source);
    ImportFileLoad load = co_await reading;
    co_return load;
}
