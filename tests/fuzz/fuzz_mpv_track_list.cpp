#include "player/player_track_reader.h"

#include <QJsonDocument>
#include <QVariantList>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// The input is libmpv's "track-list" written as JSON (the node libmpv hands over has the same shapes: maps,
// lists, texts, whole and real numbers, flags). Each list starts with its pseudo-track, and every listed
// track has an id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QVariantList trackList = document.isArray() ? document.toVariant().toList() : QVariantList {};
    const PlayerTrackLists lists = PlayerTrackReader::read(trackList);
    check(!lists.audio.isEmpty() && lists.audio.constFirst().id == QStringLiteral("auto"));
    check(!lists.subtitles.isEmpty() && lists.subtitles.constFirst().id == QStringLiteral("no"));
    check(lists.audio.size() + lists.subtitles.size() <= trackList.size() + 2);
    for (const QList<PlayerTrack> *list : {&lists.audio, &lists.subtitles}) {
        for (const PlayerTrack &track : *list) {
            check(!track.id.isEmpty() && track.id == track.id.trimmed());
            check(!track.title || !track.title->trimmed().isEmpty());
        }
    }
    return 0;
}
