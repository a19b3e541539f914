/*
 * Answers the contribution routes of the sample site from state held in memory. install() binds a
 * GET that describes an entry's contribution and a POST that redeems a file; both first resolve
 * the signed-in member. The two share the redeemed sets, the own-file lists and the member's
 * ticket balance, so what a redeem changes shows up in the next GET. A redeem runs its refusals
 * first, then charges, and records the file only once the charge succeeded. The site's members
 * must be filled before construction, because the constructor marks the first member's played
 * episode.
 */
#include "doubles/site/sample_site_aporte.h"

#include "core/rank_localization.h"
#include "core/url_encoding.h"
#include "doubles/recorded_request.h"
#include "doubles/sample_media_servers.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// What every member may do with the series' contribution, and the other entries' refusal.
ScriptedResponse forbidden()
{
    return ScriptedResponse::error(403, "library_aporte_forbidden", "No tienes acceso a este aporte");
}

// The token the home server accepts for the contribution's online play.
QString playToken(int memberId)
{
    // One token per member, the same for all episodes: member 7 gets "aporte-play-7". redeem()
    // hands it to the home server and also puts it in the URL, so both must come from here to
    // match.
    return u"aporte-play-"_s + QString::number(memberId);
}

} // namespace

SampleSiteAporte::SampleSiteAporte(SampleSite &site, SampleMediaServers &servers)
    : _site(site)
    , _servers(servers)
{
    episodes = {{u"Twin Peaks/Season 1/Twin Peaks 1x01.mkv"_s, u"Pilot"_s},
                {u"Twin Peaks/Season 1/Twin Peaks 1x02.mkv"_s, u"Traces to Nowhere"_s},
                {u"Twin Peaks/Season 1/Twin Peaks 1x03.mkv"_s, u"Zen, or the Skill to Catch a Killer"_s}};
    // first() needs a non-empty list, so a site without members starts with no played episode.
    if (!_site.members.isEmpty())
        playedOnline.insert({_site.members.first().id, episodes.first().fileName});
    // Registers the paths under which redeem() will later build its URLs. This happens once, so an
    // episode added to the list afterwards has no path registered here.
    for (const Episode &episode : std::as_const(episodes))
        _servers.onlinePaths.append(serverPath(episode.fileName));
}

QString SampleSiteAporte::serverPath(const QString &fileName)
{
    // Used both for registering the paths and for building the redeem URL; a change here moves
    // both together. The first episode becomes "/media/Aportes/Twin Peaks/Season 1/Twin Peaks
    // 1x01.mkv".
    return u"/media/Aportes/"_s + fileName;
}

void SampleSiteAporte::install(SiteDouble &site)
{
    // The handlers keep `this`, so this object must live as long as the double can answer these
    // routes.
    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/aporte"),
                      [this](const RecordedRequest &request) { return aporteAnswer(request); });
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/aporte/redeem"),
                      [this](const RecordedRequest &request) {
                          const SampleSite::Member *member = _site.memberFor(request);
                          if (!member)
                              return SampleSite::notSignedIn();
                          // Sections counted from the end do not depend on the API prefix: in
                          // ".../library/103/aporte/redeem" the third from the end is "103". A
                          // segment that is no number becomes 0.
                          return redeem(member->id, request.path.section(u'/', -3, -3).toInt(), request.body);
                      });
}

ScriptedResponse SampleSiteAporte::aporteAnswer(const RecordedRequest &request) const
{
    const SampleSite::Member *member = _site.memberFor(request);
    if (!member)
        return SampleSite::notSignedIn();
    // One segment fewer than in the redeem path, so the id is second from the end here.
    const int entryId = request.path.section(u'/', -2, -2).toInt();
    // Checked before the known entries, so putting 103 in the set closes the series' listing as
    // well as its redeems.
    if (forbiddenEntryIds.contains(entryId))
        return forbidden();
    if (entryId == seriesEntryId)
        return seriesAporte(*member);
    if (entryId == rankedFilmId || entryId == pricedFilmId)
        return filmAporte(entryId, *member);
    return forbidden();
}

