/*
 * Plays a media server over three loopback listeners that share tokens, files and media while each
 * keeps its own port, mode and request log. listen() has to run first, because it creates the HTTP
 * layers the other methods reach into and installs the routes on them. Every route passes through
 * answer(), where the address's mode can replace the normal reply. In normal mode all handlers but
 * the health check test the token with refusal() before they look at files or media. Handlers read
 * the public fields when a request arrives, so a test can change them between requests.
 */
#include "doubles/media_server_double.h"

#include "core/url_encoding.h"
#include "json/json_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

ScriptedResponse jsonAnswer(int status, const OrderedJsonObject &body)
{
    return ScriptedResponse::json(status, body);
}

// The scheme is matched with its case, and 7 is the length of "Bearer " with its space. Without
// such a header the token is empty, which refusal() treats like any other token it was not given.
QString bearerToken(const RecordedRequest &request)
{
    const QByteArray authorization = request.header("Authorization");
    return authorization.startsWith("Bearer ") ? QString::fromUtf8(authorization.mid(7)) : QString();
}

ScriptedResponse notFound()
{
    return jsonAnswer(404, {{u"success"_s, false}, {u"error"_s, u"not_found"_s}});
}

// The whole file, or the single range "bytes=a-b", "bytes=a-" or "bytes=-n" of it.
ScriptedResponse fileAnswer(const QString &path, const QByteArray &range, const QByteArray &type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return notFound();
    const qint64 size = file.size();
    // A missing header, another unit or a list of ranges gets the whole file with 200, since HTTP
    // lets a server ignore a range.
    if (!range.startsWith("bytes=") || range.contains(',')) {
        ScriptedResponse whole = ScriptedResponse::raw(200, file.readAll(), type);
        return whole.withHeader("Accept-Ranges", "bytes");
    }
    const QByteArray bounds = range.mid(6).trimmed();
    // The first dash splits the bounds, and the two flags tell which sides hold a number: "500-"
    // sets only firstOk, "-500" only lastOk.
    const qsizetype dash = bounds.indexOf('-');
    bool firstOk = false;
    bool lastOk = false;
    qint64 first = bounds.left(dash).toLongLong(&firstOk);
    qint64 last = dash >= 0 ? bounds.mid(dash + 1).toLongLong(&lastOk) : -1;
    // No dash, or no number on either side as in "bytes=-", names no range, so the whole file is
    // sent here too.
    if (dash < 0 || (!firstOk && !lastOk)) {
        ScriptedResponse whole = ScriptedResponse::raw(200, file.readAll(), type);
        return whole.withHeader("Accept-Ranges", "bytes");
    }
    // With only the second number the range counts back from the end: "-500" of a 2000-byte file
    // becomes 1500 to 1999. A count larger than the file starts at 0.
    if (!firstOk) {
        first = qMax<qint64>(0, size - last);
        last = size - 1;
    } else if (!lastOk || last >= size) {
        // An open or too distant end is cut to the last byte, so "1500-" and "1500-9999" of 2000
        // bytes both end at 1999.
        last = size - 1;
    }
    // Checked after the cut, so only a start past the end or a reversed range gets 416. An empty
    // file has no byte to send and ends here for each range that was parsed.
    if (first >= size || first > last)
        return ScriptedResponse::raw(416, {}).withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    // Both bounds are inclusive, hence the + 1 in the read: 0 to 99 is 100 bytes.
    file.seek(first);
    ScriptedResponse part = ScriptedResponse::raw(206, file.read(last - first + 1), type);
    return part.withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range",
                    "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                        + QByteArray::number(size));
}

} // namespace

MediaServerDouble::MediaServerDouble(const QString &id, const QString &name, QObject *parent)
    : QObject(parent)
    , serverId(id)
    , displayName(name)
    , reportedServerId(id)
{
}

MediaServerDouble::~MediaServerDouble() = default;

