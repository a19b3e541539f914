#pragma once

#include "doubles/scripted_response.h"
#include "doubles/site/sample_site.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class SampleMediaServers;
struct RecordedRequest;
class SiteDouble;

/// The related site's contribution of the sample series (entry 103): three episodes in one season folder,
/// played from the sample media server. GET /library/{id}/aporte lists them for a signed-in member with what
/// the member redeemed (the files played or downloaded, the own files' access lists); the film 101 has a
/// contribution of one file that needs the rank "leyenda", the film 102 one whose files the member cannot
/// afford and the site does not list; other entries stay refused. POST /library/{id}/aporte/redeem grants online play
/// ("ON") or a download
/// ("DD"): a file the member already played online, or already downloaded, costs nothing in that mode, any
/// other one costs the contribution's price, refused with "library_aporte_not_enough_tickets" when the member
/// has too few tickets. A granted redeem of a contribution file answers a "media_url" of the home server for
/// the file. The member's own files (source "user_folder", any entry) are redeemed by the "media_url" they
/// send, at the same prices, free again for a file already in the member's access list of that mode; the
/// answer's "media_url" is the one sent. Entries in `forbiddenEntryIds` refuse every redeem with
/// "library_aporte_forbidden".
class SampleSiteAporte
{
public:
    static constexpr int seriesEntryId = 103;
    static constexpr int onlinePrice = 8;
    static constexpr int downloadPrice = 12;
    /// The film whose contribution needs a higher rank than the first member's, and the one he cannot afford.
    static constexpr int rankedFilmId = 101;
    static constexpr int pricedFilmId = 102;

    struct Episode
    {
        /// As the contribution lists it.
        QString fileName;
        QString label;
    };

    SampleSiteAporte(SampleSite &site, SampleMediaServers &servers);

    void install(SiteDouble &site);

    /// The answer of GET /library/{id}/aporte (tests that hold the answer back give it later).
    ScriptedResponse aporteAnswer(const RecordedRequest &request) const;

    /// The home server's path that plays a file of the contribution.
    static QString serverPath(const QString &fileName);

    /// The contribution's files, in file-name order.
    QList<Episode> episodes;
    /// (member id, file name) of the files each member already redeemed for online play; the first member
    /// has played the first episode.
    QSet<QPair<int, QString>> playedOnline;
    /// (member id, file name) of the contribution files each member already downloaded.
    QSet<QPair<int, QString>> downloaded;
    /// Per member, the "media_url"s of own files redeemed for download and for online play, in redeem order:
    /// the access lists "user_folder_download_media_urls" and "user_folder_online_media_urls".
    QHash<int, QStringList> userFolderDownloadMediaUrls;
    QHash<int, QStringList> userFolderOnlineMediaUrls;
    /// Entries whose redeems are refused whatever the source.
    QSet<int> forbiddenEntryIds {104};
    /// Answers the next redeem in place of the rules (a test's refusal or an empty "media_url"); used once.
    std::optional<ScriptedResponse> nextRedeemAnswer;

private:
    ScriptedResponse seriesAporte(const SampleSite::Member &member) const;
    ScriptedResponse filmAporte(int entryId, const SampleSite::Member &member) const;
    ScriptedResponse redeem(int memberId, int entryId, const QByteArray &body);
    ScriptedResponse redeemOwnFile(int memberId, const QString &mode, const QJsonObject &request);
    /// Takes `price` tickets from the member; false when the member has too few.
    bool charge(int memberId, int price);

    SampleSite &_site;
    SampleMediaServers &_servers;
};
