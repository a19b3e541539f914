/*
 * Checks the rules that name a player's tracks, pick the ones a selector offers and find the
 * active one. The tests call plain functions on hand-built tracks, most of them through a data
 * table whose rows hold the input and the expected result. The active-track table chains the
 * rules: the full list goes through the selectable filter and both lists go to the resolver, so a
 * change to labels or filtering can move its results too. Audio and subtitles share the label
 * rules but differ in their pseudo-track and in what happens when nothing matches.
 */
#include "support/test_case.h"
#include "widget/media/media_info_track_rules.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Tracks = QList<PlayerTrack>;
using MaybeTitle = std::optional<QString>;
// Gives the optional a meta-type, which QTest needs to store it in a table column and fetch it
// back.
Q_DECLARE_METATYPE(MaybeTitle)

namespace {

PlayerTrack track(const QString &id, MaybeTitle title = {}, MaybeTitle language = {})
{
    return PlayerTrack {id, std::move(title), std::move(language)};
}

QStringList idsOf(const Tracks &tracks)
{
    QStringList ids;
    for (const PlayerTrack &entry : tracks)
        ids.append(entry.id);
    return ids;
}

// Turns a missing track into the text "none", so a row can state "no active track" in the same
// column as an id. No track built here uses "none" as its id.
QString idOf(const std::optional<PlayerTrack> &entry)
{
    return entry ? entry->id : u"none"_s;
}

// auto; Track 1 (spa); Track 2 (und); English; english.
Tracks mixedAudio()
{
    // Selecting from these leaves ids 1 and 3: auto is the pseudo-track, 2 has a numbered title
    // and no usable language and so no label, and 4 repeats the label of 3 apart from case.
    return {track(u"auto"_s), track(u"1"_s, u"Track 1"_s, u"spa"_s), track(u"2"_s, u"Track 2"_s, u"und"_s),
            track(u"3"_s, u"English"_s), track(u"4"_s, u"english"_s)};
}

} // namespace