ScriptedResponse SampleSiteAporte::seriesAporte(const SampleSite::Member &member) const
{
    QVariantList items;
    // as_const keeps the loop from detaching the shared list. Every episode is listed whatever the
    // balance; the two flags are looked up by the pair of member and file name.
    for (const Episode &episode : std::as_const(episodes)) {
        items.append(
            SampleSite::object({{u"file_name"_s, episode.fileName},
                                {u"label"_s, episode.label},
                                {u"group_name"_s, u"Season 1"_s},
                                {u"already_online"_s, playedOnline.contains({member.id, episode.fileName})},
                                {u"already_downloaded"_s, downloaded.contains({member.id, episode.fileName})}}));
    }
    const OrderedJsonObject aporte {
        {u"calidad"_s, u"HD"_s},
        {u"resolucion"_s, u"1280x720"_s},
        {u"audio"_s, u"Inglés"_s},
        {u"subtitulos"_s, u"Español, English"_s},
        {u"tamano_mb"_s, u"2100"_s},
        {u"rango_necesario"_s, u"novato"_s},
        {u"content_redeem_counts"_s, SampleSite::object({{u"download_users"_s, 3}, {u"online_users"_s, 17}})},
        {u"tickets_descarga"_s, QString::number(downloadPrice)},
        {u"tickets_online"_s, QString::number(onlinePrice)}};
    // The ticket flags compare the balance alone: with 10 tickets, online play (8) is affordable
    // and a download (12) is not. Files already redeemed do not count here; the items' flags tell
    // about those.
    const OrderedJsonObject access {
        {u"rank_ok"_s, true},
        {u"tickets_ok_download"_s, member.ticketsCurrent >= downloadPrice},
        {u"tickets_ok_online"_s, member.ticketsCurrent >= onlinePrice},
        {u"user_rank_slug"_s, member.rankSlug},
        {u"user_tickets"_s, QString::number(member.ticketsCurrent)},
        {u"user_folder_download_media_urls"_s, userFolderDownloadMediaUrls.value(member.id)},
        {u"user_folder_online_media_urls"_s, userFolderOnlineMediaUrls.value(member.id)}};
    const OrderedJsonObject entryAporte {{u"aporte"_s, SampleSite::object(aporte)},
                                         {u"author"_s, SampleSite::object({{u"display_name"_s, u"Movie Goer"_s}})},
                                         {u"access"_s, SampleSite::object(access)},
                                         {u"media"_s, SampleSite::object({{u"items"_s, items}})}};
    return SampleSite::ok({{u"entry_aporte"_s, SampleSite::object(entryAporte)}});
}

