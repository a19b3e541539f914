/*
 * Checks how a playlist of episodes is built from the file maps of a library entry, and how
 * seasons and episode numbers are read from names, folders and groups. The builder chooses the
 * files that belong with the played one, sorts them, gives them references where a season is known
 * and locates the played file among them. The helpers at the top make the file maps and translate
 * between the QVariant columns of the test tables and optional values. The later tests take the
 * parsing functions of SeriesEpisodeRefs one by one, which helps to tell a parsing failure from
 * one in grouping.
 */
#include "support/test_case.h"
#include "utils/series_episode_playlist_builder.h"
#include "utils/series_episode_refs.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Empty arguments leave their key out of the map, so the rows describe files without a group,
// label or online mark and not files with blank ones. For the mark, validity is tested and not
// truth, so an explicit false would be stored.
QVariantMap file(const QString &name, const QString &group = {}, const QVariant &online = {}, const QString &label = {})
{
    QVariantMap item {{u"file_name"_s, name}};
    if (!group.isEmpty())
        item.insert(u"group_name"_s, group);
    if (online.isValid())
        item.insert(u"already_online"_s, online);
    if (!label.isEmpty())
        item.insert(u"label"_s, label);
    return item;
}

// The test table holds items as a QVariantList, while the builder takes a list of maps. An element
// that is no map would become an empty map.
QList<QVariantMap> maps(const QVariantList &items)
{
    QList<QVariantMap> result;
    for (const QVariant &item : items)
        result.append(item.toMap());
    return result;
}

// An invalid variant means that no value was given; an empty string would still count as a value.
std::optional<QString> optionalText(const QVariant &value)
{
    return value.isValid() ? std::optional(value.toString()) : std::nullopt;
}

// "-" stands for no reference.
QString shown(const std::optional<QString> &reference)
{
    return reference.value_or(u"-"_s);
}

// Without a reference the played file is found by its name, so the playlist starts at index 0. If
// the builder returns nothing, the empty default makes the size check in nextAndAtIndex() fail and
// no empty optional is read.
SeriesEpisodePlaylist threeEpisodes()
{
    const QList<QVariantMap> items {file(u"S1/e01.mkv"_s), file(u"S1/e02.mkv"_s), file(u"S1/e03.mkv"_s)};
    const std::optional<SeriesEpisodePlaylist> playlist
        = SeriesEpisodePlaylistBuilder::fromAporteMediaItems({.items = items,
                                                              .contentType = u"serie"_s,
                                                              .currentFileName = u"S1/e01.mkv"_s,
                                                              .currentItem = items.first(),
                                                              .entryId = 42,
                                                              .displayLabel = u"The Show"_s,
                                                              .thumbnailUrl = u"https://img.example/p.jpg"_s,
                                                              .priceLabel = u"3"_s});
    return playlist.value_or(SeriesEpisodePlaylist());
}

} // namespace