// Which tracks the selectors and the information sheet offer, their names and the active one.
class TestMediaInfoTrackRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelsTracks_data()
    {
        QTest::addColumn<MaybeTitle>("title");
        QTest::addColumn<MaybeTitle>("language");
        QTest::addColumn<bool>("generic");
        QTest::addColumn<QString>("label");

        QTest::newRow("no title: the language") << MaybeTitle() << MaybeTitle(u"eng"_s) << true << u"English"_s;
        QTest::newRow("blank title, language trimmed")
            << MaybeTitle(u"  "_s) << MaybeTitle(u" spa "_s) << true << u"Español"_s;
        // With no title and no language the label is empty, and an empty label is what later keeps
        // a track out of the selectors. The check for "und" is exact: the next row shows that
        // "UND" comes through as a label.
        QTest::newRow("und is no language") << MaybeTitle() << MaybeTitle(u"und"_s) << true << QString();
        QTest::newRow("UND keeps its case") << MaybeTitle() << MaybeTitle(u"UND"_s) << true << u"UND"_s;
        QTest::newRow("Pista 2") << MaybeTitle(u"Pista 2"_s) << MaybeTitle(u"spa"_s) << true << u"Español"_s;
        QTest::newRow("Track #01") << MaybeTitle(u"Track #01"_s) << MaybeTitle() << true << QString();
        // The number may follow the word without a space, and a generic title gives way to the
        // language.
        QTest::newRow("sub3") << MaybeTitle(u"sub3"_s) << MaybeTitle(u"fre"_s) << true << u"Français"_s;
        QTest::newRow("Subtítulo 1 with its accent")
            << MaybeTitle(u" Subtítulo 1 "_s) << MaybeTitle(u"spa"_s) << true << u"Español"_s;
        QTest::newRow("AUDIO 10") << MaybeTitle(u"AUDIO 10"_s) << MaybeTitle(u"ger"_s) << true << u"Deutsch"_s;
        QTest::newRow("Audio Latino is a name")
            << MaybeTitle(u" Audio Latino "_s) << MaybeTitle(u"spa"_s) << false << u"Audio Latino"_s;
        QTest::newRow("English is a name") << MaybeTitle(u"English"_s) << MaybeTitle(u"eng"_s) << false << u"English"_s;
        // The whole title has to fit the word-and-number pattern. Text after the number makes it a
        // real name, which wins over the language.
        QTest::newRow("Track 2 extra is a name")
            << MaybeTitle(u"Track 2 extra"_s) << MaybeTitle(u"eng"_s) << false << u"Track 2 extra"_s;
        QTest::newRow("a two-letter code") << MaybeTitle() << MaybeTitle(u"it"_s) << true << u"Italiano"_s;
        QTest::newRow("an unknown code stays") << MaybeTitle() << MaybeTitle(u"xqz"_s) << true << u"xqz"_s;
        QTest::newRow("a language written out stays")
            << MaybeTitle() << MaybeTitle(u"Latin American"_s) << true << u"Latin American"_s;
        QTest::newRow("Track without a number is a name")
            << MaybeTitle(u"Track"_s) << MaybeTitle() << false << u"Track"_s;
    }
    void labelsTracks()
    {
        QFETCH(MaybeTitle, title);
        QFETCH(MaybeTitle, language);
        QFETCH(bool, generic);
        QFETCH(QString, label);
        // The title alone decides whether it is generic. Both label functions must then give the
        // same text for each row.
        QCOMPARE(mediaInfoIsGenericTrackTitle(title), generic);
        QCOMPARE(mediaInfoAudioTrackLabel(title, language), label);
        QCOMPARE(mediaInfoSubtitleTrackLabel(title, language), label);
    }

    void offersSelectableTracks_data()
    {
        QTest::addColumn<Tracks>("tracks");
        QTest::addColumn<bool>("subtitles");
        QTest::addColumn<QStringList>("offered");

        QTest::newRow("audio: pseudo, unnamed and repeated labels are dropped")
            << mixedAudio() << false << QStringList {u"1"_s, u"3"_s};
        // The first track has no label and is dropped, yet its id still counts as seen, so the
        // second track with id 1 goes too. The label "Commentary" does not count as seen from that
        // dropped track, so id 2 can still offer it.
        QTest::newRow("audio: a repeated id is dropped even when the first was dropped")
            << Tracks {track(u"1"_s, u"Track 1"_s), track(u"1"_s, u"Commentary"_s), track(u"2"_s, u"Commentary"_s)}
            << false << QStringList {u"2"_s};
        // " AUTO " is still recognised as the pseudo-track despite its spaces and capitals, while
        // "a" and "A" stay two separate ids.
        QTest::newRow("audio: ids compare with their case, the pseudo-track without")
            << Tracks {track(u" AUTO "_s, u"Main"_s), track(u"a"_s, u"One"_s), track(u"A"_s, u"Two"_s)} << false
            << QStringList {u"a"_s, u"A"_s};
        QTest::newRow("audio: only auto and unnamed tracks offer nothing")
            << Tracks {track(u"auto"_s), track(u"1"_s, u"Track 1"_s)} << false << QStringList();
        // "auto" is special for audio and "no" for subtitles, so a subtitle track with the id
        // "auto" is offered like any other.
        QTest::newRow("subtitles: no is the pseudo-track, auto is an id")
            << Tracks {track(u"no"_s), track(u"auto"_s, u"Forced"_s), track(u"1"_s, {}, u"eng"_s)} << true
            << QStringList {u"auto"_s, u"1"_s};
    }
    void offersSelectableTracks()
    {
        QFETCH(Tracks, tracks);
        QFETCH(bool, subtitles);
        QFETCH(QStringList, offered);
        const Tracks selectable
            = subtitles ? mediaInfoSelectableSubtitleTracks(tracks) : mediaInfoSelectableAudioTracks(tracks);
        QCOMPARE(idsOf(selectable), offered);
    }

    void resolvesTheActiveTrack_data()
    {
        QTest::addColumn<Tracks>("all");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("subtitles");
        QTest::addColumn<QString>("active");

        // These tracks have no titles, so their labels come from the languages: English for 1 and
        // Español for 2.
        const Tracks two {track(u"auto"_s), track(u"1"_s, {}, u"eng"_s), track(u"2"_s, {}, u"spa"_s)};
        QTest::newRow("audio by its id") << two << u"2"_s << false << u"2"_s;
        QTest::newRow("audio: empty current") << two << u" "_s << false << u"none"_s;
        QTest::newRow("audio auto: the first listed track with a selectable namesake")
            << two << u"auto"_s << false << u"1"_s;
        // Id 4 was filtered out as a repeat of 3. Its listed label "english" matches "English"
        // without regard to case, so 3 is shown as active.
        QTest::newRow("audio: an id not offered resolves by its listed label")
            << mixedAudio() << u"4"_s << false << u"3"_s;
        QTest::newRow("audio: an id neither offered nor labelled") << mixedAudio() << u"2"_s << false << u"none"_s;
        QTest::newRow("audio auto, one selectable track matching no listed label")
            << Tracks {track(u"auto"_s), track(u"1"_s, u"Main"_s)} << u"AUTO"_s << false << u"1"_s;
        QTest::newRow("subtitles: no has none")
            << Tracks {track(u"no"_s), track(u"1"_s, {}, u"eng"_s)} << u"no"_s << true << u"none"_s;
        // Track 1 is the single selectable one here, yet it is not chosen: the one-track fallback
        // of audio does not apply to subtitles.
        QTest::newRow("subtitles: an unknown id has none (no automatic fallback)")
            << Tracks {track(u"no"_s), track(u"1"_s, {}, u"eng"_s)} << u"9"_s << true << u"none"_s;
        QTest::newRow("subtitles: a repeated id resolves by its label")
            << Tracks {track(u"no"_s), track(u"1"_s, u"English"_s), track(u"2"_s, u"ENGLISH"_s)} << u"2"_s << true
            << u"1"_s;
    }
    void resolvesTheActiveTrack()
    {
        QFETCH(Tracks, all);
        QFETCH(QString, current);
        QFETCH(bool, subtitles);
        QFETCH(QString, active);
        // Starts from a bare track that has just the id, so an id missing from the list still
        // reaches the resolver, without title or language. A listed track with exactly the same id
        // replaces it and brings its label along.
        std::optional<PlayerTrack> currentTrack = track(current);
        for (const PlayerTrack &listed : all) {
            if (listed.id == current)
                currentTrack = listed;
        }
        const std::optional<PlayerTrack> resolved = subtitles
            ? mediaInfoResolveActiveSubtitleTrack(currentTrack, all, mediaInfoSelectableSubtitleTracks(all))
            : mediaInfoResolveActiveAudioTrack(currentTrack, all, mediaInfoSelectableAudioTracks(all));
        QCOMPARE(idOf(resolved), active);
    }

    void theAutomaticChoiceWithTwoUnmatchedTracksHasNone()
    {
        // The two lists share no id and no label, so matching cannot succeed and just the fallback
        // is tested. With two candidates the resolver does not guess; with one, it takes that one.
        const Tracks all {track(u"auto"_s), track(u"1"_s, u"Main"_s), track(u"2"_s, u"Extra"_s)};
        const Tracks selectable {track(u"7"_s, u"Other"_s), track(u"8"_s, u"More"_s)};
        QCOMPARE(idOf(mediaInfoResolveActiveAudioTrack(track(u"auto"_s), all, selectable)), u"none"_s);
        QCOMPARE(idOf(mediaInfoResolveActiveAudioTrack(track(u"auto"_s), all, {selectable.first()})), u"7"_s);
        // Without a current track the answer is none as well.
        QCOMPARE(idOf(mediaInfoResolveActiveAudioTrack(std::nullopt, all, selectable)), u"none"_s);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestMediaInfoTrackRules)
#include "test_media_info_track_rules.moc"
