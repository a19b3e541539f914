/*
 * Picks one source for a file's rows by testing the request in a fixed order: a server playback
 * URL, then a library entry with a file name, then ffprobe. The first test that holds decides
 * alone; a missing answer there ends in an empty list and does not fall through to the next
 * source. The ffprobe way also asks fileDate, which reads a local file's time or a web file's
 * header and leaves the header's text to parseHttpDate. The steps run one after another, and the
 * live snapshot goes into whichever row function ends the build.
 */
#include "widget/media/media_info_rows_builder.h"

#include "api/media/reelmonde_server_stream_access.h"
#include "api/reelmonde_content_api.h"
#include "core/app_state.h"
#include "core/media_location_policy.h"
#include "core/reelmonde_server_stream_url.h"
#include "widget/media/media_info_extensions.h"
#include "widget/media/media_info_rows.h"
#include "widget/media/media_info_vintorium_urls.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>

#include <QCoroNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The three date forms HTTP allows: RFC 1123, RFC 850 and asctime.
std::optional<QDateTime> parseHttpDate(const QString &value)
{
    // The asctime form pads a one-digit day with a second space; simplified() makes it one, which
    // the "MMM d" pattern needs.
    const QString text = value.simplified();
    static const QString forms[]
        = {u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s, u"dddd, dd-MMM-yy HH:mm:ss 'GMT'"_s, u"ddd MMM d HH:mm:ss yyyy"_s};
    const QLocale c = QLocale::c();
    // With the old form, "06-Nov-26" is first read as 1926 and becomes 2026, while a year "94"
    // stays 1994.
    for (const QString &form : forms) {
        QDateTime date = c.toDateTime(text, form);
        if (!date.isValid())
            continue;
        // Two-digit years of the old form are read into this century or the last, as HTTP asks.
        if (form.contains(u"yy HH") && date.date().year() < 1970)
            date = date.addYears(100);
        // The patterns match GMT as plain letters at most, so the parsed time has no zone of its
        // own; this sets UTC and keeps the clock reading, where a conversion would shift the hour.
        date.setTimeZone(QTimeZone::utc());
        return date;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QDateTime>> MediaInfoRowsBuilder::fileDate(QString path) const
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    if (!mediaInfoIsRemoteUrl(trimmed)) {
        const QFileInfo file(trimmed);
        if (!file.exists())
            co_return std::nullopt;
        const QDateTime modified = file.lastModified();
        co_return modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(int(_headTimeout.count()));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(AppState::instance().network()->head(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 here and gives no date, like an error or a
    // timeout.
    if (reply->error() != QNetworkReply::NoError || status < 100 || status >= 400)
        co_return std::nullopt;
    const QString lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified")).trimmed();
    if (lastModified.isEmpty())
        co_return std::nullopt;
    co_return parseHttpDate(lastModified);
}

QCoro::Task<QList<MediaInfoRow>> MediaInfoRowsBuilder::build(Request request) const
{
    // Copied before the first suspension: the build may outlive the builder.
    const MediaInfoRowsBuilder self = *this;
    const QString trimmed = request.path.trimmed();
    const std::optional<MediaInfoPlayerSnapshot> live = request.livePlayer;

    if (!trimmed.isEmpty() && ReelmondeServerStreamUrl::isNasPlaybackUrl(trimmed)) {
        const QString fresh = co_await ReelmondeServerStreamAccess::withFreshToken(trimmed);
        const std::optional<QJsonObject> metadata = co_await ReelmondeServerStreamAccess::fetchMediaMetadata(fresh);
        if (!metadata)
            co_return {};
        co_return mediaInfoServerRows(*metadata, live).value_or(QList<MediaInfoRow> {});
    }

    std::optional<QString> fileName;
    // A name from the caller wins; a blank one counts as absent, and the name is then taken from
    // the URL if its host is the related site's.
    if (const QString given = request.vintoriumFileName.value_or(QString()).trimmed(); !given.isEmpty())
        fileName = given;
    else if (mediaInfoIsVintoriumUrl(request.path))
        fileName = mediaInfoFileNameFromVintoriumUrl(request.path);
    const int entryId = request.vintoriumEntryId.value_or(0);
    // Both are needed: a file name without an entry id (absent or 0) goes on to ffprobe.
    if (entryId >= 1 && fileName && !fileName->isEmpty()) {
        const std::optional<QJsonObject> metadata
            = co_await ReelmondeContentApi::getLibraryEntryAporteMediaMetadata(*fileName, entryId);
        if (!metadata)
            co_return {};
        co_return mediaInfoServerRows(*metadata, live).value_or(QList<MediaInfoRow> {});
    }

    const QString ext = mediaInfoExtensionFromPath(trimmed, request.extOverride);
    // The player's rule of locations holds here too: a share outside the member's own video folders is not
    // touched (not even for its size or date), so a stored text cannot make the computer connect to it.
    if (!MediaLocationPolicy::isPlayable(trimmed, AppState::instance().currentUser().videoPaths))
        co_return mediaInfoCollectedRows(FileMetadata::empty(0, ext), ext, std::nullopt, live);
    const FileMetadata facts = co_await self._reader.getFileMetadata(trimmed, ext);
    // Called on self, not this: the probe may have suspended the build by now, and self lives in
    // this coroutine's frame until the date is there.
    const std::optional<QDateTime> date = co_await self.fileDate(trimmed);
    co_return mediaInfoCollectedRows(facts, ext, date, live);
}

QCoro::Task<QList<MediaInfoRow>> buildMediaInfoRowsForFile(MediaInfoRowsBuilder::Request request)
{
    const MediaInfoRowsBuilder builder;
    co_return co_await builder.build(std::move(request));
}