ScriptedResponse SampleSiteAporte::filmAporte(int entryId, const SampleSite::Member &member) const
{
    // 101 needs the rank "leyenda"; 102 costs more tickets than the first member has, and the site lists no
    // files to a member who cannot redeem them.
    const bool ranked = entryId == rankedFilmId;
    // This is the download price; online play costs half of it, so 20 tickets for 101 and 450 for
    // 102.
    const int price = ranked ? 40 : 900;
    // Ranks are compared by their index, so any rank at or above "leyenda" passes. For 102 the
    // result is true without a comparison.
    const bool rankOk = !ranked || reelmondeRankSlugIndex(member.rankSlug) >= reelmondeRankSlugIndex(u"leyenda"_s);
    const bool ticketsOk = member.ticketsCurrent >= price;
    QVariantList items;
    // The file of 101 is listed regardless of rank and balance. That of 102 depends on the
    // download price: at 899 tickets the list is empty, at 900 it holds the file.
    if (ranked || ticketsOk) {
        items.append(SampleSite::object(
            {{u"file_name"_s,
              ranked ? u"El espiritu de la colmena (1973) [1080p].mkv"_s : u"Cleo de 5 a 7 (1962).mkv"_s},
             {u"label"_s, u"Película completa"_s},
             {u"already_online"_s, false},
             {u"already_downloaded"_s, false}}));
    }
    const OrderedJsonObject aporte {
        {u"calidad"_s, ranked ? u"Remasterizada"_s : u"DVD"_s},
        {u"resolucion"_s, ranked ? u"1920x1080"_s : u"720x576"_s},
        {u"audio"_s, ranked ? u"Español"_s : u"Français"_s},
        {u"subtitulos"_s, u"English"_s},
        {u"tamano_mb"_s, ranked ? u"8450"_s : u"4300"_s},
        {u"modificacion"_s, u"2025-11-02"_s},
        {u"info"_s, ranked ? u"Copia restaurada a partir del negativo original."_s : QString()},
        {u"rango_necesario"_s, ranked ? u"leyenda"_s : u"aficionado"_s},
        {u"content_redeem_counts"_s,
         SampleSite::object({{u"download_users"_s, ranked ? 9 : 0}, {u"online_users"_s, ranked ? 31 : 2}})},
        {u"tickets_descarga"_s, QString::number(price)},
        {u"tickets_online"_s, QString::number(price / 2)}};
    OrderedJsonObject access {{u"rank_ok"_s, rankOk},
                              {u"tickets_ok_download"_s, ticketsOk},
                              {u"tickets_ok_online"_s, member.ticketsCurrent >= price / 2},
                              {u"user_rank_slug"_s, member.rankSlug},
                              {u"user_tickets"_s, QString::number(member.ticketsCurrent)},
                              {u"user_folder_download_media_urls"_s, userFolderDownloadMediaUrls.value(member.id)},
                              {u"user_folder_online_media_urls"_s, userFolderOnlineMediaUrls.value(member.id)}};
    // At most one code is sent and the rank comes first: a member lacking both rank and tickets
    // for 101 gets the rank code. When rank and download price are both met, the key is absent.
    if (!rankOk)
        access.insert(u"message_code"_s, u"library_aporte_forbidden_rank"_s);
    else if (!ticketsOk)
        access.insert(u"message_code"_s, u"library_aporte_not_enough_tickets"_s);
    const OrderedJsonObject entryAporte {
        {u"aporte"_s, SampleSite::object(aporte)},
        {u"author"_s, SampleSite::object({{u"display_name"_s, ranked ? u"Kino Fan"_s : u"Movie Goer"_s}})},
        {u"access"_s, SampleSite::object(access)},
        {u"media"_s, SampleSite::object({{u"items"_s, items}})}};
    return SampleSite::ok({{u"entry_aporte"_s, SampleSite::object(entryAporte)}});
}