class TestSeriesEpisodePlaylist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows cover four decisions: whether there is a playlist at all, which files share it,
    // which references they get, and where the played file stands after sorting. The column
    // current counts in the unsorted items, currentIndex in the sorted cues.
    void playlists_data()
    {
        QTest::addColumn<QVariantList>("items");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QVariant>("currentRef");
        // The played file: an index into items; its name is the played name unless one is given.
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("playedName");
        // Empty: no playlist.
        QTest::addColumn<QStringList>("fileNames");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<int>("currentIndex");
        const QVariant none;

        // Two files in the first season and one in the second, so the same list serves for a group
        // that plays and for a file left alone.
        const QVariantList twoSeasons {file(u"Show/Temporada 1/E01.mkv"_s), file(u"Show/Temporada 1/E02.mkv"_s),
                                       file(u"Show/Temporada 2/E01.mkv"_s)};
        QTest::newRow("a film gets none")
            << twoSeasons << u"Película"_s << none << 0 << QString() << QStringList() << QStringList() << 0;
        QTest::newRow("a single file gets none") << QVariantList {file(u"Show.S01E01.mkv"_s)} << u"serie"_s << none << 0
                                                 << QString() << QStringList() << QStringList() << 0;
        // Index 2 is the only file of the second season, and a group of one makes no playlist.
        QTest::newRow("alone in its folder")
            << twoSeasons << u"serie"_s << none << 2 << QString() << QStringList() << QStringList() << 0;
        QTest::newRow("grouped by the parent folder")
            << twoSeasons << u"serie"_s << none << 1 << QString()
            << QStringList {u"Show/Temporada 1/E01.mkv"_s, u"Show/Temporada 1/E02.mkv"_s}
            << QStringList {u"1x01"_s, u"1x02"_s} << 1;
        // The played b.mkv stands first in the items and second after sorting, so the index is 1.
        // The file of season 3 is left out although its name equals one in the group.
        QTest::newRow("backslash folders, TV programme")
            << QVariantList {file(u"Show\\Season 2\\b.mkv"_s), file(u"Show\\Season 2\\a.mkv"_s),
                             file(u"Show\\Season 3\\a.mkv"_s)}
            << u"Programa TV"_s << none << 0 << QString()
            << QStringList {u"Show\\Season 2\\a.mkv"_s, u"Show\\Season 2\\b.mkv"_s}
            << QStringList {u"2x01"_s, u"2x02"_s} << 1;
        // Without folders or groups the season comes from the names: S03E01 drops out, and the
        // others keep the episode numbers that they carry.
        QTest::newRow("grouped by the season in the names")
            << QVariantList {file(u"Show.S02E06.mkv"_s), file(u"Show.S02E05.mkv"_s), file(u"Show.S03E01.mkv"_s)}
            << u"serie"_s << none << 0 << QString() << QStringList {u"Show.S02E05.mkv"_s, u"Show.S02E06.mkv"_s}
            << QStringList {u"2x05"_s, u"2x06"_s} << 1;
        // The position after sorting supplies the number: E07 is third and becomes 3x03, not 3x07,
        // because its name gives no season along with the episode. The group is compared without
        // regard to letter case.
        QTest::newRow("a season group numbers names without season and episode by position")
            << QVariantList {file(u"E07.mkv"_s, u"Season 3"_s), file(u"E01.mkv"_s, u"season 3"_s),
                             file(u"E02.mkv"_s, u"Season 3"_s), file(u"E01.mkv"_s, u"Season 4"_s)}
            << u"serie"_s << none << 0 << QString() << QStringList {u"E01.mkv"_s, u"E02.mkv"_s, u"E07.mkv"_s}
            << QStringList {u"3x01"_s, u"3x02"_s, u"3x03"_s} << 2;
        // A season folder missing episodes: the names' numbers hold, the position serves the name without any.
        QTest::newRow("names with season and episode keep their numbers in a season folder")
            << QVariantList {file(u"Temporada 1/1x07.mkv"_s), file(u"Temporada 1/Show S01E03.mkv"_s),
                             file(u"Temporada 1/extras.mkv"_s)}
            << u"serie"_s << none << 0 << QString()
            << QStringList {u"Temporada 1/1x07.mkv"_s, u"Temporada 1/extras.mkv"_s, u"Temporada 1/Show S01E03.mkv"_s}
            << QStringList {u"1x07"_s, u"1x02"_s, u"1x03"_s} << 0;
        // The played item is the first file, but the given reference names the second and wins, so
        // the index is 1.
        QTest::newRow("three-digit episodes")
            << QVariantList {file(u"Show 1x104.mkv"_s), file(u"Show 1x105.mkv"_s)} << u"Documental"_s
            << QVariant(u"1x105"_s) << 0 << QString() << QStringList {u"Show 1x104.mkv"_s, u"Show 1x105.mkv"_s}
            << QStringList {u"1x104"_s, u"1x105"_s} << 1;
        // Names are compared without regard to letter case, character by character and not by
        // number: the dot in "ep 1." sorts before the 0 of "ep 10", and "10" before "2". A group
        // without a season gives no references.
        QTest::newRow("code-unit order, no references")
            << QVariantList {file(u"Ep 10.mkv"_s, u"Extras"_s), file(u"Ep 2.mkv"_s, u"extras"_s),
                             file(u"ep 1.mkv"_s, u"Extras"_s)}
            << u"serie"_s << none << 1 << QString() << QStringList {u"ep 1.mkv"_s, u"Ep 10.mkv"_s, u"Ep 2.mkv"_s}
            << QStringList {u"-"_s, u"-"_s, u"-"_s} << 2;
        // References are compared in their normalised form, so "01x2" finds the cue 1x02.
        QTest::newRow("reference written another way")
            << twoSeasons << u"serie"_s << QVariant(u"01x2"_s) << 0 << QString()
            << QStringList {u"Show/Temporada 1/E01.mkv"_s, u"Show/Temporada 1/E02.mkv"_s}
            << QStringList {u"1x01"_s, u"1x02"_s} << 1;
        // No cue has the reference 9x09, so the name decides. Its folder, its backslashes and the
        // capitals of the extension are disregarded, and E02 is found at index 1.
        QTest::newRow("unknown reference falls back to the name")
            << twoSeasons << u"serie"_s << QVariant(u"9x09"_s) << 1 << u"C:\\Downloads\\E02.MKV"_s
            << QStringList {u"Show/Temporada 1/E01.mkv"_s, u"Show/Temporada 1/E02.mkv"_s}
            << QStringList {u"1x01"_s, u"1x02"_s} << 1;
        // The played item still selects the season, but it does not stand in for a name that
        // cannot be found: without a position there is no playlist.
        QTest::newRow("found neither way") << twoSeasons << u"serie"_s << QVariant(u"9x09"_s) << 0 << u"missing.mkv"_s
                                           << QStringList() << QStringList() << 0;
        // The entry page's groups: a loose file plays with the loose files only, a season however written.
        QTest::newRow("a loose file leaves the season folders out")
            << QVariantList {file(u"zz.mkv"_s), file(u"Season 2/a.mkv"_s), file(u"Season 2/b.mkv"_s), file(u"aa.mkv"_s)}
            << u"serie"_s << none << 0 << QString() << QStringList {u"aa.mkv"_s, u"zz.mkv"_s}
            << QStringList {u"-"_s, u"-"_s} << 1;
        QTest::newRow("a loose file alone gets none")
            << QVariantList {file(u"zz.mkv"_s), file(u"Season 2/a.mkv"_s), file(u"Season 2/b.mkv"_s)} << u"serie"_s
            << none << 0 << QString() << QStringList() << QStringList() << 0;
        // "Temporada 3" and "S3" are both read as season 3. Comparing the group texts themselves
        // would leave each file alone and give no playlist.
        QTest::newRow("one season written two ways")
            << QVariantList {file(u"b.mkv"_s, u"Temporada 3"_s), file(u"a.mkv"_s, u"S3"_s), file(u"c.mkv"_s, u"S4"_s)}
            << u"serie"_s << none << 0 << QString() << QStringList {u"a.mkv"_s, u"b.mkv"_s}
            << QStringList {u"3x01"_s, u"3x02"_s} << 1;
        // The season in a label is enough to group files but not to number them, so the references
        // stay empty. The file x.mkv has no season and is left out.
        QTest::newRow("the season a label carries")
            << QVariantList {file(u"b.mkv"_s, {}, {}, u"Show 2x02"_s), file(u"a.mkv"_s, {}, {}, u"Show 2x01"_s),
                             file(u"x.mkv"_s)}
            << u"serie"_s << none << 0 << QString() << QStringList {u"a.mkv"_s, u"b.mkv"_s}
            << QStringList {u"-"_s, u"-"_s} << 1;
        // When no file has a group or season, there is nothing to separate them by, and all of
        // them play together.
        QTest::newRow("no group at all: every file")
            << QVariantList {file(u"b.mkv"_s), file(u"a.mkv"_s)} << u"series"_s << none << 0 << QString()
            << QStringList {u"a.mkv"_s, u"b.mkv"_s} << QStringList {u"-"_s, u"-"_s} << 1;
    }
    void playlists()
    {
        QFETCH(QVariantList, items);
        QFETCH(QString, contentType);
        QFETCH(QVariant, currentRef);
        QFETCH(int, current);
        QFETCH(QString, playedName);
        QFETCH(QStringList, fileNames);
        QFETCH(QStringList, refs);
        QFETCH(int, currentIndex);
        const QList<QVariantMap> files = maps(items);
        // The index must be valid even in rows that expect no playlist, because at() requires it.
        const QVariantMap played = files.at(current);
        const std::optional<SeriesEpisodePlaylist> playlist = SeriesEpisodePlaylistBuilder::fromAporteMediaItems(
            {.items = files,
             .contentType = contentType,
             .currentEpisodeRef = optionalText(currentRef),
             .currentFileName = playedName.isEmpty() ? played.value(u"file_name"_s).toString() : playedName,
             .currentItem = played,
             .entryId = 7});
        // An empty list of names marks a row that expects no playlist. Once this comparison has
        // passed, leaving early below is the expected end of such a row.
        QCOMPARE(playlist.has_value(), !fileNames.isEmpty());
        if (!playlist)
            return;
        QStringList names;
        QStringList references;
        for (const SeriesEpisodeCue &cue : playlist->cues) {
            names.append(cue.fileName);
            references.append(shown(cue.episodeRef));
        }
        // Names are compared before references and index, so a failure in grouping or sorting is
        // reported as such and not as a wrong number.
        QCOMPARE(names, fileNames);
        QCOMPARE(references, refs);
        QCOMPARE(playlist->currentIndex, currentIndex);
        QCOMPARE(playlist->entryId, 7);
        QCOMPARE(playlist->contentType, std::optional(contentType));
    }

    void cuesAndPlaylistFields()
    {
        // The names are already in sorted order, so the cues keep the positions of the items. The
        // three marks are the bool true, the text "true" and the number 1.
        const QList<QVariantMap> items {file(u"  a.mkv "_s, {}, true, u" Pilot "_s), file(u"b.mkv"_s, {}, u"true"_s),
                                        file(u"c.mkv"_s, {}, 1)};
        const std::optional<SeriesEpisodePlaylist> playlist
            = SeriesEpisodePlaylistBuilder::fromAporteMediaItems({.items = items,
                                                                  .contentType = u"serie"_s,
                                                                  .currentFileName = u"b.mkv"_s,
                                                                  .currentItem = items.at(1),
                                                                  .entryId = 3,
                                                                  .displayLabel = u"Show"_s,
                                                                  .priceLabel = u"2"_s});
        QVERIFY(playlist);
        // Name and label arrive trimmed, and without a season there is no reference. The extra
        // parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(playlist->cues.at(0), (SeriesEpisodeCue {u"a.mkv"_s, u"Pilot"_s, std::nullopt, true}));
        // Only the JSON value true counts as already online.
        QVERIFY(!playlist->cues.at(1).alreadyOnline);
        QVERIFY(!playlist->cues.at(2).alreadyOnline);
        QCOMPARE(playlist->currentIndex, 1);
        QCOMPARE(playlist->displayLabel, std::optional(u"Show"_s));
        // No thumbnail was passed, and it must stay absent and not turn into an empty address.
        QVERIFY(!playlist->thumbnailUrl);
        QCOMPARE(playlist->priceLabel, std::optional(u"2"_s));
    }

    void nextAndAtIndex()
    {
        const SeriesEpisodePlaylist first = threeEpisodes();
        QCOMPARE(first.cues.size(), 3);
        QVERIFY(first.hasNext());
        // Moving gives a new playlist and leaves the first one as it was; the cues and the fields
        // of the entry are carried over.
        const SeriesEpisodePlaylist last = first.atIndex(2);
        QVERIFY(!last.hasNext());
        QCOMPARE(last.currentIndex, 2);
        QCOMPARE(last.cues, first.cues);
        // Going to the end and back must give an equal playlist, which shows that the index is the
        // one thing that moving changes.
        QCOMPARE(last.atIndex(0), first);
        QCOMPARE(last.entryId, 42);
        QCOMPARE(last.displayLabel, first.displayLabel);
        QCOMPARE(last.thumbnailUrl, std::optional(u"https://img.example/p.jpg"_s));
        QCOMPARE(last.priceLabel, first.priceLabel);
        QVERIFY(first.atIndex(1).hasNext());
    }

    // Season and episode 0 stand for "nothing found".
    void seasonAndEpisodeInNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::newRow("letters") << u"Show.S02E05.mkv"_s << 2 << 5;
        QTest::newRow("lower case, three digits") << u" show s1e105 "_s << 1 << 105;
        QTest::newRow("times sign") << u"Show 1x03 - Pilot.mkv"_s << 1 << 3;
        // The form with letters is preferred even though the other comes first in the text, so the
        // two patterns are tried in turn and not by position.
        QTest::newRow("letters win over the times sign") << u"2x05 then S03E04"_s << 3 << 4;
        QTest::newRow("bare episode") << u"E07.mkv"_s << 0 << 0;
        // A resolution has the shape of number, x, number as well; it must not be taken for season
        // 1080 or a part of it.
        QTest::newRow("resolution") << u"Show 1080x720.mkv"_s << 0 << 0;
        QTest::newRow("empty") << u"  "_s << 0 << 0;
    }
    void seasonAndEpisodeInNames()
    {
        QFETCH(QString, text);
        QFETCH(int, season);
        QFETCH(int, episode);
        const std::optional<SeasonEpisode> found = SeriesEpisodeRefs::parseSeasonEpisode(text);
        // An empty optional becomes a default SeasonEpisode, which the rows without a match expect
        // to equal 0 and 0.
        QCOMPARE(found.value_or(SeasonEpisode()), (SeasonEpisode {season, episode}));
    }

    // The group is asked first and the folder second; 0 means that neither names a season.
    void seasons_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("season");
        QTest::newRow("group Temporada") << u"e.mkv"_s << u"Temporada 2"_s << 2;
        QTest::newRow("group S3") << u"e.mkv"_s << u"S3"_s << 3;
        QTest::newRow("group S2 extras") << u"e.mkv"_s << u"S2 extras"_s << 2;
        // A group that looks like an episode code does not count as season 3, so the folder
        // decides and gives 5.
        QTest::newRow("episode-like group, then the folder") << u"Season 05/e.mkv"_s << u"S03E01"_s << 5;
        QTest::newRow("other group, then the folder") << u"Show/Temporada 4/e.mkv"_s << u"Extras"_s << 4;
        QTest::newRow("folder S2, trimmed") << u"Show/ S2 /e.mkv"_s << QString() << 2;
        QTest::newRow("folder without season") << u"Show/Bonus/e.mkv"_s << QString() << 0;
        // The season inside a file name is not used here: S01E01 without a group or folder gives
        // none.
        QTest::newRow("no folder") << u"Show.S01E01.mkv"_s << QString() << 0;
    }
    void seasons()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, group);
        QFETCH(int, season);
        QCOMPARE(SeriesEpisodeRefs::seasonFromPathOrGroup(file(fileName, group)).value_or(0), season);
    }

    // Normalising makes references comparable: blanks trimmed, letters lowered, leading zeros of
    // the season dropped and episodes padded to two digits, so " 01x3 " becomes "1x03".
    void normalizedReferences_data()
    {
        QTest::addColumn<QVariant>("reference");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("short forms padded") << QVariant(u" 01x3 "_s) << u"1x03"_s;
        QTest::newRow("upper case") << QVariant(u"2X5"_s) << u"2x05"_s;
        QTest::newRow("three digits unchanged") << QVariant(u"1x105"_s) << u"1x105"_s;
        // A path is reduced to its last part without the extension and lowered, which lets a file
        // name serve as a reference.
        QTest::newRow("file path") << QVariant(u"Show\\Temporada 1\\E02.mkv"_s) << u"e02"_s;
        // No reference gives an empty string, so the result needs no check for a missing value.
        QTest::newRow("none") << QVariant() << QString();
    }
    void normalizedReferences()
    {
        QFETCH(QVariant, reference);
        QFETCH(QString, normalized);
        QCOMPARE(SeriesEpisodeRefs::normalizeRef(optionalText(reference)), normalized);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestSeriesEpisodePlaylist)
#include "test_series_episode_playlist.moc"
