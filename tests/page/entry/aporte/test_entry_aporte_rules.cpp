/*
 * Checks how a contribution's raw file records become the groups, names, episode references,
 * buttons and redeem requests of the library entry page. The first tests feed small QVariantMap
 * records straight into LibraryEntryAporteFiles, and the button and request tests build a
 * LibraryEntryAporteRow from a hand-made context. The remaining tests open a page through
 * EntryPageFixture with scripted replies and read the sheet and card models once it has settled.
 * Episode references are the thread between them: a file's group and its place in the sorted group
 * give the reference, which the playlist, the redeem request and the resume points must agree on.
 */
#include "page/entry/entry_page_fixture.h"
#include "support/test_case.h"

#include "page/entry/aporte/library_entry_aporte_card_model.h"
#include "page/entry/aporte/library_entry_aporte_files.h"
#include "page/entry/aporte/library_entry_aporte_row.h"
#include "page/entry/library_entry_sheet_model.h"
#include "support/fail_on_warnings.h"
#include "utils/series_episode_playlist_builder.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A file map; "-" leaves a key out.
QVariantMap file(const QString &name, const QString &group = u"-"_s, const QString &label = u"-"_s)
{
    // Only the name is certain to be present. Leaving a key out differs from passing an empty
    // string, which is stored as an empty value; the "backslash folders" row below relies on that
    // difference.
    QVariantMap item {{u"file_name"_s, name}};
    if (group != u"-")
        item.insert(u"group_name"_s, group);
    if (label != u"-")
        item.insert(u"label"_s, label);
    return item;
}

// "name|group" per file; a missing group leaves the key out.
QList<QVariantMap> files(const QStringList &specs)
{
    QList<QVariantMap> items;
    for (const QString &spec : specs) {
        // A third part is read as the label. With "b.mkv|Season 1" the parts are "b.mkv" and
        // "Season 1", and value(2, "-") falls back to "-", so file() omits the label. at(0) needs
        // no check because split() returns at least one element, even for an empty string.
        const QStringList parts = spec.split(u'|');
        items.append(file(parts.at(0), parts.value(1, u"-"_s), parts.value(2, u"-"_s)));
    }
    return items;
}

// Writes a missing reference as "-", so that expected results can be plain strings and a file
// without a reference stays distinct from one whose reference is empty.
QString shown(const std::optional<QString> &reference)
{
    return reference.value_or(u"-"_s);
}

// Each file's reference as the card's rows give it: "file=ref".
QStringList rowReferences(const QList<QVariantMap> &items)
{
    QStringList references;
    // The result comes out group by group, not in the order of items, so a caller comparing it
    // with a list in record order has to sort both.
    for (const LibraryEntryAporteFiles::Group &group : LibraryEntryAporteFiles::groupItems(items)) {
        // The sorted copy serves only to count positions; the loop below still walks the group in
        // record order. For b.mkv before A.mkv the sorted copy is A, b, so b.mkv comes first in
        // the result but carries 1x02.
        const QList<QVariantMap> sorted = LibraryEntryAporteFiles::sortedGroupItems(group.items);
        for (const QVariantMap &item : group.items)
            references.append(item.value(u"file_name"_s).toString() + u'='
                              + shown(LibraryEntryAporteFiles::episodeRef(item, sorted)));
    }
    return references;
}

QVariantMap json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Text that does not parse is a mistake in the test data, so qFatal ends the run at once
    // instead of letting a test go on with an empty map.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text.constData());
    return document.object().toVariantMap();
}

// A series entry with rank and tickets in order and no price, redeem in flight or resume point
// set. Tests change single fields of the returned copy. The id 103 comes back in the expected
// keys, such as "103|ON|..." and "103_a", so it cannot change alone.
LibraryEntryAporteRow::Context context()
{
    LibraryEntryAporteRow::Context context;
    context.entryId = 103;
    context.contentType = u"serie"_s;
    context.displayTitle = u"Twin Peaks"_s;
    context.allItems = {file(u"a.mkv"_s), file(u"b.mkv"_s)};
    context.rankOk = true;
    context.downloadAllowed = true;
    context.onlineAllowed = true;
    return context;
}

// The entry page showing `entry`, with the sheet and the contribution card over it as the page makes them,
// one frame on.
struct OpenedCard
{
    // The sheet is declared before the card because members are destroyed in reverse order: the
    // card, which was given a pointer to the sheet, goes first.
    LibraryEntrySheetModel sheet;
    LibraryEntryAporteCardModel card;

