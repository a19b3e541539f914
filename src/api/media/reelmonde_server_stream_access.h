#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

struct ReelmondeMediaServerRow;

/// Makes a kept media-server URL usable at the moment it is used: the server found by the URL's origin among
/// the registry's enabled servers, its token confirmed (or replaced) by the registry and the address that
/// answers now. The URL forms themselves are ReelmondeServerStreamUrl's (core/). Nothing here fails: a URL
/// that cannot be refreshed comes back as it was, a request that fails gives none. Interface thread only.
class ReelmondeServerStreamAccess
{
public:
    /// The URL in the same form with a token its server accepts now, moved to the address that answers now
    /// (with only "path" and "token"); a subtitle URL keeps its own address and gets "path", "index" and the
    /// token. Returned trimmed and otherwise unchanged when it is not a media-server URL, matches no enabled
    /// server or its server gives no token; a URL without "path", or whose server no longer answers, keeps
    /// its address and all its parameters and gets only the new token.
    static QCoro::Task<QString> withFreshToken(QString url);
    /// The URL to hand to the player: withFreshToken.
    static QCoro::Task<QString> playbackUrl(QString url);
    /// The server's metadata of the file a playback URL names: asked at the URL's own origin with its own
    /// token first, then, for each enabled server on that origin, with the server's token at the origin and
    /// at the address that answers now. None when no attempt gives an object.
    static QCoro::Task<std::optional<QJsonObject>> fetchMediaMetadata(QString url);
    /// A playable URL to continue an entry. A saved media-server playback URL is never reused: the entry's
    /// files are looked up again on each enabled server (once more after the server refused the token), and
    /// the first file on one of that server's own addresses gives the URL. Any other saved URL is refreshed
    /// as playbackUrl. None for an entry id below 1 without a usable saved URL, or when no server has a file.
    static QCoro::Task<std::optional<QString>> resolveContinuePlayUrl(QString contentType, qint64 entryId,
                                                                      QString savedUrl);

private:
    static QCoro::Task<QString> subtitleWithFreshToken(QString url);
    /// The first enabled server whose addresses include the origin; none for an empty origin.
    static std::optional<ReelmondeMediaServerRow> serverForOrigin(const QString &origin);
    static QCoro::Task<std::optional<QString>> firstPlayableMatch(ReelmondeMediaServerRow row, QString contentType,
                                                                  qint64 entryId);
};
