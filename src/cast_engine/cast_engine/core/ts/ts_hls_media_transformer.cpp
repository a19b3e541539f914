#include "cast_engine/core/ts/ts_hls_media_transformer.h"

#include "cast_engine/core/proxy/load_abandoned_error.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/ts/ts_hls_playlist_builder.h"
#include "cast_engine/core/ts/ts_keyframe_scanner.h"
#include "cast_engine/utils/run_on_worker.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace cast_engine {

QCoro::Task<TransformedMedia> TsHlsMediaTransformer::transform(CastMedia media, MediaProxy &proxy) const
{
    if (!media.isLocalFile || media.type != CastMediaType::MpegTs) {
        QCoro::Task<TransformedMedia> other = DefaultMediaTransformer::transform(std::move(media), proxy);
        co_return co_await other;
    }
    const QPointer<MediaProxy> alive(&proxy);
    const std::stop_token stop = proxy.beginLoad();
    const QString path = media.url;
    const QString fileUrl = proxy.registerFile(path);
    QCoro::Task<std::optional<QByteArray>> reading
        = runOnWorker([path] { return TsKeyframeScanner::extractPatPmt(path); });
    const std::optional<QByteArray> patPmt = co_await reading;
    if (!alive || stop.stop_requested())
        throw LoadAbandonedError(u"the load of "_s + path + u" was abandoned while its PAT was read"_s);
    QCoro::Task<TransformedMedia> wrapping = TsHlsPlaylistBuilder::wrapLocalFileAsHls(proxy, fileUrl, path, stop);
    TransformedMedia result = co_await wrapping;
    // Only now, in the turn that stored the playlist: while this file was scanned, the receiver went
    // on fetching the segments of the file before it, which need that file's tables. Cleared when
    // this file has no PAT: another file's tables must never go before its segments.
    proxy.setPatPmtPrefix(patPmt.value_or(QByteArray()));
    co_return result;
}

} // namespace cast_engine
