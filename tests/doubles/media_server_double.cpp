#include "doubles/media_server_double.h"

#include "core/json_writer.h"
#include "core/url_encoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

ScriptedResponse jsonAnswer(int status, const OrderedJsonObject &body)
{
    return ScriptedResponse::json(status, body);
}

QString bearerToken(const RecordedRequest &request)
{
    const QByteArray authorization = request.header("Authorization");
    return authorization.startsWith("Bearer ") ? QString::fromUtf8(authorization.mid(7)) : QString();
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

bool MediaServerDouble::listen()
{
    for (int i = 0; i < 3; ++i) {
        Listener &listener = _listeners.at(i);
        listener.http = std::make_unique<SiteDouble>();
        if (!listener.http->listen())
            return false;
        listener.port = listener.http->port();
        install(Address(i));
    }
    return true;
}

QString MediaServerDouble::url(Address address) const
{
    return u"http://127.0.0.1:%1"_s.arg(_listeners.at(int(address)).port);
}

void MediaServerDouble::setMode(Address address, Mode mode, const QByteArray &unauthorizedCode)
{
    Listener &listener = _listeners.at(int(address));
    const bool wasClosed = listener.mode == Mode::Closed;
    listener.mode = mode;
    listener.code = unauthorizedCode;
    if (mode == Mode::Closed && !wasClosed)
        listener.http->close();
    else if (mode != Mode::Closed && wasClosed)
        listener.http->listen(listener.port);
}

void MediaServerDouble::setAllModes(Mode mode)
{
    for (int i = 0; i < 3; ++i)
        setMode(Address(i), mode);
}

void MediaServerDouble::acceptToken(const QString &token)
{
    _accepted.insert(token);
    _revoked.remove(token);
}

void MediaServerDouble::revokeToken(const QString &token)
{
    _accepted.remove(token);
    _revoked.insert(token);
}

QList<RecordedRequest> MediaServerDouble::requests(Address address) const
{
    return _listeners.at(int(address)).http->requests();
}

QList<RecordedRequest> MediaServerDouble::requestsTo(Address address, QStringView path) const
{
    return _listeners.at(int(address)).http->requestsTo(u"/api/v1"_s + path);
}

void MediaServerDouble::clearRequests()
{
    for (const Listener &listener : _listeners)
        listener.http->clearRequests();
}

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
    case Mode::Closed:
        return ScriptedResponse::reset();
    case Mode::Answer:
        break;
    }
    return normal();
}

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
    if (_refuseNextLookup) {
        _refuseNextLookup = false;
        revokeToken(token);
        return jsonAnswer(401, {{u"success"_s, false}, {u"code"_s, u"UNAUTHORIZED"_s}});
    }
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
        const QString playUrl
            = url(address) + u"/api/v1/stream?"_s + formQuery({{u"path"_s, file.path}, {u"token"_s, token}});
        const QString downloadUrl = playUrl + u"&download=1"_s;
        matches.append(QVariant::fromValue(OrderedJsonObject {{u"path"_s, file.path},
                                                              {u"playUrl"_s, playUrl},
                                                              {u"downloadUrl"_s, downloadUrl},
                                                              {u"groupName"_s, file.groupName}}));
    }
    return jsonAnswer(200, {{u"success"_s, true}, {u"matches"_s, matches}});
}

QJsonObject MediaServerDouble::metadataOf(const File &file)
{
    const qsizetype dot = file.path.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : file.path.mid(dot + 1).toLower();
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

void MediaServerDouble::install(Address address)
{
    SiteDouble &http = *_listeners.at(int(address)).http;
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
    http.route("POST", u"/api/v1/media-by-entry"_s, [this, address](const RecordedRequest &request) {
        return answer(address, request, [this, address, &request] { return lookup(address, request, true); });
    });
    http.route("GET", u"/api/v1/media/metadata"_s, [this, address](const RecordedRequest &request) {
        return answer(address, request, [this, &request] { return metadata(request); });
    });
}
