#pragma once

#include "cast_engine/core/hls/hls_muxed_audio_source.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "doubles/cast/remote_media_double.h"

#include <QTemporaryDir>
#include <QUrl>
#include <memory>

/// What the stream route tests share: the ffmpeg fixtures served by the media double under "/media/",
/// and a proxy on loopback with every route handler.
class StreamTestEnvironment
{
public:
    /// Makes the fixtures and starts the double; the reason when that fails, else empty.
    QString prepare();
    /// A new, started proxy with every route handler ("/ts-stream/" over `muxedAudio` when given).
    void restartProxy(const cast_engine::ProxySettings &settings = {},
                      cast_engine::HlsMuxedAudioSourceFactory muxedAudio = {});
    /// The bytes of a fixture, by its path below the fixture directory.
    QByteArray fixture(const QString &relativePath) const;
    QString fixturePath(const QString &relativePath) const { return _dir.filePath(relativePath); }
    /// Reads a little of `url` and then stalls: empty when the proxy's queue stays bounded and the
    /// double stops sending, else what went wrong.
    QString checkStalledReaderIsBounded(const QUrl &url);

    RemoteMediaDouble media;
    std::unique_ptr<cast_engine::MediaProxy> proxy;

private:
    QTemporaryDir _dir;
};
