#include "cast_engine/core/hls/hls_parser.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

using cast_engine::HlsParser;

// The input is a playlist; its first line, when it has one, also serves as the playlist's URL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString url = text.section(u'\n', 0, 0).size() < 200 && text.contains(u'\n')
        ? text.section(u'\n', 0, 0)
        : QStringLiteral("http://origin.test:8080/a/b/index.m3u8");
    QStringList emitted;
    const QString rewritten = HlsParser::rewritePlaylist(text, url, QStringLiteral("http://192.168.1.5:4000"),
                                                         QStringLiteral("tok"), &emitted);
    // A rewrite keeps every line, and every URI it writes is a proxy URL.
    if (rewritten.count(u'\n') != text.count(u'\n'))
        std::abort();
    for (const QString &line : rewritten.split(u'\n')) {
        if (line.startsWith(u"http://192.168.1.5:4000/stream/tok/seg") && !line.contains(u".ts?url="))
            std::abort();
    }
    HlsParser::isMasterPlaylist(text);
    for (const auto &variant : HlsParser::extractVariants(text, url)) {
        if (variant.bandwidth < 0)
            std::abort();
    }
    HlsParser::extractAudioRenditions(text, url);
    for (const auto &segment : HlsParser::extractSegments(text, url)) {
        if (segment.hasByteRange() && segment.offset < 0)
            std::abort();
        segment.rangeHeader();
    }
    return 0;
}