// Stops at the first address that cannot listen, leaving the earlier ones open. The port is stored
// once it is known, because url() and a later reopening both need it while the listener is closed.
bool MediaServerDouble::listen()
{
    for (int i = 0; i < 3; ++i) {
        Listener &listener = _listeners.at(i);
        listener.http = std::make_unique<SiteDouble>();
        if (!listener.http->listen())
            return false;
        listener.port = listener.http->port();
        // The cast relies on the enumerators running from 0 to 2 in step with the indexes of
        // _listeners.
        install(Address(i));
    }
    return true;
}

QString MediaServerDouble::url(Address address) const
{
    return u"http://127.0.0.1:%1"_s.arg(_listeners.at(int(address)).port);
}

// Only a change into or out of Closed touches the socket; the other modes just alter what answer()
// replies. Reopening asks for the stored port, so URLs handed out earlier keep their meaning. The
// code is replaced on every call, even when the new mode does not use it.
void MediaServerDouble::setMode(Address address, Mode mode, const QByteArray &unauthorizedCode)
{
    Listener &listener = _listeners.at(int(address));
    // Must be read before the mode is overwritten, or closing and reopening could not be told from
    // a repeated call.
    const bool wasClosed = listener.mode == Mode::Closed;
    listener.mode = mode;
    listener.code = unauthorizedCode;
    if (mode == Mode::Closed && !wasClosed)
        listener.http->close();
    else if (mode != Mode::Closed && wasClosed)
        listener.http->listen(listener.port);
}

// Also puts each address's code back to the default, as none is passed on.
void MediaServerDouble::setAllModes(Mode mode)
{
    for (int i = 0; i < 3; ++i)
        setMode(Address(i), mode);
}

// A token is never in both sets, because this method and revokeToken() move it between them.
// Accepting a revoked token therefore restores it.
void MediaServerDouble::acceptToken(const QString &token)
{
    _accepted.insert(token);
    _revoked.remove(token);
}

// A token that was never accepted is recorded as well, and then gets the revoked code rather than
// the general one.
void MediaServerDouble::revokeToken(const QString &token)
{
    _accepted.remove(token);
    _revoked.insert(token);
}

QList<RecordedRequest> MediaServerDouble::requests(Address address) const
{
    return _listeners.at(int(address)).http->requests();
}

// The path needs its leading slash, since the prefix ends without one.
QList<RecordedRequest> MediaServerDouble::requestsTo(Address address, QStringView path) const
{
    return _listeners.at(int(address)).http->requestsTo(u"/api/v1"_s + path);
}

void MediaServerDouble::clearRequests()
{
    for (const Listener &listener : _listeners)
        listener.http->clearRequests();
}

// The normal reply comes as a callable so that it runs only in Answer mode. A lookup made in
// another mode thus leaves the pending refusal of refuseNextLookup() unused.
ScriptedResponse MediaServerDouble::answer(Address address, const RecordedRequest &,
                                           const std::function<ScriptedResponse()> &normal) const
{
    const Listener &listener = _listeners.at(int(address));
    switch (listener.mode) {
    case Mode::Unauthorized:
        return jsonAnswer(401, {{u"success"_s, false}, {u"code"_s, QString::fromLatin1(listener.code)}});
    case Mode::Failure:
        return jsonAnswer(200, {{u"success"_s, false}});
    case Mode::Silent:
        return ScriptedResponse::hang();
    // The listener is shut in this mode, so this covers a request that reaches a handler all the
    // same.
    case Mode::Closed:
        return ScriptedResponse::reset();
    case Mode::Answer:
        break;
    }
    return normal();
}

// Returns nothing when the token may proceed. The revoked set is tested first because a revoked
// token is also missing from the accepted set and would otherwise get the general code.
std::optional<ScriptedResponse> MediaServerDouble::refusal(const QString &token) const
{
    if (_revoked.contains(token))
        return jsonAnswer(401, {{u"success"_s, false}, {u"code"_s, u"NAS_TOKEN_REVOKED"_s}});
    if (!_accepted.contains(token))
        return jsonAnswer(401, {{u"success"_s, false}, {u"code"_s, u"UNAUTHORIZED"_s}});
    return std::nullopt;
}

