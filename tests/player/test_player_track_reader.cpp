/*
 * Feeds hand-built "track-list" values to PlayerTrackReader::read() and compares the audio and
 * subtitle lists it returns. Neither a player nor a server takes part: mpvTrack() builds the input
 * entries, track() builds the expected ones, and each data row pairs the two.
 */
#include "player/player_track_reader.h"
#include "support/test_case.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Lets the type travel through the test data table, which stores its cells by meta-type. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(PlayerTrackLists)

namespace {

// Leaves out the language and title keys when no value is given, so a row can tell a missing key
// from a blank one. The id key is always there, even with an invalid value.
QVariantMap mpvTrack(const QVariant &id, const QString &type, const QVariant &lang = {}, const QVariant &title = {})
{
    QVariantMap map {{u"id"_s, id}, {u"type"_s, type}, {u"selected"_s, false}};
    if (lang.isValid())
        map.insert(u"lang"_s, lang);
    if (title.isValid())
        map.insert(u"title"_s, title);
    return map;
}

PlayerTrack track(const QString &id, std::optional<QString> title = {}, std::optional<QString> language = {})
{
    return PlayerTrack {id, std::move(title), std::move(language)};
}

} // namespace

// libmpv's "track-list" read into the audio and subtitle lists the selectors use.
class TestPlayerTrackReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheTrackList_data()
    {
        QTest::addColumn<QVariantList>("trackList");
        QTest::addColumn<PlayerTrackLists>("expected");

        // The audio list always begins with "auto" and the subtitle list with "no", both values
        // that mpv accepts as a track choice.
        const PlayerTrack autoTrack = track(u"auto"_s);
        const PlayerTrack noTrack = track(u"no"_s);
        QTest::newRow("nothing yet: only the pseudo-tracks")
            << QVariantList() << PlayerTrackLists {{autoTrack}, {noTrack}};
        // The video track appears in neither list. Audio "1" and subtitle "1" do not clash, since
        // ids count per type.
        QTest::newRow("the sample film: video, two audio tracks and a subtitle file")
            << QVariantList {mpvTrack(qint64(1), u"video"_s), mpvTrack(qint64(1), u"audio"_s, u"eng"_s),
                             mpvTrack(qint64(2), u"audio"_s, u"spa"_s, u"Audio Latino"_s),
                             mpvTrack(qint64(1), u"sub"_s, u"eng"_s, u"English"_s)}
            << PlayerTrackLists {{autoTrack, track(u"1"_s, {}, u"eng"_s), track(u"2"_s, u"Audio Latino"_s, u"spa"_s)},
                                 {noTrack, track(u"1"_s, u"English"_s, u"eng"_s)}};
        QTest::newRow("blank title and language count as none, text ids are kept trimmed")
            << QVariantList {mpvTrack(u" 7 "_s, u"audio"_s, u"  "_s, u""_s)}
            << PlayerTrackLists {{autoTrack, track(u"7"_s)}, {noTrack}};
        // The last entry has a number as its language. It keeps its place as track "4" and only
        // loses the language.
        QTest::newRow("entries without an id, of no known type or not maps are left out")
            << QVariantList {mpvTrack({}, u"audio"_s, u"eng"_s), mpvTrack(qint64(3), u"data"_s), QVariant(u"garbage"_s),
                             mpvTrack(qint64(4), u"audio"_s, qint64(5))}
            << PlayerTrackLists {{autoTrack, track(u"4"_s)}, {noTrack}};
    }
    void readsTheTrackList()
    {
        QFETCH(QVariantList, trackList);
        QFETCH(PlayerTrackLists, expected);
        const PlayerTrackLists lists = PlayerTrackReader::read(trackList);
        // The sizes come first because QCOMPARE prints both numbers on a mismatch, while the final
        // QVERIFY can only say that the lists differ.
        QCOMPARE(lists.audio.size(), expected.audio.size());
        QCOMPARE(lists.subtitles.size(), expected.subtitles.size());
        QVERIFY(lists == expected);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestPlayerTrackReader)
#include "test_player_track_reader.moc"
