#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The import's vocabularies, as C++ and QML see them (QML: `ImportTypes.Letterboxd`, …). Value names are
/// unique across the enumerations because QML reaches them without the enumeration's name.
namespace ImportTypes {
Q_NAMESPACE
QML_ELEMENT

/// The outside film service a file was exported from.
enum class Source { Letterboxd, Filmaffinity, Tmdb };
Q_ENUM_NS(Source)

/// What a file holds; it decides which fields a row keeps and which request carries the rows.
enum class FileKind {
    Watchlist,
    Favorites,
    /// The dates on which films were watched.
    Diary,
    Ratings,
    Reviews,
    CustomList,
};
Q_ENUM_NS(FileKind)

/// How a file is read.
enum class FileFormat { Csv, Html };
Q_ENUM_NS(FileFormat)

/// Where the matching of one row stands.
enum class RowStatus {
    /// Not searched yet.
    Pending,
    /// One match, selected.
    Found,
    /// Several matches; the member picks one or omits the row.
    Multiple,
    NotFound,
    /// Left out by the member.
    Removed,
};
Q_ENUM_NS(RowStatus)

/// The import page's stage.
enum class Stage {
    /// Choosing a source and giving a file.
    Idle,
    /// Rows are being matched.
    Processing,
    /// The member checks the matches.
    Review,
    /// The accepted rows are being posted.
    Importing,
    /// The site's counts are shown.
    Done,
};
Q_ENUM_NS(Stage)

/// Which rows the review screen lists.
enum class StatusFilter {
    AllRows,
    FoundRows,
    MultipleRows,
    /// Rows not found and rows left out.
    NotFoundRows,
};
Q_ENUM_NS(StatusFilter)

} // namespace ImportTypes

using ImportSource = ImportTypes::Source;
using ImportFileKind = ImportTypes::FileKind;
using ImportFileFormat = ImportTypes::FileFormat;
using ImportRowStatus = ImportTypes::RowStatus;
using ImportStage = ImportTypes::Stage;
using ImportStatusFilter = ImportTypes::StatusFilter;
