#pragma once

#include "import/import_parse_result.h"
#include "import/import_types.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

struct ImportFileDescriptor;

/// What loading one export file gave: its rows, or why there are none.
struct ImportFileLoad
{
    enum class Failure {
        None,
        /// The name fits no file of the source.
        UnknownFile,
        /// The path is no regular file, or reading it failed.
        ReadFailed,
        /// Larger than importMaxFileBytes.
        TooLarge,
        /// The content gave a parse error.
        Invalid,
        /// The content is valid but holds no importable row.
        NoRows,
    };

    Failure failure = Failure::None;
    /// The file's name: the last segment of its path.
    QString fileName;
    /// The failure's own description, for ReadFailed.
    QString readError;
    /// For Invalid.
    ImportParseError parseError = ImportParseError::InvalidContent;
    /// The recognised file; null when the name fits none.
    const ImportFileDescriptor *descriptor = nullptr;
    /// The rows and list name, when failure is None.
    ImportParseResult parsed;

    /// The message of the failure in the current language; empty for None. Call on the interface thread.
    QString failureText() const;
};

/// Files above this size are refused before they are read.
inline constexpr qint64 importMaxFileBytes = 20 * 1024 * 1024;

/// Recognises a file by its name among the source's files, decodes its bytes as UTF-8 (malformed sequences
/// replaced, a leading byte-order mark dropped) and parses it as CSV or as a Filmaffinity page.
ImportFileLoad parseImportBytes(const QString &fileName, const QByteArray &bytes, ImportSource source);
/// Reads the file at path (links resolved; only a regular file of at most importMaxFileBytes is opened)
/// and parses it. Blocks: run it on a worker thread.
ImportFileLoad readImportFile(const QString &path, ImportSource source);
/// readImportFile on a worker thread of the global pool.
QCoro::Task<ImportFileLoad> loadImportFile(QString path, ImportSource source);