ScriptedResponse MediaServerDouble::lookup(Address address, const RecordedRequest &request, bool byEntry)
{
    const QString token = bearerToken(request);
    if (const std::optional<ScriptedResponse> refused = refusal(token))
        return *refused;
    // Tested after the token check, so a request with a bad token does not use up the refusal.
    // This reply says "UNAUTHORIZED", while later requests with the same token get
    // "NAS_TOKEN_REVOKED".
    if (_refuseNextLookup) {
        _refuseNextLookup = false;
        revokeToken(token);
        return jsonAnswer(401, {{u"success"_s, false}, {u"code"_s, u"UNAUTHORIZED"_s}});
    }
    // A body that is not a JSON object reads as empty: a search then has no titles and matches
    // nothing, while a missing "entry_id" counts as 0, the default id of a File.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QStringList titles;
    for (const QJsonValue &title : body.value(u"titles").toArray())
        titles.append(title.toString().toLower());
    QVariantList matches;
    for (const File &file : files) {
        const bool wanted = byEntry ? file.entryId == qint64(body.value(u"entry_id").toDouble())
                                    : titles.contains(file.title.toLower());
        if (!wanted)
            continue;
        // The play URL points back to the address that was asked and carries the caller's token in
        // its query, where mediaFor() expects it.
        const QString playUrl
            = url(address) + u"/api/v1/stream?"_s + formQuery({{u"path"_s, file.path}, {u"token"_s, token}});
        OrderedJsonObject match {{u"path"_s, file.path}, {u"playUrl"_s, playUrl}};
        if (file.reportsDownloadUrl)
            match.insert(u"downloadUrl"_s, QString(playUrl + u"&download=1"_s));
        match.insert(u"groupName"_s, file.groupName);
        matches.append(QVariant::fromValue(match));
    }
    // Finding nothing is still a success, with an empty list.
    return jsonAnswer(200, {{u"success"_s, true}, {u"matches"_s, matches}});
}

// Only the extension, size, duration and bitrates come from the file; the rest is the same for
// every file.
QJsonObject MediaServerDouble::metadataOf(const File &file)
{
    const qsizetype dot = file.path.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : file.path.mid(dot + 1).toLower();
    // Bytes become kilobits, then are divided by the seconds: the default 734003200 bytes over
    // 5400 s give 5872025 / 5400, cut to 1087, and the video entry reports 1087 - 192 = 895. The
    // test avoids dividing by a zero duration.
    const int bitrateKbps = file.durationSec > 0 ? int(file.sizeBytes * 8 / 1000 / file.durationSec) : 0;
    const QJsonObject video {{u"width"_s, 1920},
                             {u"height"_s, 1080},
                             {u"quality"_s, u"1080p"_s},
                             {u"codec"_s, u"h264"_s},
                             {u"aspectRatio"_s, u"16:9"_s},
                             {u"fps"_s, 23.976},
                             {u"bitrateKbps"_s, bitrateKbps - 192}};
    return QJsonObject {
        {u"mtimeMs"_s, qint64(1'700'000'000'000)},
        {u"ext"_s, extension},
        {u"sizeBytes"_s, file.sizeBytes},
        {u"durationSec"_s, file.durationSec},
        {u"video"_s, video},
        {u"bitrateKbps"_s, bitrateKbps},
        {u"audioTracks"_s, QJsonArray {QJsonObject {{u"codec"_s, u"aac"_s}, {u"displayName"_s, u"English"_s}}}},
        {u"subtitleTracks"_s, QJsonArray {QJsonObject {{u"displayName"_s, u"English"_s}}}},
    };
}

// Takes the token from the query, not from the header as lookup() does. It searches the files
// rather than the media, so a file can have metadata without being playable.
ScriptedResponse MediaServerDouble::metadata(const RecordedRequest &request) const
{
    if (const std::optional<ScriptedResponse> refused = refusal(request.queryValue(u"token"_s)))
        return *refused;
    const QString path = request.queryValue(u"path"_s);
    for (const File &file : files) {
        if (file.path == path)
            return jsonAnswer(200, {{u"success"_s, true}, {u"metadata"_s, metadataOf(file)}});
    }
    return jsonAnswer(404, {{u"success"_s, false}, {u"error"_s, u"not_found"_s}});
}

