/*
 * Describes, as data, which export files are accepted from each service: a name pattern, the kind
 * of content, the format and, for CSV files, the columns with their conversions. The file-local
 * builders run once, when allPlatformConfigs() first creates its static list, and the lookups read
 * that list afterwards. A file name is resolved by taking a service's configuration and asking its
 * detectFileDescriptor(), which returns a pointer into the configuration's own list. The rating
 * and year functions are stored in the column maps as plain function pointers, so they must keep
 * the signatures declared there.
 */
#include "import/import_sources.h"

#include "generated/s.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ImportFileDescriptor letterboxdFile(const QString &name, ImportFileKind kind, ImportColumnMap columns)
{
    // The map is passed by value, so setting the year column here leaves the caller's copy as it
    // was for the next file.
    columns.yearColumn = u"year"_s;
    return {name, kind, ImportFileFormat::Csv, columns, std::nullopt};
}

ImportFileDescriptor tmdbFile(const QString &expression, const QString &shownName, ImportFileKind kind,
                              ImportColumnMap columns)
{
    columns.yearColumn = u"release date"_s;
    columns.yearTransform = tmdbYear;
    // An expression has no readable name of its own, so shownName() relies on the name passed
    // here.
    return {QRegularExpression(expression), kind, ImportFileFormat::Csv, columns, shownName};
}

ImportFileDescriptor filmaffinityPage(std::variant<QString, QRegularExpression> pattern, const QString &shownName,
                                      ImportFileKind kind)
{
    return {std::move(pattern), kind, ImportFileFormat::Html, std::nullopt, shownName};
}

ImportPlatformConfig letterboxdConfig()
{
    const ImportColumnMap plain;
    ImportColumnMap diary;
    diary.watchedDateColumn = u"watched date"_s;
    ImportColumnMap ratings;
    ratings.ratingColumn = u"rating"_s;
    ratings.ratingTransform = letterboxdRating;
    // Starts as a copy of the ratings map, so a reviews file yields its rating, with the same
    // conversion, beside the text.
    ImportColumnMap reviews = ratings;
    reviews.reviewColumn = u"review"_s;
    return {ImportSource::Letterboxd,
            u"Letterboxd"_s,
            {letterboxdFile(u"watchlist.csv"_s, ImportFileKind::Watchlist, plain),
             letterboxdFile(u"films.csv"_s, ImportFileKind::Favorites, plain),
             letterboxdFile(u"diary.csv"_s, ImportFileKind::Diary, diary),
             letterboxdFile(u"ratings.csv"_s, ImportFileKind::Ratings, ratings),
             letterboxdFile(u"reviews.csv"_s, ImportFileKind::Reviews, reviews)}};
}

ImportPlatformConfig tmdbConfig()
{
    const ImportColumnMap plain;
    ImportColumnMap ratings;
    ratings.ratingColumn = u"your rating"_s;
    ratings.ratingTransform = clampImportRating;
    return {ImportSource::Tmdb,
            u"TMDB"_s,
            {tmdbFile(uR"(^.*_ratings_.*\.csv$)"_s, u"ratings.csv"_s, ImportFileKind::Ratings, ratings),
             tmdbFile(uR"(^.*_favourites_.*\.csv$)"_s, u"favourites.csv"_s, ImportFileKind::Favorites, plain),
             tmdbFile(uR"(^.*_watchlist_.*\.csv$)"_s, u"watchlist.csv"_s, ImportFileKind::Watchlist, plain)}};
}

ImportPlatformConfig filmaffinityConfig()
{
    return {ImportSource::Filmaffinity,
            u"Filmaffinity"_s,
            {filmaffinityPage(u"movie-ratings.html"_s, u"movie-ratings.html"_s, ImportFileKind::Ratings),
             filmaffinityPage(u"movie-reviews.html"_s, u"movie-reviews.html"_s, ImportFileKind::Reviews),
             filmaffinityPage(QRegularExpression(uR"(^list-\d+\.html$)"_s), u"list-1.html, list-2.html…"_s,
                              ImportFileKind::CustomList)}};
}

} // namespace

