/*
 * Checks how the card of a member's own files turns server hits into names, groups, buttons and
 * redeem requests. Most tests feed hand-made hits to static helpers or to a bare model, often
 * through data tables whose columns the test bodies fetch by name. The last test puts the model on
 * a live controller from the page fixture, so that a press travels from the model to the redeemer
 * and on to the scripted site. The server registry outlives a single test, so it is emptied after
 * each one.
 */
#include "page/entry/entry_page_fixture.h"
#include "support/test_case.h"

#include "api/media/reelmonde_server_registry.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "page/entry/files/library_entry_file_action.h"
#include "page/entry/files/library_entry_file_names.h"
#include "page/entry/files/library_entry_own_files_grouping.h"
#include "page/entry/files/library_entry_own_files_model.h"
#include "page/entry/library_entry_sheet_model.h"
#include "support/fail_on_warnings.h"
#include "widget/kit/ui_kit.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Without a name the row still gets an id, "srv". The default base URL gives a row an address even
// when lan and domain are empty; a test that needs a server without one must pass an empty base.
ReelmondeMediaServerRow server(const QString &name, const QString &lan, const QString &domain = {},
                               const QString &base = u"http://nas-base.example:8080"_s)
{
    ReelmondeMediaServerRow row;
    row.serverId = name.isEmpty() ? u"srv"_s : name;
    row.displayName = name;
    row.lanUrl = lan;
    row.domainUrl = domain;
    row.baseUrl = base;
    return row;
}

// EntryServerMediaHit is filled by position: play URL, label, download URL, path, group. The
// download URL stays empty here, so tests that need one build the struct themselves.
EntryServerMediaHit hit(const QString &playUrl, const QString &label = {}, const QString &path = {},
                        const QString &group = {})
{
    return EntryServerMediaHit {playUrl, label, {}, path, group};
}

// The path is percent-encoded with its slashes, /a.mkv becoming %2Fa.mkv, so it arrives as one
// query value and not as part of the URL's own path.
QString streamUrl(const QString &host, const QString &path)
{
    return u"http://"_s + host + u"/api/v1/stream?path="_s + QString::fromLatin1(QUrl::toPercentEncoding(path))
        + u"&token=tok123"_s;
}

// A server as the card reads it: "label: file, file" or "label: [folder*] file | [folder] file" (* open).
QString rendered(const QVariantMap &server)
{
    QStringList parts;
    // A server holds either folders with rows of their own or rows directly, and the flag says
    // which to read. An open folder S1 with two files reads "Alpha: [S1*] a.mkv, b.mkv", a flat
    // server "Alpha: a.mkv, b.mkv".
    if (server.value(u"folderCards"_s).toBool()) {
        for (const QVariant &value : server.value(u"folders"_s).toList()) {
            const QVariantMap folder = value.toMap();
            QStringList names;
            for (const QVariant &row : folder.value(u"rows"_s).toList())
                names.append(row.toMap().value(u"displayName"_s).toString());
            parts.append(u'[' + folder.value(u"title"_s).toString()
                         + (folder.value(u"initiallyExpanded"_s).toBool() ? u"*] "_s : u"] "_s) + names.join(u", "_s));
        }
        return server.value(u"label"_s).toString() + u": "_s + parts.join(u" | "_s);
    }
    for (const QVariant &row : server.value(u"rows"_s).toList())
        parts.append(row.toMap().value(u"displayName"_s).toString());
    return server.value(u"label"_s).toString() + u": "_s + parts.join(u", "_s);
}

QStringList renderedServers(const LibraryEntryOwnFilesModel &model)
{
    QStringList lines;
    for (const QVariant &server : model.servers())
        lines.append(rendered(server.toMap()));
    return lines;
}

// Makes the same choice between folders and rows as rendered(). On an empty list value(0) gives an
// invalid QVariant and so an empty map, which means that a missing row reads as empty values.
QVariantMap firstRow(const LibraryEntryOwnFilesModel &model)
{
    const QVariantMap server = model.servers().value(0).toMap();
    if (server.value(u"folderCards"_s).toBool())
        return server.value(u"folders"_s).toList().value(0).toMap().value(u"rows"_s).toList().value(0).toMap();
    return server.value(u"rows"_s).toList().value(0).toMap();
}

} // namespace

class TestEntryOwnFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    void init() { failOnUnexpectedWarnings(); }
    // Qt Test calls this after each test and each data row, also after a failed one, so servers
    // set by one case cannot show up in the next.
    void cleanup() { ReelmondeServerRegistry::clear(); }

    void fileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("folder");

        const QString season = u"/media/Twin Peaks/Season 2/Twin.Peaks.S02E05.mkv"_s;
        // The last part of the path parameter is the file name, and the short name ends at its
        // first dot. S02E05 becomes 2x05: the season loses its leading zero, the episode keeps two
        // digits.
        QTest::newRow("a web URL names its path parameter")
            << streamUrl(u"192.168.1.20:8080"_s, season) << u"Twin.Peaks.S02E05.mkv"_s << u"Twin"_s << u"2x05"_s
            << u"Season 2"_s;
        // The short name stops at the bracket and drops the space before it. With no episode mark
        // in the name, the reference falls back to that short name.
        QTest::newRow("a film gets its short name as reference")
            << u"/films/The Film [1080p].mkv"_s << u"The Film [1080p].mkv"_s << u"The Film"_s << u"The Film"_s
            << u"films"_s;
        QTest::newRow("only the first dot counts")
            << u"/films/Movie.Title.1999.mkv"_s << u"Movie.Title.1999.mkv"_s << u"Movie"_s << u"Movie"_s << u"films"_s;
        // The dot at position 0 does not start a cut, and the later one before mkv does not
        // either: the name stays whole.
        QTest::newRow("a leading dot is no cut")
            << u"/x/.hidden.mkv"_s << u".hidden.mkv"_s << u".hidden.mkv"_s << u".hidden.mkv"_s << u"x"_s;
        QTest::newRow("a leading hash is no cut, a later bracket is")
            << u"#1 Fan [x].mkv"_s << u"#1 Fan [x].mkv"_s << u"#1 Fan"_s << u"#1 Fan"_s << QString();
        // The episode number is padded only in the reference, 1x3 giving 1x03; the short name
        // keeps 1x3 as written.
        QTest::newRow("NxMM reference, backslashes as slashes")
            << u"D:\\Series\\Show\\show 1x3.avi"_s << u"show 1x3.avi"_s << u"show 1x3"_s << u"1x03"_s << u"Show"_s;
        // Without a file name the short name and the reference are empty too. The group is
        // expected to be media, the part above folder, and not folder itself.
        QTest::newRow("a path ending in a slash names no file")
            << u"/media/folder/"_s << QString() << QString() << QString() << u"media"_s;
        QTest::newRow("empty") << QString() << QString() << QString() << QString() << QString();
    }
    void fileNames()
    {
        QFETCH(QString, text);
        // The short name is made from the display name and not from the raw text. The reference
        // takes the text through metadataPathForMediaInfo first, so that URLs and plain paths go
        // through the same calls.
        const QString displayName = LibraryEntryFileNames::displayNameForMediaPath(text);
        QTEST(displayName, "displayName");
        QTEST(LibraryEntryFileNames::compactFileNameForUi(displayName), "shortName");
        QTEST(LibraryEntryFileNames::playbackRefForLocalPath(LibraryEntryFileNames::metadataPathForMediaInfo(text)),
              "reference");
        QTEST(LibraryEntryFileNames::localGroupNameForPath(text), "folder");
    }

    // The rows go down the order of preference: the hit's own label, then a registered server with
    // the URL's host, then the bare host, then a fixed word.
    void serverLabels_data()
    {
        QTest::addColumn<EntryServerMediaHit>("hit");
        QTest::addColumn<QString>("label");

        QTest::newRow("own label, trimmed")
            << hit(streamUrl(u"10.0.0.9"_s, u"/a.mkv"_s), u"  Office  "_s) << u"Office"_s;
        QTest::newRow("no label, LAN host of a server")
            << hit(streamUrl(u"192.168.1.20:8080"_s, u"/a.mkv"_s)) << u"Home NAS"_s;
        QTest::newRow("no label, domain host of the second server")
            << hit(streamUrl(u"films.example.org"_s, u"/a.mkv"_s)) << u"Cabin"_s;
        QTest::newRow("no label, base URL of a server")
            << hit(streamUrl(u"nas-base.example:8080"_s, u"/a.mkv"_s)) << u"Home NAS"_s;
        QTest::newRow("no server matches: the URL's host")
            << hit(streamUrl(u"10.0.0.9"_s, u"/a.mkv"_s)) << u"10.0.0.9"_s;
        // A relative address has no host to look up or to show. The fallback is "Servidor" even
        // with the English texts loaded.
        QTest::newRow("no host at all") << hit(u"relative/a.mkv"_s) << u"Servidor"_s;
    }
    void serverLabels()
    {
        QFETCH(EntryServerMediaHit, hit);
        // Cabin gets a base URL of its own. With the helper's default both servers would share
        // one, and the base URL row could not tell them apart.
        const QList<ReelmondeMediaServerRow> servers {
            server(u"Home NAS"_s, u"http://192.168.1.20:8080/"_s),
            server(u"Cabin"_s, u"http://10.1.1.1"_s, u"films.example.org"_s, u"http://cabin.example"_s)};
        QTEST(LibraryEntryOwnFilesGrouping::resolveServerGroupLabel(hit, servers), "label");
    }

    // The card by server and folder: servers in case-blind order, folder cards only for series with a named
    // folder, in case-blind order, open only when they are the server's only folder.
    void cardGroups_data()
    {
        QTest::addColumn<EntryServerMediaHits>("hits");
        QTest::addColumn<bool>("folderCards");
        QTest::addColumn<QStringList>("servers");

        const QString beta = u"192.168.1.30"_s;
        const QString alpha = u"192.168.1.20:8080"_s;
        // b2 stays ahead of b1: without folder cards the files are not sorted by name. The hits of
        // one server are gathered even when another server's hit stands between them.
        QTest::newRow("beta and Alpha: Alpha first, each in the hits' order")
            << EntryServerMediaHits {hit(streamUrl(beta, u"/b2.mkv"_s), u"beta"_s),
                                     hit(streamUrl(alpha, u"/a.mkv"_s), u"Alpha"_s),
                                     hit(streamUrl(beta, u"/b1.mkv"_s), u"beta"_s)}
            << false << QStringList {u"Alpha: a.mkv"_s, u"beta: b2.mkv, b1.mkv"_s};
        QTest::newRow("series at the root is flat")
            << EntryServerMediaHits {hit(streamUrl(alpha, u"e2.mkv"_s), u"Alpha"_s, u"e2.mkv"_s),
                                     hit(streamUrl(alpha, u"e1.mkv"_s), u"Alpha"_s, u"e1.mkv"_s)}
            << true << QStringList {u"Alpha: e2.mkv, e1.mkv"_s};
        // The lower-case s matters: a comparison by character code would put "Season 2" before
        // "season 1". Inside a card the files are sorted, so E1 comes before e2 although its hit
        // came last.
        QTest::newRow("two seasons: two closed cards, season 1 first, files by name")
            << EntryServerMediaHits {hit(streamUrl(alpha, u"/tv/Season 2/E1.mkv"_s), u"Alpha"_s,
                                         u"/tv/Season 2/E1.mkv"_s),
                                     hit(streamUrl(alpha, u"/tv/season 1/e2.mkv"_s), u"Alpha"_s,
                                         u"/tv/season 1/e2.mkv"_s),
                                     hit(streamUrl(alpha, u"/tv/season 1/E1.mkv"_s), u"Alpha"_s,
                                         u"/tv/season 1/E1.mkv"_s)}
            << true << QStringList {u"Alpha: [season 1] E1.mkv, e2.mkv | [Season 2] E1.mkv"_s};
        QTest::newRow("one folder: one open card")
            << EntryServerMediaHits {hit(streamUrl(alpha, u"/tv/S1/b.mkv"_s), u"Alpha"_s, u"/tv/S1/b.mkv"_s),
                                     hit(streamUrl(alpha, u"/tv/S1/a.mkv"_s), u"Alpha"_s, u"/tv/S1/a.mkv"_s)}
            << true << QStringList {u"Alpha: [S1*] a.mkv, b.mkv"_s};
        // The group name is trimmed and replaces the folder S1. The file without a folder gets the
        // title "My content" and its card comes first, although by that title it would follow
        // "Extras".
        QTest::newRow("the server's group name wins over the folder; a blank one reads My content")
            << EntryServerMediaHits {hit(streamUrl(alpha, u"/tv/S1/a.mkv"_s), u"Alpha"_s, u"/tv/S1/a.mkv"_s,
                                         u" Extras "_s),
                                     hit(streamUrl(alpha, u"b.mkv"_s), u"Alpha"_s, u"b.mkv"_s)}
            << true << QStringList {u"Alpha: [My content] b.mkv | [Extras] a.mkv"_s};
        QTest::newRow("a film is never in folders")
            << EntryServerMediaHits {hit(streamUrl(alpha, u"/tv/S1/b.mkv"_s), u"Alpha"_s, u"/tv/S1/b.mkv"_s)} << false
            << QStringList {u"Alpha: b.mkv"_s};
    }
    void cardGroups()
    {
        QFETCH(EntryServerMediaHits, hits);
        QFETCH(bool, folderCards);
        LibraryEntryOwnFilesModel model;
        model.setFolderCards(folderCards);
        model.setSearchState(false, hits);
        QTEST(renderedServers(model), "servers");
        QCOMPARE(model.hitCount(), hits.size());
        QCOMPARE(model.servers().value(0).toMap().value(u"first"_s).toBool(), true);
    }

    // What the body shows: the searching row while a search runs or none ended, the no-results text after
    // an empty one, the rows (under the searching row while a new search runs).
    void bodyStates_data()
    {
        QTest::addColumn<bool>("running");
        // The optional keeps two cases apart: no value means that no search has ended yet, an
        // empty list that one ended and found nothing. Only the second shows the no-results text.
        QTest::addColumn<std::optional<EntryServerMediaHits>>("hits");
        QTest::addColumn<bool>("searchingRow");
        QTest::addColumn<bool>("noResults");
        QTest::addColumn<int>("count");

        const EntryServerMediaHits one {hit(streamUrl(u"h"_s, u"/a.mkv"_s), u"A"_s)};
        QTest::newRow("nothing stored yet") << false << std::optional<EntryServerMediaHits>() << true << false << 0;
        QTest::newRow("running, nothing stored") << true << std::optional<EntryServerMediaHits>() << true << false << 0;
        QTest::newRow("searched, nothing found")
            << false << std::optional<EntryServerMediaHits>(EntryServerMediaHits()) << false << true << 0;
        QTest::newRow("found") << false << std::optional<EntryServerMediaHits>(one) << false << false << 1;
        QTest::newRow("found, searching again")
            << true << std::optional<EntryServerMediaHits>(one) << true << false << 1;
    }
    void bodyStates()
    {
        QFETCH(bool, running);
        QFETCH(std::optional<EntryServerMediaHits>, hits);
        LibraryEntryOwnFilesModel model;
        model.setSearchState(running, hits);
        // searching() repeats the running flag, while the searching row also shows when nothing
        // has been stored yet. In the first data row the two differ: false and true.
        QCOMPARE(model.searching(), running);
        QTEST(model.searchingRowShown(), "searchingRow");
        QTEST(model.noResults(), "noResults");
        QTEST(model.hitCount(), "count");
    }

    void actions_data()
    {
        QTest::addColumn<LibraryEntryFileAction::Inputs>("inputs");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<bool>("freeStyle");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("refusal");

        const QString tickets = u"You do not have enough tickets"_s;
        const LibraryEntryFileAction::Inputs play {.word = u"Play"_s,
                                                   .resumeWord = u"Continue"_s,
                                                   .allowed = true,
                                                   .beforeTooltip = u"Already played previously"_s};
        // Returns a changed copy, so each row states only the fields in which it differs and no
        // change leaks into the next row. The parameter is auto because each lambda passed in has
        // a type of its own.
        auto with = [&play](auto change) {
            LibraryEntryFileAction::Inputs inputs = play;
            change(inputs);
            return inputs;
        };
        QTest::newRow("free to play") << play << u"Play"_s << QString() << u"Play"_s << true << false << true
                                      << QString();
        QTest::newRow("priced") << with([](auto &i) { i.price = u" 3 "_s; }) << u"Play"_s << u"3"_s
                                << u"Play (3 tickets)"_s << true << false << true << QString();
        // An earlier play outranks both the price and the missing permission. The 3 gives way to
        // "Free", the tooltip comes from beforeTooltip and no refusal is set.
        QTest::newRow("played before: free, whatever the tickets")
            << with([](auto &i) { i.price = u"3"_s, i.before = true, i.allowed = false; }) << u"Play"_s << u"Free"_s
            << u"Already played previously"_s << true << true << true << QString();
        // The button stays enabled because the press itself delivers the refusal text; a disabled
        // one could not explain why nothing happens. Only opaque turns false.
        QTest::newRow("refused: faint but pressable, the refusal as tooltip")
            << with([](auto &i) { i.price = u"3"_s, i.allowed = false; }) << u"Play"_s << u"3"_s << tickets << false
            << false << true << tickets;
        QTest::newRow("unfinished resume point") << with([](auto &i) { i.inProgress = true; }) << u"Continue"_s
                                                 << QString() << u"Continue"_s << true << false << true << QString();
        // busy outranks inProgress, so the label is not "Continue". The button is disabled but
        // stays opaque: faintness goes with a refusal, not with waiting.
        QTest::newRow("redeeming") << with([](auto &i) { i.busy = true, i.inProgress = true; }) << u"Redeeming..."_s
                                   << QString() << u"Redeeming..."_s << true << false << false << QString();
        QTest::newRow("a download without a file name")
            << LibraryEntryFileAction::Inputs {.word = u"Download"_s, .allowed = true, .blocked = true} << u"Download"_s
            << QString() << u"Download"_s << true << false << false << QString();
    }
    void actions()
    {
        QFETCH(LibraryEntryFileAction::Inputs, inputs);
        const LibraryEntryFileAction action = LibraryEntryFileAction::from(inputs);
        QTEST(action.label, "label");
        QTEST(action.secondLine, "secondLine");
        // Worked out from the inputs instead of a column: the second line is a price only when
        // there is one and the file was not used before. "Free" is a second line too, but not a
        // price.
        QCOMPARE(action.secondLineIsPrice, !inputs.before && !inputs.price.trimmed().isEmpty());
        QTEST(action.tooltip, "tooltip");
        QTEST(action.opaque, "opaque");
        QTEST(action.freeStyle, "freeStyle");
        QTEST(action.enabled, "enabled");
        QTEST(action.refusal, "refusal");
    }

    // A Vintorium member's record: prices, exact-true flags and the identities of the redeemed files; anyone
    // else may do everything.
    void accessFromRecord()
    {
        // The values come in uneven shapes: a price as a number and as padded text, a flag as true
        // and as the text "true", a list with entries that are no URLs, and text where a list
        // belongs.
        const QVariantMap record {
            {u"aporte"_s, QVariantMap {{u"tickets_descarga"_s, 4}, {u"tickets_online"_s, u" 2 "_s}}},
            {u"access"_s,
             QVariantMap {{u"tickets_ok_download"_s, true},
                          {u"tickets_ok_online"_s, u"true"_s},
                          {u"user_folder_download_media_urls"_s,
                           QVariantList {streamUrl(u"other-host:1"_s, u"/Films/A.mkv"_s), u""_s, QVariantMap()}},
                          {u"user_folder_online_media_urls"_s, u"not a list"_s}}}};
        const LibraryEntryOwnFilesModel::Access member = LibraryEntryOwnFilesModel::accessFrom(record, true);
        QCOMPARE(member.downloadPrice, u"4"_s);
        QCOMPARE(member.onlinePrice, u"2"_s);
        QVERIFY(member.downloadAllowed);
        QVERIFY(!member.onlineAllowed);
        // The key is the lower-cased path without host or token, so a file redeemed through one
        // server address is recognised under another. The empty text and the map in the list leave
        // no key.
        QCOMPARE(member.downloadedKeys, QSet<QString> {u"/films/a.mkv"_s});
        QVERIFY(member.playedKeys.isEmpty());

        const LibraryEntryOwnFilesModel::Access other = LibraryEntryOwnFilesModel::accessFrom({}, false);
        QVERIFY(other.downloadAllowed && other.onlineAllowed);
        QVERIFY(other.downloadPrice.isEmpty() && other.onlinePrice.isEmpty());
        // A member without a record may do nothing: missing flags count as a refusal, so the model
        // does not hand out files before the record is there.
        const LibraryEntryOwnFilesModel::Access noRecord = LibraryEntryOwnFilesModel::accessFrom({}, true);
        QVERIFY(!noRecord.downloadAllowed && !noRecord.onlineAllowed);
    }

    // What Play and Download hand to the redeem: names and reference from the play URL, the display title,
    // the source and the play URL as media; Download opens the hit's download URL, else the stream form of
    // the play URL with "download=1".
    void requests_data()
    {
        QTest::addColumn<QString>("playUrl");
        QTest::addColumn<QString>("downloadUrl");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("episodeRef");
        QTest::addColumn<QString>("downloadLaunchUrl");

        const QString episode = u"/tv/Twin Peaks/Season 1/Twin Peaks S01E05 [720p].mkv"_s;
        const QString hls = u"http://192.168.1.20:8080/api/v1/hls/index.m3u8?path=%2Ffilms%2FThe%20Film.mkv&token=t1"_s;
        QTest::newRow("an episode with the server's download URL")
            << streamUrl(u"192.168.1.20:8080"_s, episode) << u" http://192.168.1.20:8080/dl/5 "_s
            << u"Twin Peaks S01E05 [720p].mkv"_s << u"Twin Peaks S01E05"_s << u"1x05"_s
            << u"http://192.168.1.20:8080/dl/5"_s;
        // The HLS address turns into the stream address on the same host, with the path and token
        // kept and download=1 added. The path is encoded again on the way, which is why %20 comes
        // back as a plus.
        QTest::newRow("a film without download URL: the stream form with download=1")
            << hls << QString() << u"The Film.mkv"_s << u"The Film"_s << u"The Film"_s
            << u"http://192.168.1.20:8080/api/v1/stream?path=%2Ffilms%2FThe+Film.mkv&token=t1&download=1"_s;
    }
    void requests()
    {
        QFETCH(QString, playUrl);
        QFETCH(QString, downloadUrl);
        LibraryEntryOwnFilesModel model;
        model.setEntry(QVariant::fromValue(EntryPageFixture::card(812)));
        model.setDisplayTitle(u"Twin Peaks"_s);
        model.setSearchState(false,
                             EntryServerMediaHits {EntryServerMediaHit {playUrl, u"Home"_s, downloadUrl, {}, {}}});

        const std::optional<LibraryEntryRedeemRequest> play = model.playRequest(playUrl);
        QVERIFY(play);
        QTEST(play->fileName, "fileName");
        QTEST(play->label, "label");
        QTEST(play->episodeRef.value_or(u"none"_s), "episodeRef");
        QCOMPARE(play->mode, u"ON"_s);
        QCOMPARE(play->displayLabel, std::optional<QString>(u"Twin Peaks"_s));
        QCOMPARE(play->entryId, 812);
        QCOMPARE(play->redeemSource, u"user_folder"_s);
        QCOMPARE(play->mediaUrlOverride, std::optional<QString>(playUrl));
        QVERIFY(!play->downloadLaunchUrl);

        // Both requests describe the same file, so name and reference must agree. They differ in
        // the mode, ON or DD, and only the download carries an address to open.
        const std::optional<LibraryEntryRedeemRequest> download = model.downloadRequest(playUrl, downloadUrl);
        QVERIFY(download);
        QCOMPARE(download->mode, u"DD"_s);
        QCOMPARE(download->fileName, play->fileName);
        QCOMPARE(download->episodeRef, play->episodeRef);
        QTEST(download->downloadLaunchUrl.value_or(QString()), "downloadLaunchUrl");
        // The row's busy marks follow exactly these keys.
        model.setBusyKeys({download->uiKey()});
        QCOMPARE(model.downloadActionFor(playUrl).value(u"busy"_s).toBool(), true);
        // Play and Download of one file have different keys, so redeeming one does not mark the
        // other as busy.
        QCOMPARE(model.playActionFor(playUrl).value(u"busy"_s).toBool(), false);
    }

    // Play of an episode hands the player the entry's content type and the playlist of its season on its
    // server, each file with its media URL; a film, or a lone file, gets none.
    void playOfAnEpisodeCarriesItsSeason_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("played");
        QTest::addColumn<int>("cues");
        QTest::addColumn<int>("current");
        // played is an index into the hits made in the test. Index 1 is the second file; the
        // playlist takes the 3 files of its server and leaves out the fourth hit, so the index in
        // the playlist is 1 as well.
        QTest::newRow("second episode of three") << u"serie"_s << 1 << 3 << 1;
        QTest::newRow("the other server's lone file") << u"serie"_s << 3 << 0 << -1;
        QTest::newRow("a film") << u"pelicula"_s << 1 << 0 << -1;
    }
    void playOfAnEpisodeCarriesItsSeason()
    {
        QFETCH(QString, contentType);
        QFETCH(int, played);
        QFETCH(int, cues);
        QFETCH(int, current);
        const QString season = u"/tv/Twin Peaks/Season 1/Twin Peaks S01E0%1.mkv"_s;
        // The hits share the folder and the group "Season 1", so it is the server that keeps the
        // last one out of the others' playlist.
        const EntryServerMediaHits hits {
            hit(streamUrl(u"192.168.1.20:8080"_s, season.arg(1)), u"Home"_s, season.arg(1), u"Season 1"_s),
            hit(streamUrl(u"192.168.1.20:8080"_s, season.arg(2)), u"Home"_s, season.arg(2), u"Season 1"_s),
            hit(streamUrl(u"192.168.1.20:8080"_s, season.arg(3)), u"Home"_s, season.arg(3), u"Season 1"_s),
            hit(streamUrl(u"10.0.0.9:8080"_s, season.arg(4)), u"Friend"_s, season.arg(4), u"Season 1"_s)};
        LibraryEntryOwnFilesModel model;
        model.setEntry(QVariant::fromValue(EntryPageFixture::card(812, contentType)));
        model.setDisplayTitle(u"Twin Peaks"_s);
        model.setSearchState(false, hits);

        const std::optional<LibraryEntryRedeemRequest> play = model.playRequest(hits.at(played).playUrl);
        QVERIFY(play);
        QCOMPARE(play->contentType, std::optional<QString>(contentType));
        if (cues == 0) {
            QVERIFY(!play->episodePlaylist);
            return;
        }
        QVERIFY(play->episodePlaylist);
        const SeriesEpisodePlaylist &playlist = *play->episodePlaylist;
        QCOMPARE(playlist.cues.size(), cues);
        QCOMPARE(playlist.currentIndex, current);
        QCOMPARE(playlist.contentType, std::optional<QString>(contentType));
        QCOMPARE(playlist.displayLabel, std::optional<QString>(u"Twin Peaks"_s));
        QCOMPARE(playlist.cues.at(current).mediaUrl, std::optional<QString>(hits.at(played).playUrl));
        // Reads the cue after the played one, which exists because the row plays the second of
        // three. A new row that plays the last file would run past the end here.
        QCOMPARE(playlist.cues.at(current + 1).fileName, u"Twin Peaks S01E03.mkv"_s);
        QCOMPARE(playlist.cues.at(current + 1).episodeRef, std::optional<QString>(u"1x03"_s));
        QCOMPARE(playlist.currentTitleLine(u"Twin Peaks"_s), u"1x02 · Twin Peaks S01E02"_s);
    }

    // The sheet holds the card while the registry lists an enabled server (an id and an address), for an
    // entry with an id.
    void cardShownWithAnEnabledServer()
    {
        LibraryEntrySheetModel sheet;
        sheet.setEntry(QVariant::fromValue(EntryPageFixture::card(812)));
        QVERIFY(!sheet.ownFilesShown());
        // The addresses are all empty, the base URL included, so the row has an id but does not
        // count as enabled.
        ReelmondeMediaServerRow noAddress = server(u"Home"_s, {}, {}, {});
        ReelmondeServerRegistry::setServers({noAddress});
        QVERIFY(!sheet.ownFilesShown());
        // One enabled server is enough, even next to one without an address. The sheet is not set
        // up again: the same object gives the new answer once the registry has changed.
        ReelmondeServerRegistry::setServers({noAddress, server(u"Cabin"_s, u"http://127.0.0.1:9"_s)});
        QVERIFY(sheet.ownFilesShown());
        sheet.setEntry(QVariant::fromValue(EntryPageFixture::card(0)));
        QVERIFY(!sheet.ownFilesShown());
    }

    // A hit whose path ends in "/" names no file: its Download is disabled and hands nothing over.
    void downloadWithoutFileName()
    {
        const QString folderUrl = streamUrl(u"127.0.0.1:9"_s, u"/media/folder/"_s);
        LibraryEntryOwnFilesModel model;
        model.setSearchState(false, EntryServerMediaHits {hit(folderUrl, u"Home"_s)});
        QCOMPARE(firstRow(model).value(u"displayName"_s).toString(), QString());
        QCOMPARE(model.downloadActionFor(folderUrl).value(u"enabled"_s).toBool(), false);
        // Play goes by the URL, so the missing file name stops Download alone.
        QCOMPARE(model.playActionFor(folderUrl).value(u"enabled"_s).toBool(), true);
        QVERIFY(!model.downloadRequest(folderUrl, {}));
    }

    // On the page: a refused press says why and sends nothing; an allowed one redeems with the site. The
    // row marks follow the record's redeemed files and the unfinished resume points.
    void pressesOnThePage()
    {
        EntryPageFixture page;
        const QString played = streamUrl(u"192.168.1.20:8080"_s, u"/films/Played.mkv"_s);
        const QString fresh = streamUrl(u"192.168.1.20:8080"_s, u"/films/Fresh.mkv"_s);
        // Has to be in place before open(), which starts the controller. The record refuses online
        // play and allows downloads. It lists Played.mkv under another host and with a capital in
        // the folder name, so the match must go by the lower-cased path.
        page.aporte = [played](const RecordedRequest &) {
            QJsonObject access {{u"tickets_ok_online"_s, false},
                                {u"tickets_ok_download"_s, true},
                                {u"user_folder_online_media_urls"_s,
                                 QJsonArray {u"http://other:1/api/v1/stream?path=%2FFilms%2FPlayed.mkv"_s}}};
            QJsonObject aporte {{u"tickets_online"_s, u"2"_s}, {u"tickets_descarga"_s, u"5"_s}};
            return ScriptedResponse::json(
                200,
                QJsonObject {{u"success"_s, true},
                             {u"entry_aporte"_s, QJsonObject {{u"aporte"_s, aporte}, {u"access"_s, access}}}});
        };
        // The site turns the redeem down. That is enough here: the test looks at what is sent and
        // at the busy keys, which must be released after a failure as well.
        page.site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/aporte/redeem"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":false,"code":"x","message":"No."})");
        });
        LibraryEntryNavigatorController *controller = page.open(
            [](LibraryEntryNavigatorController &c) { c.setEntry(QVariant::fromValue(EntryPageFixture::card(812))); });
        page.stepFrame();
        // The contribution record must have arrived before the model's marks are checked; without
        // it they would show a member who may do nothing.
        QVERIFY(page.settled());
        UiKit kit;
        controller->setUiKit(&kit);
        LibraryEntryOwnFilesModel model;
        model.setUiKit(&kit);
        model.setController(controller);
        model.setEntry(QVariant::fromValue(EntryPageFixture::card(812)));
        model.setSearchState(false,
                             EntryServerMediaHits {EntryServerMediaHit {played, u"Home"_s, {}, {}, {}},
                                                   EntryServerMediaHit {fresh, u"Home"_s, {}, {}, {}}});
        // Resume points are given as the same lower-cased path keys. Only Fresh.mkv has one, hence
        // its "Continue" below, which stays faint because the record refuses online play.
        model.setActivePlaybackMediaKeys({u"/films/fresh.mkv"_s});

        QCOMPARE(model.servers().value(0).toMap().value(u"rows"_s).toList().size(), 2);
        const QVariantMap playedPlay = model.playActionFor(played);
        QCOMPARE(playedPlay.value(u"secondLine"_s).toString(), u"Free"_s);
        QCOMPARE(playedPlay.value(u"freeStyle"_s).toBool(), true);
        const QVariantMap freshPlay = model.playActionFor(fresh);
        QCOMPARE(freshPlay.value(u"label"_s).toString(), u"Continue"_s);
        QCOMPARE(freshPlay.value(u"opaque"_s).toBool(), false);
        QCOMPARE(model.downloadActionFor(fresh).value(u"tooltip"_s).toString(), u"Download (5 tickets)"_s);

        // The refusal comes from the record already loaded, so the message is there at once and
        // the redeemer has no busy key.
        model.play(fresh, &model);
        QCOMPARE(kit.snackBar()->message(), u"You do not have enough tickets"_s);
        QCOMPARE(kit.snackBar()->type().toInt(), -1);
        QVERIFY(controller->redeemer()->busyKeys().isEmpty());

        model.download(fresh, {}, &model);
        // The request travels through the event loop, so the test polls for it. The single redeem,
        // with mode DD, is the Download's; the refused Play adds none.
        QTRY_COMPARE(page.requests(u"/library/812/aporte/redeem").size(), 1);
        const QJsonObject body
            = QJsonDocument::fromJson(page.requests(u"/library/812/aporte/redeem").constFirst().body).object();
        QCOMPARE(body.value(u"mode"_s).toString(), u"DD"_s);
        QCOMPARE(body.value(u"file_name"_s).toString(), u"Fresh.mkv"_s);
        QCOMPARE(body.value(u"source"_s).toString(), u"user_folder"_s);
        QTRY_VERIFY(controller->redeemer()->busyKeys().isEmpty());

        // A model taken off its page no longer follows that page's redeems.
        const std::optional<LibraryEntryRedeemRequest> again = model.downloadRequest(fresh, {});
        QVERIFY(again);
        // Detached before the redeem starts. The redeemer is busy with exactly this request, yet
        // the model's label stays "Download" instead of turning to "Redeeming...".
        model.setController(nullptr);
        controller->redeemer()->redeemAndOpen(*again, &model);
        QVERIFY(controller->redeemer()->isBusy(again->uiKey()));
        QCOMPARE(model.downloadActionFor(fresh).value(u"label"_s).toString(), u"Download"_s);
        // Lets the last reply arrive while the model and the kit are still alive.
        QTRY_VERIFY(controller->redeemer()->busyKeys().isEmpty());
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included here, after the class it
// refers to.
REELMONDE_GUILESS_TEST_CASE(TestEntryOwnFiles)
#include "test_entry_own_files.moc"
