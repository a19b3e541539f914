#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class LibraryEntry;

/// Text rules the entry page's media sections share: how a raw site or server value reads as text, the
/// identity that tells two URLs of one file apart from two files, and the titles, year and category with
/// which the member's media servers are searched.
class LibraryEntryMediaTexts
{
public:
    /// An absent (invalid or null) value gives the empty text; any other its text form, trimmed.
    static QString safeText(const QVariant &value);
    /// The media identity of a URL or path: the stable identity of a media-server playback URL (its file
    /// path, whatever the host, token or form), else the trimmed text with slashes for backslashes; lower case.
    static QString normalizeLocalPathKey(const QString &urlOrPath);

    /// The resume-point key: the entry id, with "_" and the trimmed episode reference when there is one
    /// (812 and "1x05" give "812_1x05").
    static QString playbackProgressKeyFor(int entryId, const std::optional<QString> &episodeRef = std::nullopt);

    /// The detail's title, else the card's, else `fallbackTitle` (the page's opening title), trimmed.
    static QString displayTitle(const LibraryEntry &entry, const QVariantMap &detail, const QString &fallbackTitle);
    /// The detail's "title_original" as safe text; empty without a detail.
    static QString originalTitle(const QVariantMap &detail);
    /// The display title and the original title, each when not empty and not already taken (exact text).
    static QStringList titleCandidates(const LibraryEntry &entry, const QVariantMap &detail,
                                       const QString &fallbackTitle);

    /// The first year 1800–2099 standing as a word of its own in the text ("c. 1954" and "1954-1956" give
    /// 1954); none when there is no such year.
    static std::optional<QString> parseYear(const QString &text);
    /// The year of the title search: the card's year, else the detail's "technical" "year".
    static std::optional<QString> searchYear(const LibraryEntry &entry, const QVariantMap &detail);

    /// One of the five catalogue scopes ("cortometraje", "documental", "pelicula", "programatv", "serie"):
    /// from the detail's "taxonomies" "category" items (their "slug", then "key"), else from the card's
    /// content type; none when neither names a scope. Accented letters are dropped, not folded, so the slug
    /// "Película" names no scope and the item's key is tried next.
    static std::optional<QString> categorySlugNormalized(const LibraryEntry &entry, const QVariantMap &detail);
    /// Whether the entry's files are shown by folder: a series, documentary or TV show by the detail's
    /// category items ("key", "slug" or "name") or else by the card's content type.
    static bool localDirectoriesOnlyFor(const LibraryEntry &entry, const QVariantMap &detail);

    /// The download form of a play URL: its plain stream form with "download=1" added after the other
    /// parameters, unless it holds "download=1" already; a URL that is no media-server playback URL is
    /// returned in stream form without the parameter.
    static QString serverDownloadUrl(const QString &playUrl);
};