QString ImportFileDescriptor::shownName() const
{
    if (displayName)
        return *displayName;
    if (const QString *text = std::get_if<QString>(&pattern))
        return *text;
    return {};
}

bool ImportFileDescriptor::fits(const QString &key) const
{
    if (const QString *text = std::get_if<QString>(&pattern))
        return *text == key;
    // The variant holds either a text or an expression, so once the text is ruled out this get()
    // finds its type.
    return std::get<QRegularExpression>(pattern).match(key).hasMatch();
}

bool ImportPlatformConfig::hasHtmlFiles() const
{
    return std::any_of(files.cbegin(), files.cend(),
                       [](const ImportFileDescriptor &file) { return file.format == ImportFileFormat::Html; });
}

const ImportFileDescriptor *ImportPlatformConfig::detectFileDescriptor(const QString &fileName) const
{
    const QString key = fileName.toLower().trimmed();
    // The first fitting descriptor wins, so an overlapping pattern added later must come after the
    // more specific one. The returned pointer is owned by this configuration and must not outlive
    // it.
    for (const ImportFileDescriptor &file : files) {
        if (file.fits(key))
            return &file;
    }
    return nullptr;
}

const QList<ImportPlatformConfig> &allPlatformConfigs()
{
    static const QList<ImportPlatformConfig> configs {letterboxdConfig(), tmdbConfig(), filmaffinityConfig()};
    return configs;
}

const ImportPlatformConfig &platformConfig(ImportSource source)
{
    const QList<ImportPlatformConfig> &configs = allPlatformConfigs();
    // Searched by source rather than indexed by its value, because the list's order differs from
    // the enumeration's: TMDB is second here but third there.
    const auto found = std::find_if(configs.cbegin(), configs.cend(),
                                    [source](const ImportPlatformConfig &config) { return config.source == source; });
    // A source without a configuration gets the first one, Letterboxd, so the returned reference
    // refers to an element of the static list.
    return found == configs.cend() ? configs.first() : *found;
}

QList<ImportSource> offeredImportSources(const QString &languageCode)
{
    // QLocale maps deprecated codes to their current form.
    const bool spanish = QLocale(languageCode.trimmed().toLower()).language() == QLocale::Spanish;
    QList<ImportSource> offered;
    for (const ImportPlatformConfig &config : allPlatformConfigs()) {
        if (config.source != ImportSource::Filmaffinity || spanish)
            offered.append(config.source);
    }
    return offered;
}

double clampImportRating(double rating)
{
    return std::clamp(rating, 1.0, 10.0);
}

double letterboxdRating(double stars)
{
    // Half a star gives 1, 3.5 stars give 7 and 5 give 10; a value of 6 would double to 12 and be
    // cut to 10.
    return clampImportRating(stars * 2);
}

QString tmdbYear(const QString &releaseDate)
{
    // "1999-10-15" becomes "1999", and an empty date stays empty. The characters are not checked
    // to be digits.
    return releaseDate.size() < 4 ? releaseDate : releaseDate.left(4);
}

QString importDestinationLabel(ImportFileKind kind)
{
    const S *s = S::current();
    switch (kind) {
    case ImportFileKind::Watchlist:
        return s->entryListWatchlist();
    case ImportFileKind::Favorites:
        return s->entryListFavorites();
    case ImportFileKind::Diary:
        return s->entryListWatched();
    case ImportFileKind::Ratings:
        return s->profileTabRatings();
    case ImportFileKind::Reviews:
        return s->entryListReviews();
    case ImportFileKind::CustomList:
        return s->profileTabLists();
    }
    // Reached only by a value outside the enumeration, as each kind returns above; a new kind
    // needs its own case or its label is empty.
    return {};
}
