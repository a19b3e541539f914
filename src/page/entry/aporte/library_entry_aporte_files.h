#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

/// The rules of a related-site contribution's files on the entry page: their groups, the order the episode
/// references count in, the references sent with a redeem, the names shown, the refusals by rank and
/// tickets and the access message. Stateless.
class LibraryEntryAporteFiles
{
public:
    /// One block of the card: its name (empty: plain rows without a tile) and its files in record order.
    struct Group
    {
        QString name;
        QList<QVariantMap> items;

        bool operator==(const Group &other) const = default;
    };

    /// The files' groups in the order of their first file: files of one season, one site group or one
    /// folder go together (names compared ignoring case), the group named as its first file names it.
    static QList<Group> groupItems(const QList<QVariantMap> &items);
    /// "Season 02", "Season 10 extras", the site's group or the folder as it stands, or empty.
    static QString groupName(const QVariantMap &item);
    /// "Season" and the number padded to two digits; empty for an empty number.
    static QString localizedSeasonGroupName(const QString &number);
    /// A copy ordered by the lower-cased file name: the order episode references and playlists count in.
    static QList<QVariantMap> sortedGroupItems(const QList<QVariantMap> &groupItems);
    /// The file's own "S02E05" or "2x05", else its position in its sorted group when a season is known.
    static std::optional<QString> episodeRef(const QVariantMap &item, const QList<QVariantMap> &sortedGroup);
    /// The reference sent with a redeem and keying the resume point: the episode reference, else the short
    /// name (its last 96 characters when longer).
    static QString playbackRef(const std::optional<QString> &episodeRef, const QString &fileName);
    /// The compact form of the file's last path part: its name on the card (the folder is the group's).
    static QString shortName(const QString &fileName);
    /// The episode reference, " · " and the short name of the file's last path part; the short name alone
    /// without a reference.
    static QString shownName(const std::optional<QString> &episodeRef, const QString &fileName);
    /// Why the member may not redeem: the rank, else the tickets unless allowed or already redeemed; none.
    static std::optional<QString> refusal(bool rankOk, bool allowed, bool redeemedBefore);
    /// The access message of the site's access map; may be empty.
    static QString accessMessage(const QVariantMap &access);

    /// Short names longer than this keep their end in the playback reference.
    static constexpr qsizetype playbackRefLimit = 96;
};
