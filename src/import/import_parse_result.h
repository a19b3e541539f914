#pragma once

#include "import/import_row.h"

#include <QList>
#include <QString>

#include <optional>

/// Why a file's content gives no rows. The texts are chosen on the interface thread (importParseErrorText),
/// since parsing runs on a worker.
enum class ImportParseError {
    /// No header with the title and year columns, or a file the reader has no columns for.
    InvalidContent,
    /// A CSV file without text.
    EmptyFile,
    /// A Filmaffinity page without its markers.
    InvalidStructure,
    /// A Filmaffinity page with its markers but no row.
    NoData,
};

/// What reading one file's text gave: an error, or the rows in file order (possibly none) and, for a
/// Filmaffinity list page, the list's name.
struct ImportParseResult
{
    std::optional<ImportParseError> error;
    std::optional<QString> listName;
    QList<ImportRow> rows;

    static ImportParseResult failure(ImportParseError error) { return {error, std::nullopt, {}}; }
};

/// The message of a parse error in the current language.
QString importParseErrorText(ImportParseError error);
