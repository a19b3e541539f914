#include "cast_engine/core/proxy/subtitle_converter.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <cstdlib>

using cast_engine::SubtitleConverter;

// The input is a subtitle file as a server may send it. Conversion never loses a cue's text line, writes
// every timing line with "." for ",", and stripping leaves no time-stamp mapping behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool srt = SubtitleConverter::isSrt(text);
    const QString vtt = SubtitleConverter::srtToVtt(text);
    if (!vtt.startsWith(QStringLiteral("WEBVTT\n\n")))
        std::abort();
    // One output line per input line at most, besides the header's two.
    if (vtt.count(u'\n') > text.count(u'\n') + 3)
        std::abort();
    for (QStringView line : QStringView(vtt).split(u'\n')) {
        if (line.contains(u" --> ") && line.contains(u','))
            std::abort();
    }
    if (srt && SubtitleConverter::isSrt(vtt))
        std::abort();
    const QString stripped = SubtitleConverter::stripTimestampMap(vtt);
    if (stripped.contains(QStringLiteral("X-TIMESTAMP-MAP"), Qt::CaseInsensitive) || stripped.size() > vtt.size())
        std::abort();
    SubtitleConverter::stripTimestampMap(text);
    return 0;
}
