/*
 * Turns libmpv's loosely typed track maps into typed audio and subtitle lists, in one pass that
 * keeps their order and passes over entries it cannot use.
 */
#include "player/player_track_reader.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// Blankness is judged on a trimmed copy, but the text is returned untrimmed: " English " stays as
// it is, "  " gives none.
std::optional<QString> textOrNone(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// libmpv reports ids as integers; a text id is taken as it is.
QString idOf(const QVariant &value)
{
    // Integer 2 becomes "2" and " 2 " is trimmed to "2"; another type gives an empty id, which
    // makes `read` skip the entry.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::QString:
        return value.toString().trimmed();
    default:
        return {};
    }
}

} // namespace

PlayerTrackLists PlayerTrackReader::read(const QVariantList &trackList)
{
    PlayerTrackLists lists;
    lists.audio.append(PlayerTrack {u"auto"_s, std::nullopt, std::nullopt});
    lists.subtitles.append(PlayerTrack {u"no"_s, std::nullopt, std::nullopt});
    for (const QVariant &entry : trackList) {
        const QVariantMap map = entry.toMap();
        const QString id = idOf(map.value(u"id"_s));
        if (id.isEmpty())
            continue;
        const QString type = map.value(u"type"_s).toString();
        PlayerTrack track {id, textOrNone(map.value(u"title"_s)), textOrNone(map.value(u"lang"_s))};
        if (type == u"audio")
            lists.audio.append(track);
        else if (type == u"sub")
            lists.subtitles.append(track);
    }
    return lists;
}
