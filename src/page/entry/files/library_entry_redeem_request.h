#pragma once

#include "utils/series_episode_playlist.h"

#include <QString>

#include <optional>

/// What the Play and Download buttons of the entry page's file rows ask of a redeem: record the use with the
/// community site, then play the file or hand it to the system.
struct LibraryEntryRedeemRequest
{
    /// "ON" (online play) or "DD" (download).
    static constexpr QStringView online = u"ON";
    static constexpr QStringView download = u"DD";
    /// The sources the site knows.
    static constexpr QStringView sourceUserFolder = u"user_folder";
    static constexpr QStringView sourceAporteVintorium = u"aporte_vintorium";

    std::optional<QString> episodeRef;
    QString fileName;
    QString label;
    QString mode;
    std::optional<QString> displayLabel;
    int entryId = 0;
    std::optional<QString> downloadLaunchUrl;
    std::optional<SeriesEpisodePlaylist> episodePlaylist;
    /// The entry's content type, for the player when the page holds no card of the entry.
    std::optional<QString> contentType;
    std::optional<QString> mediaUrlOverride;
    QString redeemSource = sourceAporteVintorium.toString();

    /// The key of this redeem among those in flight (see redeemUiKey).
    QString uiKey() const;

    /// The entry id, the mode, the source (blank: "aporte_vintorium") and the media (the trimmed media URL,
    /// else the trimmed file name) joined by "|".
    static QString redeemUiKey(const QString &fileName, const QString &mode, int entryId, const QString &source,
                               const std::optional<QString> &mediaUrl = std::nullopt);
};
