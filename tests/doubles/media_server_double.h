#pragma once

#include "doubles/site_double.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

/// A personal media server double on the site double's HTTP layer: one 127.0.0.1 listener per address of
/// the server (LAN, domain, public), each switchable between answering, refusing every request with 401 and
/// a code, answering {"success":false}, staying silent, and refusing connections. It serves "/api/v1/health"
/// (with "displayName" and "serverId"), "/api/v1/auth/session", "/api/v1/search", "/api/v1/media-by-entry"
/// (bearer token) and "/api/v1/media/metadata" (path and token in the query, with or without a user agent),
/// accepts the tokens it was given and answers a revoked one with 401 "NAS_TOKEN_REVOKED". Lookups match
/// files by entry id ("/media-by-entry") or by one of the titles, ignoring case ("/search"), in the files'
/// order; the next lookup can be refused once with 401. Every address keeps its own request log.
///
/// It serves media too, to a "token" query value it accepts: "/api/v1/stream" (a file, with single byte
/// ranges), "/api/v1/hls/index.m3u8" and its segments (made by ffmpeg's HLS muxer; the playlist's lines
/// carry the request's query, so the segments are asked for with the token), "/api/v1/web-stream" (the
/// file remuxed by ffmpeg from its "start" in seconds) and "/api/v1/media/subtitle" (index 0: SubRip).
class MediaServerDouble : public QObject
{
    Q_OBJECT

public:
    enum class Address { Lan, Domain, Public };
    enum class Mode {
        /// The server's normal answers.
        Answer,
        /// 401 with the address's code on every request.
        Unauthorized,
        /// 200 {"success":false} on every request.
        Failure,
        /// Accepts and never answers.
        Silent,
        /// Not listening: connections are refused.
        Closed,
    };
    /// A file the lookups report.
    struct File
    {
        qint64 entryId = 0;
        QString title;
        QString path;
        QString groupName;
        qint64 sizeBytes = 734'003'200;
        double durationSec = 5'400;
        /// False leaves "downloadUrl" out of the file's matches.
        bool reportsDownloadUrl = true;
    };

    /// The media a "path" query value names.
    struct Media
    {
        QString file;
        /// A folder holding "index.m3u8" and its segments; empty when the file has no HLS form.
        QString hlsDirectory;
        /// A SubRip file served as subtitle index 0; empty when none.
        QString subtitle;
    };

    MediaServerDouble(const QString &serverId, const QString &displayName, QObject *parent = nullptr);
    ~MediaServerDouble() override;

    /// Listens on a free port per address; every address answers.
    bool listen();
    /// "http://127.0.0.1:<port>" of an address, also while it is closed.
    QString url(Address address) const;
    void setMode(Address address, Mode mode, const QByteArray &unauthorizedCode = "UNAUTHORIZED");
    void setAllModes(Mode mode);

    void acceptToken(const QString &token);
    /// The token is answered with 401 "NAS_TOKEN_REVOKED" from now on.
    void revokeToken(const QString &token);
    bool accepts(const QString &token) const { return _accepted.contains(token); }
    /// The next lookup (search or media-by-entry) revokes the token it carries and answers 401 "UNAUTHORIZED",
    /// as when a token is withdrawn between its check and its use.
    void refuseNextLookup() { _refuseNextLookup = true; }
    /// The metadata the server reports for a file.
    static QJsonObject metadataOf(const File &file);

    /// The HTTP layer of an address, for one-off scripted answers (routeOnce) and its requestReceived signal.
    SiteDouble &http(Address address) { return *_listeners.at(int(address)).http; }
    QList<RecordedRequest> requests(Address address) const;
    /// The requests of an address to one path below "/api/v1" (e.g. "/health").
    QList<RecordedRequest> requestsTo(Address address, QStringView path) const;
    void clearRequests();

    QString serverId;
    /// The name the health check reports.
    QString displayName;
    /// The id the health check reports; a test sets another to stand in for a stranger at a known address.
    QString reportedServerId;
    /// False leaves "serverId" out of the health answer.
    bool reportsServerId = true;
    QList<File> files;
    /// The media served, by "path".
    QHash<QString, Media> media;

private:
    struct Listener
    {
        std::unique_ptr<SiteDouble> http;
        quint16 port = 0;
        Mode mode = Mode::Answer;
        QByteArray code;
    };

    void install(Address address);
    ScriptedResponse answer(Address address, const RecordedRequest &request,
                            const std::function<ScriptedResponse()> &normal) const;
    ScriptedResponse lookup(Address address, const RecordedRequest &request, bool byEntry);
    ScriptedResponse metadata(const RecordedRequest &request) const;
    std::optional<ScriptedResponse> refusal(const QString &token) const;
    /// The media of the request's "path" when its "token" is accepted; else the refusal to send.
    std::variant<Media, ScriptedResponse> mediaFor(const RecordedRequest &request) const;
    ScriptedResponse stream(const RecordedRequest &request) const;
    ScriptedResponse hlsPlaylist(const RecordedRequest &request) const;
    ScriptedResponse hlsSegment(const RecordedRequest &request) const;
    ScriptedResponse webStream(const RecordedRequest &request) const;
    ScriptedResponse subtitle(const RecordedRequest &request) const;

    std::array<Listener, 3> _listeners;
    QSet<QString> _accepted;
    QSet<QString> _revoked;
    bool _refuseNextLookup = false;
};