// The handlers capture the address, not its mode, so setMode() acts on the next request without
// new routes. The inner lambdas may hold the request by reference because answer() calls them
// before it returns.
void MediaServerDouble::install(Address address)
{
    SiteDouble &http = *_listeners.at(int(address)).http;
    // The health check asks for no token, so a client can identify the server before it has one.
    http.route("GET", u"/api/v1/health"_s, [this, address](const RecordedRequest &request) {
        return answer(address, request, [this] {
            OrderedJsonObject body {{u"success"_s, true}, {u"displayName"_s, displayName}};
            if (reportsServerId)
                body.insert(u"serverId"_s, reportedServerId);
            return jsonAnswer(200, body);
        });
    });
    http.route("GET", u"/api/v1/auth/session"_s, [this, address](const RecordedRequest &request) {
        return answer(address, request, [this, &request] {
            return refusal(bearerToken(request)).value_or(jsonAnswer(200, {{u"success"_s, true}}));
        });
    });
    http.route("POST", u"/api/v1/search"_s, [this, address](const RecordedRequest &request) {
        return answer(address, request, [this, address, &request] { return lookup(address, request, false); });
    });
    // Turns a const member function into a route handler that goes through answer(). The member
    // pointer is captured by value because the handler outlives this call.
    const auto serveMedia
        = [this, address](ScriptedResponse (MediaServerDouble::*serve)(const RecordedRequest &) const) {
              return [this, address, serve](const RecordedRequest &request) {
                  return answer(address, request, [this, serve, &request] { return (this->*serve)(request); });
              };
          };
    http.route("GET", u"/api/v1/stream"_s, serveMedia(&MediaServerDouble::stream));
    // The playlist needs a route of its own, as hlsSegment() answers 404 to any name that is not a
    // segment's.
    http.route("GET", u"/api/v1/hls/index.m3u8"_s, serveMedia(&MediaServerDouble::hlsPlaylist));
    http.routePattern("GET", u"/api/v1/hls/{}"_s, serveMedia(&MediaServerDouble::hlsSegment));
    http.route("GET", u"/api/v1/web-stream"_s, serveMedia(&MediaServerDouble::webStream));
    http.route("GET", u"/api/v1/media/subtitle"_s, serveMedia(&MediaServerDouble::subtitle));
    http.route("POST", u"/api/v1/media-by-entry"_s, [this, address](const RecordedRequest &request) {
        return answer(address, request, [this, address, &request] { return lookup(address, request, true); });
    });
    http.route("GET", u"/api/v1/media/metadata"_s, [this, address](const RecordedRequest &request) {
        return answer(address, request, [this, &request] { return metadata(request); });
    });
}

// The token is checked before the path, so a bad token gets 401 even for an unknown path. Callers
// must test for the ScriptedResponse alternative before they take the Media.
std::variant<MediaServerDouble::Media, ScriptedResponse>
MediaServerDouble::mediaFor(const RecordedRequest &request) const
{
    if (std::optional<ScriptedResponse> refused = refusal(request.queryValue(u"token"_s)))
        return *refused;
    const auto found = media.constFind(request.queryValue(u"path"_s));
    if (found == media.constEnd())
        return notFound();
    return *found;
}

ScriptedResponse MediaServerDouble::stream(const RecordedRequest &request) const
{
    const std::variant<Media, ScriptedResponse> found = mediaFor(request);
    if (const auto *refused = std::get_if<ScriptedResponse>(&found))
        return *refused;
    return fileAnswer(std::get<Media>(found).file, request.header("Range"), "video/x-matroska");
}