    // The fixture keeps ownership of the controller and the sheet receives a bare pointer, so the
    // fixture has to outlive this object. The tests ensure it by declaring the fixture first.
    OpenedCard(EntryPageFixture &fixture, const QVariant &entry)
    {
        // The entry is set while the page opens, so scripted replies and the sign-in state must be
        // in place before an OpenedCard is built.
        fixture.open([&entry](LibraryEntryNavigatorController &page) { page.setEntry(entry); });
        sheet.setController(fixture.controller.get());
        sheet.setEntry(entry);
        card.setSheet(&sheet);
        // One frame is enough to start the load but not to finish it; card() uses this moment to
        // check the loading state before it waits for the fixture to settle.
        fixture.stepFrame();
    }
};

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills the table for the slot of the same
// name, which then runs once per row, while initTestCase() runs once before them and init() before
// each test function and data row.
class TestEntryAporteRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts, such as "Season 02" and "Play", are the English ones, so the language is
    // loaded first. If this check fails, Qt Test skips the remaining tests.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    // Runs again for each row, so a test that provokes a warning on purpose has to announce it
    // itself, as networkFailureIsTheSheetsNotice() does.
    void init() { failOnUnexpectedWarnings(); }

    void groupNames_data()
    {
        // The rows fix the order of sources for a group's name: a group_name that is not blank,
        // then the parent folder, then a season found in the label, then one found in the file
        // name, and otherwise an empty string.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        // A group_name that reads as a season is rewritten with a number of at least two digits,
        // so 2 becomes "02" while 10 stays "10", and text after the number is kept.
        QTest::newRow("Temporada 2") << u"e.mkv"_s << u"Temporada 2"_s << u"-"_s << u"Season 02"_s;
        QTest::newRow("season10 extras") << u"e.mkv"_s << u"season10 extras"_s << u"-"_s << u"Season 10 extras"_s;
        QTest::newRow("S3") << u"e.mkv"_s << u"s3"_s << u"-"_s << u"Season 03"_s;
        // An episode code is no season name, so the text is left as it stands instead of becoming
        // "Season 03".
        QTest::newRow("S03E01 is no season name") << u"e.mkv"_s << u"S03E01"_s << u"-"_s << u"S03E01"_s;
        QTest::newRow("any other name") << u"e.mkv"_s << u" Extras "_s << u"-"_s << u"Extras"_s;
        // Unlike a group_name, a folder is taken literally: "Temporada 1" does not become "Season
        // 01". That is also why the grouping test keeps a folder and a season group apart.
        QTest::newRow("parent folder unchanged")
            << u"Show/Temporada 1/e01.mkv"_s << u"-"_s << u"-"_s << u"Temporada 1"_s;
        // The group_name here is present but empty, and is passed over just like a missing one.
        // Backslashes separate folders as slashes do.
        QTest::newRow("backslash folders") << u"Show\\Bonus\\e01.mkv"_s << u""_s << u"-"_s << u"Bonus"_s;
        // The folder "." names nothing, so the search goes on to the S04 in the file name.
        QTest::newRow("dot folder, then the name") << u"./Show.S04E02.mkv"_s << u"-"_s << u"-"_s << u"Season 04"_s;
        QTest::newRow("season from the name") << u"Show.S02E07.mkv"_s << u"-"_s << u"-"_s << u"Season 02"_s;
        // Both texts hold a season, 5 in the label and 1 in the name, and the label wins. In the
        // next row the label "Pilot" holds none, so the name's 3x11 decides.
        QTest::newRow("the label before the name") << u"Show 1x03.mkv"_s << u"-"_s << u"Show 5x01"_s << u"Season 05"_s;
        QTest::newRow("times sign in the name") << u"Show 3x11.mkv"_s << u"-"_s << u"Pilot"_s << u"Season 03"_s;
        // A year between dots is not mistaken for a season, and with no other source the name
        // stays empty.
        QTest::newRow("nothing") << u"Film.1999.mkv"_s << u"-"_s << u"-"_s << QString();
    }
    void groupNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, group);
        QFETCH(QString, label);
        QTEST(LibraryEntryAporteFiles::groupName(file(fileName, group, label)), "name");
    }

    void grouping_data()
    {
        QTest::addColumn<QStringList>("items");
        // "name: file, file" per group in order.
        QTest::addColumn<QStringList>("groups");
        // A group keeps the place of its first file: b.mkv opens "Season 02", and a.mkv joins it
        // there although Extras came between them. A file without any group name lands in a group
        // whose name is empty.
        QTest::newRow("first appearance, record order")
            << QStringList {u"b.mkv|Season 2"_s, u"x.mkv|Extras"_s, u"a.mkv|Season 2"_s, u"loose.mkv"_s}
            << QStringList {u"Season 02: b.mkv, a.mkv"_s, u"Extras: x.mkv"_s, u": loose.mkv"_s};
        // The three spellings meet because they are compared after being rewritten, each as
        // "Season 02".
        QTest::newRow("one season however it is written")
            << QStringList {u"1.mkv|Temporada 2"_s, u"2.mkv|S2"_s, u"3.mkv|season 02"_s}
            << QStringList {u"Season 02: 1.mkv, 2.mkv, 3.mkv"_s};
        QTest::newRow("names ignoring case, named by the first")
            << QStringList {u"1.mkv|Extras"_s, u"2.mkv|extras"_s} << QStringList {u"Extras: 1.mkv, 2.mkv"_s};
        QTest::newRow("a folder and a season group stay apart")
            << QStringList {u"Temporada 2/1.mkv"_s, u"2.mkv|Temporada 2"_s}
            << QStringList {u"Temporada 2: Temporada 2/1.mkv"_s, u"Season 02: 2.mkv"_s};
    }
    void grouping()
    {
        QFETCH(QStringList, items);
        QStringList groups;
        for (const LibraryEntryAporteFiles::Group &group : LibraryEntryAporteFiles::groupItems(files(items))) {
            QStringList names;
            for (const QVariantMap &item : group.items)
                names.append(item.value(u"file_name"_s).toString());
            groups.append(group.name + u": "_s + names.join(u", "_s));
        }
        // QTEST compares with the named column of the current row, which is why "groups" is not
        // fetched with QFETCH.
        QTEST(groups, "groups");
    }

    // The reference of every file as the rows give it; the same list goes through the playlist below.
    void episodeReferences_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("references");
        // The number after the x is the one-based place in the sorted group: A.mkv is first and
        // b.mkv second, whichever the record lists first.
        QTest::newRow("position in the sorted group, rows in record order")
            << QStringList {u"b.mkv|Season 1"_s, u"A.mkv|Season 1"_s} << QStringList {u"b.mkv=1x02"_s, u"A.mkv=1x01"_s};
        // The place is looked up by name. Sorted, the group is d, e, e, so both copies of e.mkv
        // find the second place and 1x03 goes unused.
        QTest::newRow("the same name twice takes the first one's place")
            << QStringList {u"e.mkv|S1"_s, u"e.mkv|S1"_s, u"d.mkv|S1"_s}
            << QStringList {u"e.mkv=1x02"_s, u"e.mkv=1x02"_s, u"d.mkv=1x01"_s};
        // A bare "e05" does not count as an episode number. Sorted, e02 and e05 take places 1 and
        // 2, so e05.mkv becomes 1x02 and not 1x05.
        QTest::newRow("names without numbers count by position")
            << QStringList {u"e05.mkv|Season 1"_s, u"e02.mkv|Season 1"_s}
            << QStringList {u"e05.mkv=1x02"_s, u"e02.mkv=1x01"_s};
        // A season and episode in the name beat the position. These files hold places 1, 2 and 3
        // but keep 2, 5 and 7, so a gap in the season does not renumber what follows.
        QTest::newRow("a season missing episodes keeps the names' numbers")
            << QStringList {u"Show S01E02.mkv|Season 1"_s, u"Show S01E05.mkv|Season 1"_s, u"Show 1x07.mkv|Season 1"_s}
            << QStringList {u"Show S01E02.mkv=1x02"_s, u"Show S01E05.mkv=1x05"_s, u"Show 1x07.mkv=1x07"_s};
        QTest::newRow("season from the folder")
            << QStringList {u"Show/Temporada 1/e02.mkv"_s, u"Show/Temporada 1/e01.mkv"_s}
            << QStringList {u"Show/Temporada 1/e02.mkv=1x02"_s, u"Show/Temporada 1/e01.mkv=1x01"_s};
        // Without a group_name or folder, only the file name can supply a reference. S02E07 gives
        // 2x07; "Film" has no number and gets none rather than a made-up position.
        QTest::newRow("no season: the name alone") << QStringList {u"Show.S02E07.mkv"_s, u"Film.mkv"_s}
                                                   << QStringList {u"Show.S02E07.mkv=2x07"_s, u"Film.mkv=-"_s};
        // Were the two spellings grouped apart, each file would be alone in its group and both
        // would come out as 3x01.
        QTest::newRow("a season written two ways is one group")
            << QStringList {u"b.mkv|Temporada 3"_s, u"a.mkv|S3"_s} << QStringList {u"b.mkv=3x02"_s, u"a.mkv=3x01"_s};
        QTest::newRow("group names differing in case")
            << QStringList {u"b.mkv|Season 4"_s, u"a.mkv|season 4"_s, u"c.mkv|SEASON 4"_s}
            << QStringList {u"b.mkv=4x02"_s, u"a.mkv=4x01"_s, u"c.mkv=4x03"_s};
        // Loose files are left out of the count: aa.mkv sorts before both season files, yet a.mkv
        // is still 2x01 and b.mkv 2x02.
        QTest::newRow("loose files beside a season folder")
            << QStringList {u"zz.mkv"_s, u"Season 2/b.mkv"_s, u"Season 2/a.mkv"_s, u"aa.mkv"_s}
            << QStringList {u"zz.mkv=-"_s, u"aa.mkv=-"_s, u"Season 2/b.mkv=2x02"_s, u"Season 2/a.mkv=2x01"_s};
        QTest::newRow("season folders differing in case")
            << QStringList {u"Show/Season 1/b.mkv"_s, u"Show/season 1/a.mkv"_s}
            << QStringList {u"Show/Season 1/b.mkv=1x02"_s, u"Show/season 1/a.mkv=1x01"_s};
    }
    void episodeReferences()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, references);
        const QList<QVariantMap> contribution = files(items);
        // The rows arrive group by group while the column lists files in an order of its own, so
        // copies of both are sorted before they are compared.
        QStringList fromRows = rowReferences(contribution);
        QStringList expected = references;
        fromRows.sort();
        expected.sort();
        QCOMPARE(fromRows, expected);

        // Every playlist built for a file names each of its episodes as that episode's row does.
        for (const QVariantMap &played : contribution) {
            // The builder receives the whole contribution and the one file being played, once for
            // each file in turn, so a playlist is checked from every starting point.
            const std::optional<SeriesEpisodePlaylist> playlist = SeriesEpisodePlaylistBuilder::fromAporteMediaItems(
                {.items = contribution,
                 .contentType = u"serie"_s,
                 .currentFileName = played.value(u"file_name"_s).toString(),
                 .currentItem = played,
                 .entryId = 1});
            // No playlist is an accepted answer for a file, so such a file is skipped here; its
            // row reference was already compared above.
            if (!playlist)
                continue;
            // Checks one direction only: a cue must match some expected "file=ref" pair, but a
            // playlist need not cover the whole contribution.
            for (const SeriesEpisodeCue &cue : playlist->cues)
                QVERIFY2(references.contains(cue.fileName + u'=' + shown(cue.episodeRef)),
                         qPrintable(cue.fileName + u'=' + shown(cue.episodeRef)));
            // Despite the variable's name this is a file name. It shows that currentIndex points
            // at the file that was played; where a name occurs twice, either copy satisfies it.
            const QString playedRef = playlist->cues.at(playlist->currentIndex).fileName;
            QCOMPARE(playedRef, played.value(u"file_name"_s).toString());
        }
    }

    void playbackReferences_data()
    {
        // The reference is a QVariant so that a row can tell a missing reference, QVariant(), from
        // a blank one.
        QTest::addColumn<QVariant>("episodeRef");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reference");
        const QString longName = QString(120, u'n');
        // The spaces around the reference are trimmed, and the file name is ignored once a
        // reference remains.
        QTest::newRow("the episode reference") << QVariant(u" 2x07 "_s) << u"Show.S02E07.mkv"_s << u"2x07"_s;
        QTest::newRow("blank reference: the short name")
            << QVariant(u" "_s) << u"The Film [1080p].mkv"_s << u"The Film"_s;
        // Cutting at the dot removes ".mkv" and leaves 120 characters, which is over the limit, so
        // 96 are kept.
        QTest::newRow("120 characters keep their last 96") << QVariant() << longName + u".mkv"_s << QString(96, u'n');
        // The first dot sits at index 0, where it would leave nothing, so it does not cut; the
        // second dot is not tried in its place.
        QTest::newRow("a dot at the start does not cut, nor a later one")
            << QVariant() << u".hidden.mkv"_s << u".hidden.mkv"_s;
        QTest::newRow("empty stays empty") << QVariant() << u"  "_s << QString();
    }
    void playbackReferences()
    {
        QFETCH(QVariant, episodeRef);
        QFETCH(QString, fileName);
        // A blank string stays a real optional holding " ", so the function itself has to treat it
        // as missing; only an invalid variant becomes nullopt.
        const std::optional<QString> reference
            = episodeRef.isValid() ? std::optional(episodeRef.toString()) : std::nullopt;
        QTEST(LibraryEntryAporteFiles::playbackRef(reference, fileName), "reference");
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("compact");
        // The name ends at an opening bracket, a hash or a dot, whichever comes first, and the
        // space left before the mark is trimmed. "Clip #2.mp4" is cut at the hash, giving "Clip".
        QTest::newRow("brackets") << u"The Film [1080p].mkv"_s << u"The Film"_s;
        QTest::newRow("first dot") << u"Movie.Title.1999.mkv"_s << u"Movie"_s;
        QTest::newRow("hash before dot") << u"Clip #2.mp4"_s << u"Clip"_s;
        QTest::newRow("dot at the start only") << u".mkv"_s << u".mkv"_s;
        // A bracket at the start does not cut, but the first dot, at index 3, still does, so "[x]"
        // remains.
        QTest::newRow("only a mark after the start") << u"[x].mkv"_s << u"[x]"_s;
    }
    void shortNames()
    {
        QFETCH(QString, name);
        // The folders in front are there to show that only the last part of a path counts; their
        // names must not reach the result.
        QTEST(LibraryEntryAporteFiles::shortName(u"Show/Extras/"_s + name), "compact");
    }

    void accessMessages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("message");
        QTest::addColumn<QString>("shown");
        // A known code gives its own translated text and the server's message is ignored, so the
        // Spanish text here must not appear.
        QTest::newRow("tickets, whatever the message")
            << u"library_aporte_not_enough_tickets"_s << QVariant(u"Te faltan 3"_s)
            << u"You do not have enough tickets"_s;
        // The code is trimmed before it is matched, and needs no message beside it.
        QTest::newRow("rank") << u" library_aporte_forbidden_rank "_s << QVariant()
                              << u"You do not have a high enough rank"_s;
        QTest::newRow("other code, the message") << u"x"_s << QVariant(u" Solo socios "_s) << u"Solo socios"_s;
        QTest::newRow("other code, empty message") << u"x"_s << QVariant(u""_s) << QString();
        // The generic text is read from the loaded language. That works here because Qt Test calls
        // _data slots after initTestCase().
        QTest::newRow("a message naming a link is not shown as it stands")
            << QString() << QVariant(u"see https://example.org/x"_s) << S::current()->errorApiGeneric();
        // A message that is not a string is turned into text instead of being dropped.
        QTest::newRow("a number") << QString() << QVariant(42) << u"42"_s;
    }
    void accessMessages()
    {
        QFETCH(QString, code);
        QFETCH(QVariant, message);
        QVariantMap access {{u"message_code"_s, code}};
        // An invalid variant leaves the key out altogether, which is how the rank row has no
        // message at all.
        if (message.isValid())
            access.insert(u"message"_s, message);
        QTEST(LibraryEntryAporteFiles::accessMessage(access), "shown");
    }

    // The buttons of one row by the member's rank, tickets, earlier redeems, prices, redeems in flight and
    // resume points.
    void buttons_data()
    {
        QTest::addColumn<bool>("rankOk");
        QTest::addColumn<bool>("ticketsOk");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("busyMode");
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<QString>("fileName");
        // label | second line | ticket icon | tooltip | allowed | free | enabled, for Play then Download.
        QTest::addColumn<QString>("play");
        // Each text is matched against the seven fields that the line lambda in buttons() joins,
        // so a change of order there means rewriting both columns.
        QTest::addColumn<QString>("download");
        QTest::newRow("priced") << true << true << QVariant() << u"8"_s << QString() << false << u"a.mkv"_s
                                << u"Play|8|1|Play (8 tickets)|1|0|1"_s << u"Download|8|1|Download (8 tickets)|1|0|1"_s;
        QTest::newRow("no price") << true << true << QVariant() << QString() << QString() << false << u"a.mkv"_s
                                  << u"Play||0|Play|1|0|1"_s << u"Download||0|Download|1|0|1"_s;
        // An earlier redeem makes the file free even though tickets are short: the second line
        // says Free, the ticket icon goes and the button counts as allowed.
        QTest::newRow("redeemed before: free") << true << false << QVariant(true) << u"8"_s << QString() << false
                                               << u"a.mkv"_s << u"Play|Free|0|Already played previously|1|1|1"_s
                                               << u"Download|Free|0|Already downloaded previously|1|1|1"_s;
        // Only a real boolean marks an earlier redeem. With the text "true" the price stays, and
        // the missing tickets refuse both buttons. A refused button remains enabled, with the
        // reason as its tooltip.
        QTest::newRow("the text true is no earlier redeem")
            << true << false << QVariant(u"true"_s) << u"8"_s << QString() << false << u"a.mkv"_s
            << u"Play|8|1|You do not have enough tickets|0|0|1"_s
            << u"Download|8|1|You do not have enough tickets|0|0|1"_s;
        // Rank is checked independently of price: the button keeps its Free line and free style,
        // but the tooltip gives the rank refusal and allowed is 0.
        QTest::newRow("rank refused even when free")
            << false << true << QVariant(true) << u"8"_s << QString() << false << u"a.mkv"_s
            << u"Play|Free|0|You do not have a high enough rank|0|1|1"_s
            << u"Download|Free|0|You do not have a high enough rank|0|1|1"_s;
        // A redeem in flight disables only the button of its own mode, ON for Play and DD for
        // Download; the other stays usable.
        QTest::newRow("play redeem in flight")
            << true << true << QVariant() << u"8"_s << u"ON"_s << false << u"a.mkv"_s
            << u"Redeeming...|8|1|Redeeming... (8 tickets)|1|0|0"_s << u"Download|8|1|Download (8 tickets)|1|0|1"_s;
        QTest::newRow("download redeem in flight")
            << true << true << QVariant() << QString() << u"DD"_s << false << u"a.mkv"_s << u"Play||0|Play|1|0|1"_s
            << u"Redeeming...||0|Redeeming...|1|0|0"_s;
        QTest::newRow("unfinished resume point")
            << true << true << QVariant() << QString() << QString() << true << u"a.mkv"_s
            << u"Continue||0|Continue|1|0|1"_s << u"Download||0|Download|1|0|1"_s;
        // A name of spaces counts as none: both buttons keep their look but are disabled.
        QTest::newRow("no file name") << true << true << QVariant() << QString() << QString() << false << u" "_s
                                      << u"Play||0|Play|1|0|0"_s << u"Download||0|Download|1|0|0"_s;
    }
    void buttons()
    {
        QFETCH(bool, rankOk);
        QFETCH(bool, ticketsOk);
        QFETCH(QVariant, before);
        QFETCH(QString, price);
        QFETCH(QString, busyMode);
        QFETCH(bool, inProgress);
        QFETCH(QString, fileName);
        LibraryEntryAporteRow::Context rows = context();
        rows.rankOk = rankOk;
        // One ticket flag and one price feed both modes, so the rows cover cases where Play and
        // Download differ only by earlier redeem text, busy mode or progress.
        rows.downloadAllowed = ticketsOk;
        rows.onlineAllowed = ticketsOk;
        rows.downloadPrice = price;
        rows.onlinePrice = price;
        QVariantMap item = file(fileName, u"-"_s, u"Pilot"_s);
        if (before.isValid()) {
            item.insert(u"already_online"_s, before);
            item.insert(u"already_downloaded"_s, before);
        }
        // The key comes from the same function that names a redeem, so it fits this row only if
        // file name, mode, entry id and source all agree.
        if (!busyMode.isEmpty())
            rows.busyKeys.insert(
                LibraryEntryRedeemRequest::redeemUiKey(fileName, busyMode, 103, u"aporte_vintorium"_s));
        // The key is the entry id, an underscore and the playback reference. a.mkv has no group
        // and no episode number, so its reference is the short name "a", giving "103_a".
        if (inProgress)
            rows.progressKeys.insert(u"103_a"_s);
        const LibraryEntryAporteRow row = LibraryEntryAporteRow::build(rows, item, {item});
        // Flattens an action into one string so that a row can state a whole button in one cell;
        // the booleans come out as 0 or 1.
        const auto line = [](const LibraryEntryFileAction &action) {
            return QStringList {action.label,
                                action.secondLine,
                                QString::number(action.secondLineIsPrice),
                                action.tooltip,
                                QString::number(action.opaque),
                                QString::number(action.freeStyle),
                                QString::number(action.enabled)}
                .join(u'|');
        };
        QTEST(line(row.play), "play");
        QTEST(line(row.download), "download");
        // Ties the refusal text to the look of the button: it is empty exactly when the action is
        // allowed.
        QCOMPARE(row.play.refusal.isEmpty(), row.play.opaque);
        QCOMPARE(row.infoEnabled, !fileName.trimmed().isEmpty());
    }

    // What Play and Download would ask of the redeem, with the row's playlist for online play.
    void redeemRequests()
    {
        LibraryEntryAporteRow::Context rows = context();
        rows.onlinePrice = u"8"_s;
        rows.thumbnailUrl = u"http://127.0.0.1:9/p.jpg"_s;
        // The second episode is listed first on purpose, so that record order and sorted order
        // differ and the playlist index below can tell them apart.
        rows.allItems
            = files({u"Twin Peaks/Season 1/Twin Peaks 1x02.mkv"_s, u"Twin Peaks/Season 1/Twin Peaks 1x01.mkv"_s});
        const QVariantMap item = rows.allItems.first();
        // The label goes on a copy, so the row is built from a labelled item while allItems still
        // holds the plain one.
        QVariantMap labelled = item;
        labelled.insert(u"label"_s, u" Traces to Nowhere "_s);
        const LibraryEntryAporteRow row
            = LibraryEntryAporteRow::build(rows, labelled, LibraryEntryAporteFiles::sortedGroupItems(rows.allItems));
        // The shown name joins the reference and the file name without folders and extension; the
        // label plays no part in it.
        QCOMPARE(row.shownName, u"1x02 · Twin Peaks 1x02"_s);
        QVERIFY(row.showsName);

        const LibraryEntryRedeemRequest &play = row.playRequest;
        QCOMPARE(play.mode, u"ON"_s);
        QCOMPARE(play.episodeRef, std::optional(u"1x02"_s));
        QCOMPARE(play.fileName, u"Twin Peaks/Season 1/Twin Peaks 1x02.mkv"_s);
        // The label is trimmed on its way into the request, while displayLabel carries the entry's
        // title.
        QCOMPARE(play.label, u"Traces to Nowhere"_s);
        QCOMPARE(play.displayLabel, std::optional(u"Twin Peaks"_s));
        QCOMPARE(play.entryId, 103);
        QCOMPARE(play.redeemSource, u"aporte_vintorium"_s);
        QVERIFY(!play.mediaUrlOverride);
        QVERIFY(!play.downloadLaunchUrl);
        QVERIFY(play.episodePlaylist);
        QCOMPARE(play.episodePlaylist->cues.size(), 2);
        // The cues follow sorted order, 1x01 at index 0 and 1x02 at index 1, so playing the
        // record's first file starts at index 1.
        QCOMPARE(play.episodePlaylist->currentIndex, 1);
        QCOMPARE(play.episodePlaylist->priceLabel, std::optional(u"8"_s));
        QCOMPARE(play.episodePlaylist->thumbnailUrl, rows.thumbnailUrl);
        QCOMPARE(play.uiKey(), u"103|ON|aporte_vintorium|Twin Peaks/Season 1/Twin Peaks 1x02.mkv"_s);

        // A download names the same episode but carries no playlist, as nothing plays after it.
        const LibraryEntryRedeemRequest &download = row.downloadRequest;
        QCOMPARE(download.mode, u"DD"_s);
        QCOMPARE(download.episodeRef, play.episodeRef);
        QCOMPARE(download.displayLabel, play.displayLabel);
        QVERIFY(!download.episodePlaylist);

        // A film's single file: no playlist, no name, the short name as its reference.
        rows.contentType = u"pelicula"_s;
        // The reference falls back to the short name, cut at the bracket, so the film can still be
        // identified without an episode number.
        rows.allItems = {file(u"El espíritu de la colmena [1973].mkv"_s)};
        const LibraryEntryAporteRow film = LibraryEntryAporteRow::build(rows, rows.allItems.first(), rows.allItems);
        QVERIFY(!film.showsName);
        QVERIFY(!film.playRequest.episodePlaylist);
        QCOMPARE(film.playRequest.episodeRef, std::optional(u"El espíritu de la colmena"_s));
    }

    // The card's values and its slot on the sheet, from the contribution record the page caches.
    void card_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("shown");
        // "label: value" per detail row.
        QTest::addColumn<QStringList>("detailRows");
        QTest::addColumn<QString>("counts");
        // "name (expanded): shown names" per group.
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("loadError");
        QTest::addColumn<bool>("networkNotice");

        // Counts are accepted as text or number ("4" and 12), the stray 7 among the items is
        // skipped, and rank slugs become display names. Rows keep record order, so 1x02 stands
        // before 1x01, and a lone group starts expanded.
        QTest::newRow("one season group, expanded")
            << QByteArray(R"({"success":true,"entry_aporte":{"aporte":{"calidad":"HD","tamano_mb":"700",
                "rango_necesario":"aficionado","content_redeem_counts":{"download_users":"4","online_users":12}},
                "author":{"display_name":"Movie Goer"},"access":{"rank_ok":true,"user_rank_slug":"leyenda"},
                "media":{"items":[{"file_name":"b.mkv","group_name":"Season 1"},{"file_name":"a.mkv","group_name":"S1"},7]}}})")
            << true << true
            << QStringList {u"Contributor: Movie Goer"_s, u"Quality: HD"_s, u"Size: 700 MB"_s,
                            u"Required rank: Fan (you are Legend)"_s}
            << u"4/12"_s << QStringList {u"Season 01 (1): 1x02 · b, 1x01 · a"_s} << QString() << QString() << false;
        // An unknown required rank and an empty size yield no detail row. The three files fall
        // into three groups, and with more than one group none starts expanded.
        QTest::newRow("two groups collapsed, loose files without a tile")
            << QByteArray(R"({"success":true,"entry_aporte":{"aporte":{"rango_necesario":"nobody","tamano_mb":""},
                "access":{"user_rank_slug":"x"},"media":{"items":[{"file_name":"x.mkv","group_name":"Extras"},
                {"file_name":"Show.S02E01.mkv"},{"file_name":"Film.mkv"}]}}})")
            << true << true << QStringList() << u"0/0"_s
            << QStringList {u"Extras (0): x"_s, u"Season 02 (0): 2x01 · Show"_s, u" (0): Film"_s} << QString()
            << QString() << false;
        // The required rank is trimmed and shown alone, because the member's slug is unknown and
        // the "you are" part is left out.
        QTest::newRow("known rank, unknown member rank")
            << QByteArray(R"({"success":true,"entry_aporte":{"aporte":{"rango_necesario":" Titan "},
                "access":{"user_rank_slug":"nadie","message_code":"library_aporte_forbidden_rank"},"media":{}}})")
            << true << true << QStringList {u"Required rank: Titan"_s} << u"0/0"_s << QStringList()
            << u"You do not have a high enough rank"_s << QString() << false;
        // The items value is text, not a list, so no group results. Both messages are available
        // and the listing's error, trimmed, is the one displayed.
        QTest::newRow("files not listed: the listing's error before the access message")
            << QByteArray(R"({"success":true,"entry_aporte":{"media":{"error":" No hay archivos ","items":"none"},
                "access":{"message_code":"library_aporte_not_enough_tickets"}}})")
            << true << true << QStringList() << u"0/0"_s << QStringList() << u"No hay archivos"_s << QString() << false;
        QTest::newRow("not linked: never")
            << QByteArray(R"({"success":true,"entry_aporte":{"media":{"items":[{"file_name":"a.mkv"}]}}})") << false
            << false << QStringList() << u"0/0"_s << QStringList() << QString() << QString() << false;
        // The card is on the sheet during loading and leaves it once the refusal arrives, without
        // any error text.
        QTest::newRow("forbidden: no card")
            << QByteArray(R"({"success":false,"code":"library_aporte_forbidden","message":"No"})") << true << false
            << QStringList() << u"0/0"_s << QStringList() << QString() << QString() << false;
        // The card stays and shows the generic error text; the server's own message does not reach
        // loadError.
        QTest::newRow("a failure: its text at the bottom")
            << QByteArray(R"({"success":false,"code":"x","message":"Aporte en revisión"})") << true << true
            << QStringList() << u"0/0"_s << QStringList() << QString() << S::current()->errorApiGeneric() << false;
    }
    void card()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, linked);
        EntryPageFixture fixture;
        fixture.signIn(linked);
        const QVariantMap answer = json(reply);
        // A refusal comes with 403; any other failure as a reply without success.
        const int status = answer.value(u"code"_s).toString() == u"library_aporte_forbidden" ? 403 : 200;
        // The reply and status are captured by value because the handler runs later, when the page
        // sends its request.
        fixture.aporte = [reply, status](const RecordedRequest &) { return ScriptedResponse::json(status, reply); };
        const QVariant entry = QVariant::fromValue(EntryPageFixture::card(103, u"serie"_s));
        OpenedCard opened(fixture, entry);
        LibraryEntrySheetModel &sheet = opened.sheet;
        LibraryEntryAporteCardModel &card = opened.card;
        // These checks must come before settled(), which lets the scripted reply in and ends the
        // loading state. An unlinked account is left out because its card is not shown.
        if (linked) {
            // While the first load runs: the tags with counts 0 and the bar, nothing else.
            QVERIFY(card.loading());
            QVERIFY(sheet.aporteCardShown());
            QCOMPARE(card.downloadCount() + u'/' + card.onlineCount(), u"0/0"_s);
            QVERIFY(card.groups().isEmpty());
            QVERIFY(!card.hasData());
        }
        QVERIFY(fixture.settled());
        QTEST(sheet.aporteCardShown(), "shown");
        QStringList rows;
        for (const QVariant &row : card.detailRows())
            rows.append(row.toMap().value(u"label"_s).toString() + u": "_s + row.toMap().value(u"value"_s).toString());
        QTEST(rows, "detailRows");
        QTEST(QString(card.downloadCount() + u'/' + card.onlineCount()), "counts");
        QStringList groups;
        for (const QVariant &value : card.groups()) {
            const QVariantMap group = value.toMap();
            QStringList names;
            for (const QVariant &row : group.value(u"rows"_s).toList())
                names.append(row.toMap().value(u"shownName"_s).toString());
            groups.append(group.value(u"name"_s).toString() + u" ("_s
                          + QString::number(group.value(u"initiallyExpanded"_s).toBool()) + u"): "_s
                          + names.join(u", "_s));
            // The tile key combines entry id and group name, so the same group name in two entries
            // gives two different keys.
            QCOMPARE(group.value(u"tileKey"_s).toString(), u"aporte_group_103_"_s + group.value(u"name"_s).toString());
        }
        QTEST(groups, "groups");
        // One column serves both texts, since the next check makes sure that the two are not
        // filled at the same time.
        QTEST(card.mediaError().isEmpty() ? card.accessMessage() : card.mediaError(), "message");
        QVERIFY(card.mediaError().isEmpty() || card.accessMessage().isEmpty());
        QTEST(card.loadError(), "loadError");
        QTEST(sheet.networkNotice(), "networkNotice");
    }

    // The member's unfinished resume point of an episode turns its Play into Continue; a finished one does not.
    void resumePointsTurnPlayIntoContinue()
    {
        EntryPageFixture fixture;
        // Episode 1x02 stands at 60000 of 2880000 ms, about 2%, and counts as unfinished. Episode
        // 1x01 stands at 2870000, ten seconds from the end, and counts as finished.
        fixture.site.route("GET", SiteDouble::apiPath(u"/mediaplayer/progress"),
                           ScriptedResponse::json(200, R"({"success":true,"data":[
            {"post_id":103,"episode_ref":"1x02","pos_ms":60000,"dur_ms":2880000},
            {"post_id":103,"episode_ref":"1x01","pos_ms":2870000,"dur_ms":2880000}]})"));
        // The file names carry no season and episode code, so position in "Season 1" makes e1.mkv
        // 1x01 and e2.mkv 1x02; those references are what link the files to the resume points.
        fixture.aporte = [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"entry_aporte":{"access":{"rank_ok":true,
                "tickets_ok_online":true},"media":{"items":[{"file_name":"e1.mkv","group_name":"Season 1"},
                {"file_name":"e2.mkv","group_name":"Season 1"}]}}})");
        };
        const QVariant entry = QVariant::fromValue(EntryPageFixture::card(103, u"serie"_s));
        OpenedCard opened(fixture, entry);
        LibraryEntryAporteCardModel &card = opened.card;
        QVERIFY(fixture.settled());
        // value() returns a default-built row when the index is missing, so the polling below
        // reads an empty label instead of going out of range.
        const auto playLabel = [&card](int row) { return card.rows().value(0).value(row).play.label; };
        // Polls because the label may change only after the resume points have been applied. They
        // come in a single reply, so once this row reads Continue the finished one can be compared
        // directly.
        QTRY_COMPARE(playLabel(1), u"Continue"_s);
        QCOMPARE(playLabel(0), u"Play"_s);
        // One request serves both episodes; the rows do not ask for their resume points one by
        // one.
        QCOMPARE(fixture.count(u"/mediaplayer/progress"_s), 1);
    }

    // A connection failure is the sheet's network notice, never the card's own text.
    void networkFailureIsTheSheetsNotice()
    {
        EntryPageFixture fixture;
        fixture.aporte = [](const RecordedRequest &) { return ScriptedResponse::reset(); };
        // Has to be set before the page opens, as the warning comes during the load. Qt Test also
        // fails the test if the announced message never arrives. The 101 in the pattern is the
        // entry id used below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"library/101/aporte failed without an answer"_s));
        const QVariant entry = QVariant::fromValue(EntryPageFixture::card(101));
        OpenedCard opened(fixture, entry);
        LibraryEntrySheetModel &sheet = opened.sheet;
        LibraryEntryAporteCardModel &card = opened.card;
        QVERIFY(fixture.settled());
        // The cache does hold an error text for the entry, so the empty loadError below means the
        // card leaves it to the sheet, not that the failure went unnoticed.
        QVERIFY(!fixture.controller->cache()->aporteError(101).isEmpty());
        QVERIFY(sheet.networkNotice());
        QVERIFY(sheet.aporteCardShown());
        QCOMPARE(card.loadError(), QString());
        QVERIFY(card.groups().isEmpty());
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// where the generated code must be able to see it.
REELMONDE_TEST_CASE(TestEntryAporteRules)
#include "test_entry_aporte_rules.moc"