// The order of the checks decides which refusal a request gets, and nothing is charged or recorded
// until all have passed.
ScriptedResponse SampleSiteAporte::redeem(int memberId, int entryId, const QByteArray &body)
{
    if (forbiddenEntryIds.contains(entryId))
        return forbidden();
    // Comes after the forbidden entries, so a refusal there does not use up the prepared answer.
    // It comes before the body is read, so it applies to any mode or source.
    if (nextRedeemAnswer) {
        // Copied out first, because reset() destroys the stored value.
        const ScriptedResponse answer = *nextRedeemAnswer;
        nextRedeemAnswer.reset();
        return answer;
    }
    // A body that is no JSON object yields an empty object, hence an empty mode, and ends in the
    // 400 below.
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QString mode = request.value(u"mode"_s).toString();
    if (mode != u"ON" && mode != u"DD")
        return ScriptedResponse::error(400, "rest_invalid_param", "Modo no válido");
    // Must stay ahead of the entry check: own files can be redeemed on entries other than the
    // series.
    if (request.value(u"source"_s).toString() == u"user_folder")
        return redeemOwnFile(memberId, mode, request);
    // The films 101 and 102 can be listed but end here when one of their files is redeemed.
    if (entryId != seriesEntryId)
        return forbidden();
    const QString fileName = request.value(u"file_name"_s).toString();
    // The name must match the listed one exactly. An unknown file is refused before any ticket is
    // taken.
    const auto episode = std::find_if(episodes.cbegin(), episodes.cend(),
                                      [&fileName](const Episode &e) { return e.fileName == fileName; });
    if (episode == episodes.cend())
        return ScriptedResponse::error(404, "library_aporte_file_not_found", "Archivo no encontrado");
    // A reference, so the insert below changes the member set itself. The modes are separate:
    // having played a file online does not make its download free.
    QSet<QPair<int, QString>> &redeemed = mode == u"ON" ? playedOnline : downloaded;
    // With 20 tickets, playing an unplayed episode costs 8 and leaves 12, playing it again costs
    // 0, and downloading it costs 12 and leaves 0.
    const int price = redeemed.contains({memberId, fileName}) ? 0 : (mode == u"ON" ? onlinePrice : downloadPrice);
    // Charging before the insert matters: a refused redeem must not leave the file marked as
    // redeemed, or the next try would be free.
    if (!charge(memberId, price))
        return ScriptedResponse::error(403, "library_aporte_not_enough_tickets", "No tienes tickets suficientes");
    redeemed.insert({memberId, fileName});
    // The server has to accept the token before the client opens the URL in the answer.
    _servers.home.acceptToken(playToken(memberId));
    const QString url = _servers.home.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?"_s
        + formQuery({{u"path"_s, serverPath(fileName)}, {u"token"_s, playToken(memberId)}});
    return SampleSite::ok({{u"mode"_s, mode},
                           {u"media_url"_s, url},
                           {u"spent_tickets"_s, price},
                           {u"file_name"_s, fileName},
                           {u"label"_s, episode->label}});
}

ScriptedResponse SampleSiteAporte::redeemOwnFile(int memberId, const QString &mode, const QJsonObject &request)
{
    // Trimmed because the URL is the key for a free repeat; stray spaces would make the same file
    // cost again.
    const QString mediaUrl = request.value(u"media_url"_s).toString().trimmed();
    if (mediaUrl.isEmpty())
        return ScriptedResponse::error(400, "rest_invalid_param", "Falta media_url");
    // operator[] creates an empty list for a member without one. The reference stays valid because
    // charge() does not touch these hashes.
    QStringList &redeemed = (mode == u"ON" ? userFolderOnlineMediaUrls : userFolderDownloadMediaUrls)[memberId];
    const int price = redeemed.contains(mediaUrl) ? 0 : (mode == u"ON" ? onlinePrice : downloadPrice);
    if (!charge(memberId, price))
        return ScriptedResponse::error(403, "library_aporte_not_enough_tickets", "No tienes tickets suficientes");
    // A free repeat is not appended again, so each URL appears once and the list keeps the order
    // of first redemption.
    if (!redeemed.contains(mediaUrl))
        redeemed.append(mediaUrl);
    return SampleSite::ok({{u"mode"_s, mode},
                           {u"media_url"_s, mediaUrl},
                           {u"spent_tickets"_s, price},
                           {u"file_name"_s, request.value(u"file_name"_s).toString()},
                           {u"label"_s, request.value(u"label"_s).toString()}});
}

// Looks the member up by id because the balance has to change in the site's own list; the handlers
// hold only const pointers. An unknown id fails too, even at price 0. A balance equal to the price
// is enough and drops to 0.
bool SampleSiteAporte::charge(int memberId, int price)
{
    const auto member = std::find_if(_site.members.begin(), _site.members.end(),
                                     [memberId](const SampleSite::Member &m) { return m.id == memberId; });
    if (member == _site.members.end() || member->ticketsCurrent < price)
        return false;
    member->ticketsCurrent -= price;
    return true;
}