ScriptedResponse MediaServerDouble::hlsPlaylist(const RecordedRequest &request) const
{
    const std::variant<Media, ScriptedResponse> found = mediaFor(request);
    if (const auto *refused = std::get_if<ScriptedResponse>(&found))
        return *refused;
    QFile playlist(QDir(std::get<Media>(found).hlsDirectory).filePath(u"index.m3u8"_s));
    if (!playlist.open(QIODevice::ReadOnly))
        return notFound();
    // Segments are named relative to the playlist and asked for with its query, as the server does.
    QByteArray rewritten;
    for (const QByteArray &line : playlist.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Tags and blank lines pass unchanged; a segment line gains the query as received, so
        // "seg0.ts" asked with "path=a&token=t" becomes "seg0.ts?path=a&token=t". Without it
        // mediaFor() would refuse the segment request.
        rewritten += trimmed.isEmpty() || trimmed.startsWith('#') ? trimmed : trimmed + '?' + request.rawQuery;
        rewritten += '\n';
    }
    return ScriptedResponse::raw(200, rewritten, "application/vnd.apple.mpegurl");
}

ScriptedResponse MediaServerDouble::hlsSegment(const RecordedRequest &request) const
{
    const std::variant<Media, ScriptedResponse> found = mediaFor(request);
    if (const auto *refused = std::get_if<ScriptedResponse>(&found))
        return *refused;
    // The name is the last part of the path; the folder comes from the media entry, not from the
    // request.
    const QString name = request.path.section(u'/', -1);
    // Only the muxer's own segment names: a path cannot reach outside the folder.
    static const QRegularExpression segmentName(u"^seg[0-9]+\\.ts$"_s);
    if (!segmentName.match(name).hasMatch())
        return notFound();
    return fileAnswer(QDir(std::get<Media>(found).hlsDirectory).filePath(name), request.header("Range"), "video/mp2t");
}

// Runs ffmpeg to its end and holds the whole output in memory, blocking the calling thread for up
// to 20 seconds. Ranges are not handled here.
ScriptedResponse MediaServerDouble::webStream(const RecordedRequest &request) const
{
    const std::variant<Media, ScriptedResponse> found = mediaFor(request);
    if (const auto *refused = std::get_if<ScriptedResponse>(&found))
        return *refused;
    bool numeric = false;
    // A missing, unreadable or negative start counts as 0; 12.5 is passed on as "12.500".
    const double start = request.queryValue(u"start"_s).toDouble(&numeric);
    QProcess ffmpeg;
    // Placing -ss before -i seeks in the input instead of reading up to the start. Streams are
    // copied without re-encoding, so the cut falls on a keyframe and may begin earlier than asked.
    ffmpeg.start(u"ffmpeg"_s,
                 {u"-v"_s, u"error"_s, u"-nostdin"_s, u"-ss"_s,
                  QString::number(numeric && start > 0 ? start : 0.0, 'f', 3), u"-i"_s, std::get<Media>(found).file,
                  u"-map"_s, u"0"_s, u"-c"_s, u"copy"_s, u"-f"_s, u"matroska"_s, u"pipe:1"_s});
    // The wait also fails when ffmpeg cannot be started, so a machine without it gets this 500.
    // After a timeout the QProcess destructor kills the process.
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        return jsonAnswer(500, {{u"success"_s, false}, {u"error"_s, u"transcode_failed"_s}});
    return ScriptedResponse::raw(200, ffmpeg.readAllStandardOutput(), "video/x-matroska");
}

ScriptedResponse MediaServerDouble::subtitle(const RecordedRequest &request) const
{
    const std::variant<Media, ScriptedResponse> found = mediaFor(request);
    if (const auto *refused = std::get_if<ScriptedResponse>(&found))
        return *refused;
    const QString subtitleFile = std::get<Media>(found).subtitle;
    // The index is compared as text, so a missing one or "00" is not found.
    if (request.queryValue(u"index"_s) != u"0" || subtitleFile.isEmpty())
        return notFound();
    // The empty range makes fileAnswer() send the whole file whatever the request's Range header
    // says.
    return fileAnswer(subtitleFile, {}, "application/x-subrip; charset=UTF-8");
}
