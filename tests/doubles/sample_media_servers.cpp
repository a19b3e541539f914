/*
 * Sets up two media servers to go with the sample site: the constructor turns the site's entries
 * into files of the home server, and listen() opens both servers but leaves only the home LAN
 * address answering. serveSampleFilm() then puts one shared film behind the home paths. install()
 * adds the site routes that list the servers and issue tokens, and each issued token is accepted
 * by its server at once. listen() should come before those routes are used, because the listed
 * URLs contain the ports it obtains.
 */
#include "doubles/sample_media_servers.h"

#include "doubles/cast/media_fixtures.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Member 7 and server "abc" give "7/abc". The number holds no slash, so two different pairs cannot
// share a key.
QString issuedKey(int memberId, const QString &serverId)
{
    return QString::number(memberId) + u'/' + serverId;
}

// The titles a server's index holds: a series with all its episodes is one.
int indexedTitles(const MediaServerDouble &server)
{
    QSet<qint64> entries;
    for (const MediaServerDouble::File &file : server.files)
        entries.insert(file.entryId);
    return int(entries.size());
}

} // namespace

// Reads the entries once, so entries added to the site later get no files.
SampleMediaServers::SampleMediaServers(SampleSite &sample)
    : _sample(sample)
{
    for (const SampleSite::Entry &entry : std::as_const(sample.entries)) {
        // Deriving the size from the id keeps it repeatable and different per entry: id 12 gives
        // 712000000 bytes.
        const qint64 size = 700'000'000 + qint64(entry.id) * 1'000'000;
        if (entry.contentType != u"serie") {
            MediaServerDouble::File film {
                entry.id,  entry.title, u"/media/Films/"_s + entry.title + u" (%1).mkv"_s.arg(entry.year),
                QString(), size,        5'400.0};
            // Short films come without a download URL of their own.
            film.reportsDownloadUrl = entry.contentType != u"cortometraje";
            home.files.append(film);
            continue;
        }
        // A series lies in one folder per season, the folder being the file's group.
        for (int episode = 1; episode <= seriesEpisodes; ++episode) {
            const QString season = u"Season 1"_s;
            // The number is padded to two digits, so episode 3 ends in "S01E03.mkv". The
            // placeholder is filled before the title is joined on, so a percent sign in a title
            // stays untouched.
            const QString name = entry.title + u" S01E%1.mkv"_s.arg(episode, 2, 10, QChar(u'0'));
            // Episodes share the entry's id and title, so one lookup returns them all. Adding the
            // episode number keeps their sizes apart: episode 3 of entry 12 has 712000003 bytes.
            home.files.append({entry.id, entry.title, u"/media/Series/"_s + entry.title + u'/' + season + u'/' + name,
                               season, size + episode, 2'700.0});
        }
    }
}

bool SampleMediaServers::listen()
{
    if (!home.listen() || !friendServer.listen())
        return false;
    // Closed only after listening, so that these addresses have ports and their URLs can still be
    // listed. A test can open them later with setMode().
    home.setMode(MediaServerDouble::Address::Domain, MediaServerDouble::Mode::Closed);
    home.setMode(MediaServerDouble::Address::Public, MediaServerDouble::Mode::Closed);
    friendServer.setAllModes(MediaServerDouble::Mode::Closed);
    return true;
}

// Every path leads to the same film, so the bytes served need not match the size or duration a
// File reports. Files added after this call get no media.
bool SampleMediaServers::serveSampleFilm(const QString &cacheDirectory, QString *error)
{
    const std::optional<MediaFixtures::SampleFilm> film = MediaFixtures::sampleFilm(cacheDirectory, error);
    if (!film)
        return false;
    for (const MediaServerDouble::File &file : std::as_const(home.files))
        home.media.insert(file.path, {film->film, film->hlsDirectory, film->subtitle});
    // These paths become playable, but no File is added for them, so this step alone does not make
    // lookups report them.
    for (const QString &path : std::as_const(onlinePaths))
        home.media.insert(path, {film->film, film->hlsDirectory, film->subtitle});
    return true;
}

QString SampleMediaServers::defaultFilmCache()
{
    // The build has to define this macro as a string literal, as QStringLiteral takes nothing
    // else.
    return QStringLiteral(REELMONDE_MEDIA_FIXTURE_DIR);
}

// Empty when no token was issued to this member for this server.
QString SampleMediaServers::lastIssued(int memberId, const QString &serverId) const
{
    return _lastIssued.value(issuedKey(memberId, serverId));
}

// The handlers keep a pointer to this object, so it must live as long as the site can call them.
void SampleMediaServers::install(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"), [this](const RecordedRequest &request) {
        if (!_sample.memberFor(request))
            return SampleSite::notSignedIn();
        using A = MediaServerDouble::Address;
        // Built anew for each request, so it follows changes to the home files. Closed addresses
        // are listed as well, and a client has to find out which one answers.
        const QVariantList servers {
            SampleSite::object({{u"server_id"_s, home.serverId},
                                {u"display_name"_s, u"Living room"_s},
                                {u"role"_s, u"owner"_s},
                                {u"public_url"_s, home.url(A::Public)},
                                {u"lan_url"_s, home.url(A::Lan)},
                                {u"domain_url"_s, home.url(A::Domain)},
                                {u"index_total"_s, indexedTitles(home)},
                                {u"index_hash"_s, u"a1b2c3"_s}}),
            SampleSite::object({{u"server_id"_s, friendServer.serverId},
                                {u"display_name"_s, u"Ana's films"_s},
                                {u"role"_s, u"guest"_s},
                                {u"public_url"_s, friendServer.url(A::Public)},
                                {u"lan_url"_s, QVariant::fromValue(nullptr)},
                                {u"domain_url"_s, friendServer.url(A::Domain)},
                                {u"index_total"_s, 1},
                                {u"index_hash"_s, u"d4e5f6"_s}}),
        };
        return SampleSite::ok({{u"servers"_s, servers}});
    });
    site.route("POST", SiteDouble::apiPath(u"/media-servers/nas-token"), [this](const RecordedRequest &request) {
        const SampleSite::Member *member = _sample.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        // An unreadable body, a value that is not a string and plain spaces all end up empty and
        // get the 400 below.
        const QString serverId
            = QJsonDocument::fromJson(request.body).object().value(u"server_id").toString().trimmed();
        if (serverId.isEmpty())
            return ScriptedResponse::error(400, "rest_missing_callback_param", "Missing parameter(s): server_id");
        MediaServerDouble *server = serverId == home.serverId ? &home
            : serverId == friendServer.serverId               ? &friendServer
                                                              : nullptr;
        if (!server)
            return ScriptedResponse::error(404, "server_not_found", "Media server not found");
        // The counter makes every token new, even for the same member and server: "abc", member 7
        // and count 1 give "nas-abc-7-1".
        const QString token = u"nas-%1-%2-%3"_s.arg(serverId).arg(member->id).arg(_nextToken++);
        // Accepted before the answer leaves, so the client can use it right away. Earlier tokens
        // stay accepted, while _lastIssued keeps just the newest; the lifetime in the answer is
        // only reported, and nothing here ends the token.
        server->acceptToken(token);
        _lastIssued.insert(issuedKey(member->id, serverId), token);
        return SampleSite::ok({{u"nas_access_token"_s, token}, {u"expires_in"_s, 86400}, {u"server_id"_s, serverId}});
    });
}
