/*
 * Names the player's tracks and compares them by that name. A label is the track's own title, or
 * its language when the title is generic; lower-cased, it is the key that both drops duplicates
 * from the offered list and finds the offered entry for the current track. Since list and lookup
 * share matchKey, a track dropped as a duplicate still resolves to the entry kept under its name.
 * Audio and subtitles differ in their pseudo id and in how "auto" is resolved.
 */
#include "widget/media/media_info_track_rules.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <unicode/locid.h>
#include <unicode/unistr.h>

using namespace Qt::StringLiterals;

namespace {

// A language code of two or three letters (ISO 639-1 or -2) as the language's own name with a capital, as
// files name their tracks ("English", "Español"); anything else as it stands.
QString languageName(const QString &code)
{
    static const QRegularExpression letters(u"^[A-Za-z]{2,3}$"_s);
    if (!letters.match(code).hasMatch())
        return code;
    const QLocale::Language language = QLocale::codeToLanguage(code.toLower());
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    // The two-letter code is preferred, with any other code as the fallback for languages without
    // one: "eng" gives "en", whose own name is "English".
    QString iso = QLocale::languageToCode(language, QLocale::ISO639Part1);
    if (iso.isEmpty())
        iso = QLocale::languageToCode(language);
    const icu::Locale locale(iso.toLatin1().constData());
    icu::UnicodeString name;
    locale.getDisplayLanguage(locale, name);
    const QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    // ICU answers with the code itself when it has no name for the language; the code then stays
    // as the file wrote it.
    if (text.isEmpty() || text == iso)
        return code;
    return text.left(1).toUpper() + text.mid(1);
}

QString trackLanguage(const std::optional<QString> &language)
{
    const QString text = language.value_or(QString()).trimmed();
    return text == u"und" ? QString() : languageName(text);
}

QString trackLabel(const std::optional<QString> &title, const std::optional<QString> &language)
{
    // The title is read only when it holds text, since an absent one counts as generic.
    return mediaInfoIsGenericTrackTitle(title) ? trackLanguage(language) : title->trimmed();
}

QString labelOf(const PlayerTrack &track)
{
    return trackLabel(track.title, track.language);
}

// The label lower-cased; empty for a track without a label (it has no key).
QString matchKey(const PlayerTrack &track)
{
    return labelOf(track).toLower();
}

// pseudoId has to be lower-case, as it is compared with the lower-cased id.
QList<PlayerTrack> selectableTracks(const QList<PlayerTrack> &tracks, const QString &pseudoId)
{
    QList<PlayerTrack> taken;
    QSet<QString> seenIds;
    QSet<QString> takenKeys;
    for (const PlayerTrack &track : tracks) {
        const QString normalized = track.id.trimmed().toLower();
        if (normalized.isEmpty() || normalized == pseudoId)
            continue;
        if (seenIds.contains(track.id))
            continue;
        // The id is noted before the label is checked, so a later entry with the same id is
        // skipped even when this one has no label.
        seenIds.insert(track.id);
        // Track 1 with no title and the language "eng" has the key "english"; a track 2 titled
        // "ENGLISH" has the same key and is dropped.
        const QString key = matchKey(track);
        if (key.isEmpty() || takenKeys.contains(key))
            continue;
        takenKeys.insert(key);
        taken.append(track);
    }
    return taken;
}

std::optional<PlayerTrack> firstWithKey(const QList<PlayerTrack> &selectable, const QString &key)
{
    for (const PlayerTrack &track : selectable) {
        if (matchKey(track) == key)
            return track;
    }
    return std::nullopt;
}

// The current track by its id, else by its label, else by the label of a listed track with its id.
std::optional<PlayerTrack> resolveById(const PlayerTrack &current, const QList<PlayerTrack> &all,
                                       const QList<PlayerTrack> &selectable)
{
    if (selectable.isEmpty())
        return std::nullopt;
    for (const PlayerTrack &track : selectable) {
        if (track.id == current.id)
            return track;
    }
    // Reached when the current track's id is not offered, as for a duplicate: its label leads to
    // the entry that was kept.
    if (const QString key = matchKey(current); !key.isEmpty()) {
        if (std::optional<PlayerTrack> found = firstWithKey(selectable, key))
            return found;
    }
    // The current track may come without the title or language that the list has, so the listed
    // entries with its id are tried for a label.
    for (const PlayerTrack &track : all) {
        if (track.id != current.id)
            continue;
        const QString key = matchKey(track);
        if (key.isEmpty())
            continue;
        if (std::optional<PlayerTrack> found = firstWithKey(selectable, key))
            return found;
    }
    return std::nullopt;
}

} // namespace

bool mediaInfoIsGenericTrackTitle(const std::optional<QString> &title)
{
    if (!title || title->trimmed().isEmpty())
        return true;
    static const QRegularExpression generic(u"^(pista|track|audio|subtitulo|subtitle|sub)\\s*#?\\d+$"_s);
    // Lower-casing comes first, since only small accented vowels are replaced: "Subtítulo 1"
    // becomes "subtitulo 1" and matches. The pattern needs the number and allows nothing after it,
    // so "Audio" and "Track 2 stereo" keep their titles.
    QString text = title->trimmed().toLower();
    text.replace(u'á', u'a').replace(u'é', u'e').replace(u'í', u'i').replace(u'ó', u'o').replace(u'ú', u'u');
    return generic.match(text).hasMatch();
}

QString mediaInfoAudioTrackLabel(const std::optional<QString> &title, const std::optional<QString> &language)
{
    return trackLabel(title, language);
}

QString mediaInfoSubtitleTrackLabel(const std::optional<QString> &title, const std::optional<QString> &language)
{
    return trackLabel(title, language);
}

QList<PlayerTrack> mediaInfoSelectableAudioTracks(const QList<PlayerTrack> &tracks)
{
    return selectableTracks(tracks, u"auto"_s);
}

QList<PlayerTrack> mediaInfoSelectableSubtitleTracks(const QList<PlayerTrack> &tracks)
{
    return selectableTracks(tracks, u"no"_s);
}

std::optional<PlayerTrack> mediaInfoResolveActiveAudioTrack(const std::optional<PlayerTrack> &current,
                                                            const QList<PlayerTrack> &all,
                                                            const QList<PlayerTrack> &selectable)
{
    if (!current)
        return std::nullopt;
    const QString id = current->id.trimmed().toLower();
    if (id.isEmpty())
        return std::nullopt;
    if (id != u"auto")
        return resolveById(*current, all, selectable);
    for (const PlayerTrack &track : all) {
        const QString listedId = track.id.trimmed().toLower();
        if (listedId.isEmpty() || listedId == u"auto")
            continue;
        const QString key = matchKey(track);
        if (key.isEmpty())
            continue;
        if (std::optional<PlayerTrack> found = firstWithKey(selectable, key))
            return found;
    }
    // With several offered tracks and no match, none is reported rather than a guess.
    return selectable.size() == 1 ? std::optional<PlayerTrack>(selectable.first()) : std::nullopt;
}

std::optional<PlayerTrack> mediaInfoResolveActiveSubtitleTrack(const std::optional<PlayerTrack> &current,
                                                               const QList<PlayerTrack> &all,
                                                               const QList<PlayerTrack> &selectable)
{
    if (!current)
        return std::nullopt;
    const QString id = current->id.trimmed().toLower();
    if (id.isEmpty() || id == u"no")
        return std::nullopt;
    // "auto" has no special meaning here and is looked up like any other id.
    return resolveById(*current, all, selectable);
}
