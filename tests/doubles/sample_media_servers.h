#pragma once

#include "doubles/media_server_double.h"

#include <QHash>
#include <QString>
#include <QStringList>

class SampleSite;
class SiteDouble;

/// The sample members' media servers: every member owns "srv-home", whose LAN address answers (its domain and
/// public addresses refuse connections), and is a guest of "srv-friend", none of whose addresses answers.
/// The site routes "/media-servers/mine" and "/media-servers/nas-token" list them and issue tokens that the
/// server accepts; the home server's lookups find the sample entries, and its metadata describes their files:
/// a film per film entry ("/media/Films/<title> (<year>).mkv"; short films without a download URL), and the
/// episodes of a series by season folder ("/media/Series/<title>/Season 1/<title> S01E01.mkv", group
/// "Season 1").
class SampleMediaServers
{
public:
    static constexpr int seriesEpisodes = 3;

    explicit SampleMediaServers(SampleSite &sample);

    /// Starts the servers' listeners.
    bool listen();
    /// Installs the two site routes; replaces the sample site's answers to them.
    void install(SiteDouble &site);

    /// Every file of the home server plays the sample film (made below `cacheDirectory` when needed), as plain
    /// stream, HLS, web stream and subtitle; false, with the reason in `error`, when ffmpeg fails.
    bool serveSampleFilm(const QString &cacheDirectory, QString *error);
    /// The build folder's cache of the sample film.
    static QString defaultFilmCache();

    /// The token the site issued last for a member and server; empty when none.
    QString lastIssued(int memberId, const QString &serverId) const;

    /// Paths the home server plays without listing them in its index (the contribution's episodes); the
    /// sample film serves them too.
    QStringList onlinePaths;

    MediaServerDouble home {QStringLiteral("srv-home"), QStringLiteral("Reelmonde NAS (living room)")};
    MediaServerDouble friendServer {QStringLiteral("srv-friend"), QStringLiteral("Ana's server")};

private:
    SampleSite &_sample;
    QHash<QString, QString> _lastIssued;
    int _nextToken = 1;
};
