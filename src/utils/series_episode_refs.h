#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

/// Season and episode numbers.
struct SeasonEpisode
{
    int season = 0;
    int episode = 0;

    bool operator==(const SeasonEpisode &other) const = default;
};

/// The group a contribution's file belongs to: a season (with what follows its number in the group name, such
/// as "extras"), else a plain name (the site's group name or the parent folder), else none.
struct SeriesFileGroup
{
    std::optional<int> season;
    /// With a season: the rest of the group name after the number, trimmed; else the group or folder name.
    QString name;

    /// The identity two files of one group share, ignoring case; empty for files in no group.
    QString key() const;

    bool operator==(const SeriesFileGroup &other) const = default;
};

/// The episode references of a series contribution's files ("1x03"), from their file maps ("file_name",
/// "label", "group_name"). The one rule the entry page's rows (their redeems and resume keys) and the
/// player's playlists share, so that both name an episode alike.
class SeriesEpisodeRefs
{
public:
    /// The reference of a file among its group sorted by file name. When a season is known from the group
    /// name or the parent folder, a name that carries "S02E05" or "2x05" gives its reference from the name, and
    /// only a name without either is numbered by its position in the group (the first file of that name
    /// counts), so that a season missing episodes keeps the numbers its files carry. Without a season the
    /// name alone decides. None when nothing gives a reference.
    static std::optional<QString> episodeRefForItem(const QVariantMap &item, const QList<QVariantMap> &sortedGroup);
    /// The group of a file: the site's group name ("Season 2", "temporada 10 extras" and "S3" name seasons,
    /// anything else stands as it is); without one the parent folder ("." counts as none); without one the
    /// season a "S02E05" or "2x05" in the label, else in the file name, carries. The entry page's file groups and
    /// the player's playlists both group by this, so a file's position in its group is the same for both.
    static SeriesFileGroup groupOf(const QVariantMap &item);
    /// The season the group name ("Season 3", "Temporada 2", "S3") or else the parent folder names.
    static std::optional<int> seasonFromPathOrGroup(const QVariantMap &item);
    /// The first "S02E05" or else the first "2x05" of the trimmed text, ignoring case.
    static std::optional<SeasonEpisode> parseSeasonEpisode(const QString &text);
    /// Season, "x", episode padded to two digits.
    static QString formatEpisodeRef(int season, int episode);
    /// A reference in the form the playlist compares: displayEpisodeRefForUi, lower case, "01x3" as "1x03".
    static QString normalizeRef(const std::optional<QString> &reference);
    /// A key's value as text, trimmed; empty when absent.
    static QString text(const QVariantMap &item, const QString &key);
    /// "file_name" with backslashes read as slashes, split at slashes, the parts trimmed and blank ones dropped.
    static QStringList fileNameSegments(const QVariantMap &item);
};
