#pragma once

#include "import/import_types.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <variant>

/// The CSV columns of one export file. Headers are compared lower-cased and trimmed.
struct ImportColumnMap
{
    using RatingTransform = double (*)(double);
    using YearTransform = QString (*)(const QString &);

    QString titleColumn = QStringLiteral("name");
    QString yearColumn;
    std::optional<QString> watchedDateColumn;
    std::optional<QString> ratingColumn;
    std::optional<QString> reviewColumn;
    /// Converts a parsed rating above 0 to the site's 1 to 10 scale; none clamps it to 1..10.
    RatingTransform ratingTransform = nullptr;
    /// Converts the trimmed year cell.
    YearTransform yearTransform = nullptr;
};

/// One accepted export file of a source.
struct ImportFileDescriptor
{
    /// A text equals the lower-cased, trimmed file name; an expression must find a match in it.
    std::variant<QString, QRegularExpression> pattern;
    ImportFileKind kind = ImportFileKind::Watchlist;
    ImportFileFormat format = ImportFileFormat::Csv;
    /// CSV files only.
    std::optional<ImportColumnMap> columns;
    std::optional<QString> displayName;

    /// The name shown to the member: the display name, else a text pattern, else empty.
    QString shownName() const;
    /// Whether a file name (already lower-cased and trimmed) is this file.
    bool fits(const QString &key) const;
};

/// One outside service and the files it exports, in display order.
struct ImportPlatformConfig
{
    ImportSource source = ImportSource::Letterboxd;
    QString label;
    QList<ImportFileDescriptor> files;

    /// Whether any file is an HTML page (the file dialog then offers ".html" too).
    bool hasHtmlFiles() const;
    /// The first file whose pattern fits the name, lower-cased and trimmed; null when none does.
    const ImportFileDescriptor *detectFileDescriptor(const QString &fileName) const;
};

/// Letterboxd, TMDB and Filmaffinity, in offer order; built once and shared for the life of the process.
const QList<ImportPlatformConfig> &allPlatformConfigs();
const ImportPlatformConfig &platformConfig(ImportSource source);
/// The sources offered in an interface language: Filmaffinity only in Spanish.
QList<ImportSource> offeredImportSources(const QString &languageCode);

/// A Letterboxd star rating (0.5 to 5) on the site's scale: doubled, clamped to 1..10.
double letterboxdRating(double stars);
/// A rating clamped to 1..10 (TMDB's, and any source without a conversion of its own).
double clampImportRating(double rating);
/// A TMDB release date's year: the first four characters, or the text unchanged when shorter.
QString tmdbYear(const QString &releaseDate);

/// Where the rows of a kind land: "Watchlist", "Favorites", "Watched", "Ratings", "Reviews" or "Lists".
QString importDestinationLabel(ImportFileKind kind);
