/*
 * Checks how redeeming a library file behaves from the button press to its effects: the request
 * sent to the site double, the player page, the opened download, the snack bar and the reloads
 * that follow. Each site-backed test builds its own RedeemFixture, calls start(), fires a redeem
 * and then compares what the fixture recorded. start() has to succeed first, because it signs in,
 * creates the redeemer, and connects the recorders. Replies arrive through the event loop, so
 * checks made straight after a call see the request still in flight, and later ones wait with QTRY
 * macros or run().
 */
#include "api/reelmonde_api.h"
#include "core/reelmonde_server_stream_url.h"
#include "doubles/recording_local_file_opener.h"
#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site_world.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/entry_data_cache.h"
#include "page/entry/files/library_entry_redeemer.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "widget/kit/snack_bar_queue.h"
#include "widget/kit/ui_kit.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every message logged while a test runs, whatever its category's filter.
QStringList logged;
// Holds the handler that was active before recordMessage was installed. recordMessage passes each
// message on to it, so the test framework still sees warnings while they are being collected.
QtMessageHandler previousHandler = nullptr;
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logged.append(message);
    previousHandler(type, context, message);
}

using Request = LibraryEntryRedeemRequest;
using OptionalText = std::optional<QString>;
// Covers the contribution entry 103 only. Redeems of the member's own file go to entry 101, which
// redeemBodies() asks for separately.
const QString redeemPath = SiteDouble::apiPath(u"/library/103/aporte/redeem");

// One snack bar as the user would see it. The tests expect type 1 for a started download and -1
// for a refusal or failure; the defaulted comparison lets QCOMPARE check text and type together.
struct Snack
{
    QString message;
    int type = 0;
    bool operator==(const Snack &other) const = default;
};

// The redeemer of an entry page against the sample site (member "cinefilo" signed in, 640 tickets), with a
// router whose pushed pages are only recorded, recording openers and a kit whose snack bars are recorded.
struct RedeemFixture
{
    KitWindow ground;
    SampleSiteWorld world;
    UiKit kit;
    EntryDataCache cache;
    RecordingUrlOpener urlOpener;
    RecordingLocalFileOpener fileOpener;
    // Declared after the cache, the kit and the openers whose addresses it is given, so it is
    // destroyed before them. It stays null until start() has signed in, and a test may reset it
    // early to act out a page that goes away.
    std::unique_ptr<LibraryEntryRedeemer> redeemer;
    QObject context;
    QList<QVariantMap> pushed;
    QList<Snack> snacks;
    // Read through a lambda each time the redeemer asks, so a test can still fill it after
    // start().
    QVariantList pageEntries;
    int resumeReloads = 0;

    // Returns false as soon as a step fails, leaving the redeemer null, so callers wrap it in
    // QVERIFY. The order matters: the site must be installed before the login, and the token must
    // be set before authorised requests are made.
    bool start(const QString &login = u"cinefilo"_s)
    {
        if (!ground.start() || !world.install(ground.site))
            return false;
        const QVariantMap answer = awaitTask(ReelmondeApi::login(login, SampleSite::samplePassword.toString()));
        ground.state->setAuthToken(answer.value(u"token"_s).toString());
        if (answer.value(u"token"_s).toString().isEmpty())
            return false;
        // Only these two schemes count as openable in the recording opener.
        urlOpener.openableSchemes = {u"http"_s, u"https"_s};
        redeemer = std::make_unique<LibraryEntryRedeemer>(&cache);
        redeemer->setUiKit(&kit);
        redeemer->setNavigation(ground.navigation.get());
        redeemer->setUrlOpener(&urlOpener);
        redeemer->setLocalFileOpener(&fileOpener);
        redeemer->setPageEntries([this] { return pageEntries; });
        // The resume sets come from the member's resume points.
        redeemer->setResumeSetsReload([this]() -> QCoro::Task<> {
            // Goes up before the request is sent, so the counter tells how many reloads have
            // begun, not how many have finished. The awaited request is what puts "GET
            // /mediaplayer/progress" into sent().
            ++resumeReloads;
            QCoro::Task<QVariantMap> bundle = ReelmondeApi::getMediaplayerProgressBundle();
            co_await std::move(bundle);
        });
        // The entry page under the player (only recorded, never shown).
        ground.router->pushPage(QUrl(u"qrc:/entry-page.qml"_s));
        // Connected after the entry page was pushed, so that page does not appear in pushed and
        // the first recorded page is the player. The page underneath also gives pop() something to
        // return to.
        QObject::connect(ground.router.get(), &AppRouter::pagePushed, &context,
                         [this](const QVariantMap &page) { pushed.append(page); });
        SnackBarQueue *queue = kit.snackBar();
        QObject::connect(queue, &SnackBarQueue::changed, &context, [this, queue] {
            // The queue can report a change more than once for the same snack bar, and also when
            // one goes away. Recording only a shown bar with a new serial keeps one entry per
            // message.
            if (queue->shown() && queue->serial() != _lastSerial) {
                _lastSerial = queue->serial();
                snacks.append({queue->message(), queue->type().toInt()});
            }
        });
        // Drops the login request, so sent() and count() start with the first redeem.
        ground.site.clearRequests();
        return true;
    }

    // The index counts from 0 while the episode number counts from 1: the default index 1 gives
    // "Twin Peaks 1x02.mkv" and the reference "1x02". Only 0 to 2 are valid, as files.at() needs
    // an existing element.
    static Request episode(const QString &mode, int index = 1)
    {
        static const QStringList files {u"Twin Peaks/Season 1/Twin Peaks 1x01.mkv"_s,
                                        u"Twin Peaks/Season 1/Twin Peaks 1x02.mkv"_s,
                                        u"Twin Peaks/Season 1/Twin Peaks 1x03.mkv"_s};
        Request request;
        request.entryId = SampleSiteAporte::seriesEntryId;
        request.fileName = files.at(index);
        request.label = u"Twin Peaks 1x0%1"_s.arg(index + 1);
        request.mode = mode;
        request.displayLabel = u"Twin Peaks"_s;
        request.episodeRef = u"1x0%1"_s.arg(index + 1);
        return request;
    }
    // Unlike episode(), this names the user folder as the source and carries its own media URL,
    // and it belongs to entry 101. Tests that wait on entry 103 therefore do not cover it; run()
    // waits on the request's own entry.
    static Request ownFile(const QString &mode, const QString &mediaUrl)
    {
        Request request;
        request.entryId = 101;
        request.fileName = u"El espíritu de la colmena (1973).mkv"_s;
        request.label = u"El espíritu de la colmena"_s;
        request.mode = mode;
        request.displayLabel = u"El espíritu de la colmena"_s;
        request.redeemSource = Request::sourceUserFolder.toString();
        request.mediaUrlOverride = mediaUrl;
        return request;
    }

    // "METHOD /path" of every request since the start, below the API's base.
    QStringList sent() const
    {
        QStringList lines;
        // Cuts the API base off by length, so "/library/103/aporte/redeem" is what remains to
        // compare with. Requests keep the order in which the site double lists them.
        for (const RecordedRequest &request : ground.site.requests())
            lines.append(QString::fromLatin1(request.method) + u' ' + request.path.mid(SiteDouble::restBase.size()));
        return lines;
    }
    // Lists the bodies for entry 103 first and then those for entry 101. With redeems of both
    // entries in one test, the positions would not show which was sent first.
    QList<QJsonObject> redeemBodies() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : ground.site.requestsTo(redeemPath))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        for (const RecordedRequest &request :
             ground.site.requestsTo(SiteDouble::apiPath(u"/library/101/aporte/redeem")))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }
    // Matches the whole line, method included, so a GET and a POST to the same path are counted
    // apart.
    qsizetype count(const QString &line) const { return sent().count(line); }
    bool idle() const { return redeemer->busyKeys().isEmpty() && cache.aporteLoading(103) == false; }
    /// Runs one redeem to its end (the reply and the contribution reload that follows a success).
    bool run(const Request &request, QObject *from)
    {
        // Waits up to five seconds for the key to be released and then up to five more for the
        // contribution to stop loading. True means that the redeem ended, not that it was granted;
        // a refusal also passes. Snack bars and pushed pages may still be on their way, so callers
        // wait for those separately.
        redeemer->redeemAndOpen(request, from);
        return waitFor([this] { return redeemer->busyKeys().isEmpty(); }, 5000)
            && waitFor([this, request] { return !cache.aporteLoading(request.entryId); }, 5000);
    }

private:
    int _lastSerial = -1;
};

// Builds the expected text from the loaded language, so it can only be used once initTestCase()
// has loaded it. Data functions run after that, which lets them call it too.
QString downloadStarted(int tickets)
{
    return S::current()->libraryDownloadStarted(QString::number(tickets));
}

} // namespace

// Tests share only the temporary files, the loaded language and the message log. Ticket balances,
// requests and recorded calls live in each test's fixture, so one test's spending does not change
// the next one's numbers.
class TestEntryRedeem : public QObject
{
    Q_OBJECT

    QTemporaryDir _files;
    // The canonical path, with links resolved. The temporary folder may itself lie behind a link,
    // and the redeemer is expected to open the resolved path, so comparing with the plain one
    // could fail.
    QString _video;

private Q_SLOTS:
    void initTestCase()
    {
        // Loaded before anything else because several rows compare with literal English texts such
        // as "Watch online".
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_files.isValid());
        for (const QString &name : {u"film.mkv"_s, u"notes.txt"_s, u"song.mp3"_s}) {
            QFile file(_files.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte is enough: nothing in the content marks film.mkv as a video, so the
            // expected results rest on the file names.
            file.write("x");
        }
        _video = QFileInfo(_files.filePath(u"film.mkv"_s)).canonicalFilePath();
        // Two links that contradict their names: disguised.mkv leads to a text file and must be
        // refused, while clip has no extension but leads to the video and must be opened. Both
        // show that the target decides, not the link's name.
        QVERIFY(QFile::link(_files.filePath(u"notes.txt"_s), _files.filePath(u"disguised.mkv"_s)));
        QVERIFY(QFile::link(_video, _files.filePath(u"clip"_s)));
    }
    // Qt Test calls this before every test function and every data row, so the check on warnings
    // is set up afresh for each.
    void init() { failOnUnexpectedWarnings(); }

    void redeemKeyJoinsEntryModeSourceAndMedia_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("source");
        QTest::addColumn<OptionalText>("mediaUrl");
        QTest::addColumn<QString>("key");
        // No media URL at all, as opposed to the blank one in the last row. Both must end with the
        // file name in the key.
        const OptionalText none;
        QTest::newRow("contribution file")
            << u"a.mkv"_s << u"aporte_vintorium"_s << none << u"103|ON|aporte_vintorium|a.mkv"_s;
        // Two spaces count as no source and fall back to the contribution source, so this row
        // yields the same key as the one above it.
        QTest::newRow("blank source") << u"a.mkv"_s << u"  "_s << none << u"103|ON|aporte_vintorium|a.mkv"_s;
        QTest::newRow("source trimmed") << u"a.mkv"_s << u" user_folder "_s << none << u"103|ON|user_folder|a.mkv"_s;
        // A media URL takes the file name's place at the end of the key, with its outer spaces
        // trimmed; a.mkv does not appear as a part of its own.
        QTest::newRow("media URL wins") << u"a.mkv"_s << u"user_folder"_s
                                        << OptionalText(u" http://127.0.0.1/s?path=a "_s)
                                        << u"103|ON|user_folder|http://127.0.0.1/s?path=a"_s;
        QTest::newRow("blank media URL") << u" a.mkv "_s << u"user_folder"_s << OptionalText(u"  "_s)
                                         << u"103|ON|user_folder|a.mkv"_s;
    }
    void redeemKeyJoinsEntryModeSourceAndMedia()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, source);
        QFETCH(OptionalText, mediaUrl);
        QFETCH(QString, key);
        // The key is a pure function of its arguments, so no fixture or site is needed here. The
        // parts are joined as entry, mode, source, then media URL or file name.
        QCOMPARE(Request::redeemUiKey(fileName, u"ON"_s, 103, source, mediaUrl), key);
    }

    // One key runs once at a time; the other mode of the same file is another key and runs beside it.
    void secondPressWhileBusySendsNothing()
    {
        RedeemFixture f;
        QVERIFY(f.start());
        QSignalSpy busy(f.redeemer.get(), &LibraryEntryRedeemer::busyKeysChanged);
        const Request play = RedeemFixture::episode(u"ON"_s);
        const Request download = RedeemFixture::episode(u"DD"_s);
        // All three calls are made before the event loop runs, so no reply can free a key in
        // between. The second play finds its key taken and is dropped, while the download has
        // another mode and so another key.
        f.redeemer->redeemAndOpen(play, nullptr);
        f.redeemer->redeemAndOpen(play, nullptr);
        f.redeemer->redeemAndOpen(download, nullptr);
        // Checked without waiting: the busy mark has to be set inside redeemAndOpen() itself, or a
        // quick second press would slip through.
        QVERIFY(f.redeemer->isBusy(play.uiKey()));
        QVERIFY(f.redeemer->isBusy(download.uiKey()));
        QCOMPARE(f.redeemer->busyKeys().size(), 2);
        QTRY_VERIFY(f.redeemer->busyKeys().isEmpty());
        QTRY_VERIFY(!f.cache.aporteLoading(103));
        QCOMPARE(f.count(u"POST /library/103/aporte/redeem"_s), 2);
        const QList<QJsonObject> bodies = f.redeemBodies();
        QCOMPARE(bodies.at(0).value(u"mode"_s).toString(), u"ON"_s);
        QCOMPARE(bodies.at(1).value(u"mode"_s).toString(), u"DD"_s);
        // Two keys are each added once and removed once, which makes 2 x 2 = 4 signals. The
        // dropped press must not emit one.
        QCOMPARE(busy.size(), 4);
        // Without a calling control nothing opens and nothing is shown.
        QVERIFY(f.pushed.isEmpty());
        QVERIFY(f.snacks.isEmpty());
    }

    void bodyCarriesTheTokenFreeMediaUrl()
    {
        RedeemFixture f;
        QVERIFY(f.start());
        // Turns on the debug output of the app's categories, which a filter could otherwise
        // swallow before the handler sees it. Start-up is over by now, so the log covers only the
        // redeem and what follows it.
        QLoggingCategory::setFilterRules(u"reelmonde.*.debug=true"_s);
        logged.clear();
        previousHandler = qInstallMessageHandler(recordMessage);
        // Undoes both global settings even when a failed check returns early. Declared after the
        // fixture, it runs before the fixture is torn down, so later tests do not log into this
        // list.
        const auto restore = qScopeGuard([] {
            qInstallMessageHandler(previousHandler);
            QLoggingCategory::setFilterRules(QString());
        });
        // Of the three query parameters, only path may reach the site: the token and the start
        // position are both expected to be gone from media_url.
        const QString stream
            = u"http://127.0.0.1:9/api/v1/stream?path=%2Fmedia%2Fcolmena.mkv&token=secret-token&start=30"_s;
        Request request = RedeemFixture::ownFile(u"ON"_s, stream);
        // A label of spaces counts as missing, so display_label must be left out of the body
        // altogether instead of being sent empty.
        request.displayLabel = u"   "_s;
        request.episodeRef = u"1x02"_s;
        QVERIFY(f.run(request, &f.context));
        const QList<QJsonObject> bodies = f.redeemBodies();
        QCOMPARE(bodies.size(), 1);
        const QJsonObject body = bodies.constFirst();
        QCOMPARE(body.value(u"media_url"_s).toString(),
                 u"http://127.0.0.1:9/api/v1/stream?path=%2Fmedia%2Fcolmena.mkv"_s);
        // The literal above pins the exact text; this ties it to the function that also prepares
        // URLs for stored progress, so both forms stay equal.
        QCOMPARE(body.value(u"media_url"_s).toString(), ReelmondeServerStreamUrl::forProgressStorage(stream));
        QCOMPARE(body.value(u"source"_s).toString(), u"user_folder"_s);
        QCOMPARE(body.value(u"episode_ref"_s).toString(), u"1x02"_s);
        QVERIFY(!body.contains(u"display_label"_s));
        // Looks at every request since the start, in the body as well as in the raw query, since
        // the token could travel in either.
        for (const RecordedRequest &sent : f.ground.site.requests())
            QVERIFY2(!sent.body.contains("secret-token") && !sent.rawQuery.contains("secret-token"),
                     sent.path.toUtf8());
        QTRY_COMPARE(f.pushed.size(), 1);
        // Closing the player lets the redeem go on to its reloads, so the log lines of that last
        // stretch are checked as well.
        f.ground.router->pop();
        QTRY_COMPARE(f.resumeReloads, 1);
        // Without this, the loop below would pass on an empty log and prove nothing.
        QVERIFY(!logged.isEmpty());
        for (const QString &line : std::as_const(logged))
            QVERIFY2(!line.contains(u"secret-token"_s), qPrintable(line));
    }

    void onlinePlayOpensThePlayerWithTheRedeemsArguments_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("metadataSource");
        QTest::addColumn<QString>("contentType");

        // The title comes from the display label, then from the label, each trimmed, and last from
        // a fixed English text. The spaces around "Twin Peaks" must be gone in the player.
        Request labels = RedeemFixture::episode(u"ON"_s);
        labels.displayLabel = u"  Twin Peaks  "_s;
        QTest::newRow("display label, card of the page")
            << labels << true << u"Twin Peaks"_s << QString() << u"serie"_s;
        Request label = RedeemFixture::episode(u"ON"_s);
        label.displayLabel = std::nullopt;
        label.label = u" Pilot "_s;
        // With no card on the page, the content type is expected from the episode playlist
        // instead.
        SeriesEpisodePlaylist playlist;
        playlist.entryId = 103;
        playlist.contentType = u"documental"_s;
        label.episodePlaylist = playlist;
        QTest::newRow("label, playlist's content type") << label << false << u"Pilot"_s << QString() << u"documental"_s;
        // An empty display label is set here, not left out, and the label is blank. Both must be
        // skipped for the title to reach "Watch online".
        Request none = RedeemFixture::episode(u"ON"_s);
        none.displayLabel = u""_s;
        none.label = u"  "_s;
        QTest::newRow("neither") << none << false << u"Watch online"_s << QString() << QString();
        // A local path is passed on, trimmed, as the metadata source too. The web override in the
        // next row leaves that property empty although its media URL is just as explicit.
        QTest::newRow("local path override")
            << RedeemFixture::ownFile(u"ON"_s, u" /srv/films/colmena.mkv "_s) << false << u"El espíritu de la colmena"_s
            << u"/srv/films/colmena.mkv"_s << QString();
        QTest::newRow("web override") << RedeemFixture::ownFile(u"ON"_s, u"http://127.0.0.1:9/films/colmena.mkv"_s)
                                      << false << u"El espíritu de la colmena"_s << QString() << QString();
    }
    void onlinePlayOpensThePlayerWithTheRedeemsArguments()
    {
        QFETCH(Request, request);
        QFETCH(bool, card);
        QFETCH(QString, title);
        QFETCH(QString, metadataSource);
        QFETCH(QString, contentType);
        RedeemFixture f;
        QVERIFY(f.start());
        LibraryEntry series;
        series.id = 103;
        series.contentType = u"serie"_s;
        series.thumbnailUrl = u"http://127.0.0.1:9/twin-peaks.jpg"_s;
        // The redeemer looks for the entry among the page's cards. Without one, the player must
        // get no thumbnail and an entry whose id reads 0.
        if (card)
            f.pageEntries = {QVariant::fromValue(series)};
        f.redeemer->redeemAndOpen(request, &f.context);
        QTRY_COMPARE(f.pushed.size(), 1);
        const QVariantMap page = f.pushed.constFirst();
        QVERIFY(page.value(u"source"_s).toUrl().path().endsWith(u"LibraryAportePlayerPage.qml"_s));
        const QVariantMap properties = page.value(u"properties"_s).toMap();
        QCOMPARE(properties.value(u"title"_s).toString(), title);
        QCOMPARE(properties.value(u"metadataSourceUrl"_s).toString(), metadataSource);
        QCOMPARE(properties.value(u"contentType"_s).toString(), contentType);
        QCOMPARE(properties.value(u"entryId"_s).toInt(), request.entryId);
        QCOMPARE(properties.value(u"episodeRef"_s).toString(), request.episodeRef.value_or(QString()));
        QCOMPARE(properties.value(u"thumbnailUrl"_s).toString(), card ? series.thumbnailUrl : QString());
        QCOMPARE(properties.value(u"entry"_s).value<LibraryEntry>().id, card ? 103 : 0);
        // The player tells a missing playlist by a null value, so a request without one must not
        // hand over an empty playlist.
        QCOMPARE(properties.value(u"episodePlaylist"_s).isNull(), !request.episodePlaylist.has_value());
        const QString media = properties.value(u"mediaUrl"_s).toString();
        // An own file plays from the override, while a contribution plays from the URL in the
        // site's answer. For the latter, only the server path inside the query is checked.
        if (request.redeemSource == Request::sourceUserFolder)
            QCOMPARE(media, request.mediaUrlOverride->trimmed());
        else
            QVERIFY(media.contains(formQuery({{u"path"_s, SampleSiteAporte::serverPath(request.fileName)}})));
        QVERIFY(f.snacks.isEmpty());
        f.ground.router->pop();
        QTRY_COMPARE(f.resumeReloads, 1);
    }

    // The key is free again while the player shows; once it closes, the resume sets and then the
    // contribution reload.
    void onlinePlayReloadsAfterThePlayerCloses()
    {
        RedeemFixture f;
        QVERIFY(f.start());
        const Request request = RedeemFixture::episode(u"ON"_s);
        f.redeemer->redeemAndOpen(request, &f.context);
        QTRY_COMPARE(f.pushed.size(), 1);
        QVERIFY(!f.redeemer->isBusy(request.uiKey()));
        QTRY_VERIFY(!f.cache.aporteLoading(103));
        // The contribution is already reloaded once while the player is open, right after the
        // redeem. The reload after closing is a second one, which makes four requests in all.
        const QStringList beforeClose {u"POST /library/103/aporte/redeem"_s, u"GET /library/103/aporte"_s};
        QCOMPARE(f.sent(), beforeClose);
        QCOMPARE(f.resumeReloads, 0);
        f.ground.router->pop();
        QTRY_COMPARE(f.sent().size(), 4);
        // Skips the two requests from before the close and fixes the order of the rest: progress
        // first, contribution second.
        QCOMPARE(f.sent().mid(2), (QStringList {u"GET /mediaplayer/progress"_s, u"GET /library/103/aporte"_s}));
        QTRY_VERIFY(!f.cache.aporteLoading(103));
        QCOMPARE(f.resumeReloads, 1);
    }

    void callingControlGoneOpensNoPlayer()
    {
        RedeemFixture f;
        QVERIFY(f.start());
        auto control = std::make_unique<QObject>();
        f.redeemer->redeemAndOpen(RedeemFixture::episode(u"ON"_s), control.get());
        // Destroyed before the event loop can deliver the reply. No page was set on this redeemer,
        // so nothing stands in for the lost control; the redeem itself is not cancelled.
        control.reset();
        QTRY_VERIFY(f.redeemer->busyKeys().isEmpty());
        // The contribution still follows the site's new state.
        QTRY_COMPARE(f.count(u"GET /library/103/aporte"_s), 1);
        QTRY_VERIFY(!f.cache.aporteLoading(103));
        QVERIFY(f.pushed.isEmpty());
        // The resume sets are reloaded only after a player closes, and none was opened.
        QCOMPARE(f.resumeReloads, 0);
    }

    void pageGoneDuringTheRequestShowsAndOpensNothing()
    {
        RedeemFixture f;
        QVERIFY(f.start());
        const QByteArray granted
            = "{\"success\":true,\"media_url\":\"http://127.0.0.1:9/film.mkv\",\"spent_tickets\":3}";
        // The delay leaves time to destroy the redeemer while its request is still unanswered.
        f.world.aporte.nextRedeemAnswer = ScriptedResponse::json(200, granted).after(300ms);
        f.redeemer->redeemAndOpen(RedeemFixture::episode(u"DD"_s), &f.context);
        // Makes sure that the first redeem has reached the site before the redeemer goes away and
        // the next answer is scripted.
        QVERIFY(f.ground.site.waitForRequests(1));
        f.redeemer.reset();
        // The next page's redeem is answered after the first one was.
        f.world.aporte.nextRedeemAnswer = ScriptedResponse::json(200, granted).after(600ms);
        // Shares the cache with the destroyed redeemer but gets no kit, so a snack bar in the
        // fixture could only come from the first one. Its answer takes 600 ms against 300 ms, so
        // the first answer is due before this redeem ends.
        LibraryEntryRedeemer next(&f.cache);
        next.setUrlOpener(&f.urlOpener);
        next.redeemAndOpen(RedeemFixture::episode(u"DD"_s, 2), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(next.busyKeys().isEmpty(), 5000);
        // Two redeems were granted but one URL is opened: the destroyed redeemer opens nothing,
        // while the next one starts its download even without a calling control.
        QCOMPARE(f.urlOpener.calls.size(), 1);
        QVERIFY(f.snacks.isEmpty());
        QCOMPARE(f.count(u"POST /library/103/aporte/redeem"_s), 2);
        QTRY_COMPARE(f.count(u"GET /library/103/aporte"_s), 1);
    }

    // What a download hands to the system, by target; the site's answer is the only "media_url" source here.
    void downloadsOpenOnlyWebUrlsAndLocalVideoFiles_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("openedUrl");
        QTest::addColumn<QString>("openedFile");
        QTest::addColumn<QString>("message");
        // The 12 tickets are the price the sample site charges in these rows. The test compares
        // with this same text to tell whether the snack bar should be of type 1 or -1.
        const QString started = downloadStarted(12);
        // There are two kinds of failure: a URL with an unsupported scheme or no host is called
        // invalid, while a path that does not lead to a local video says that the download did not
        // start.
        const QString invalid = S::current()->libraryDownloadUrlInvalid();
        const QString notStarted = S::current()->libraryDownloadStartError();
        const QString own = Request::sourceUserFolder.toString();
        const QString aporte = Request::sourceAporteVintorium.toString();
        QTest::newRow("web download URL") << own << u" https://127.0.0.1:9/dl?path=a.mkv "_s
                                          << u"https://127.0.0.1:9/dl?path=a.mkv"_s << QString() << started;
        // QUrl lower-cases the scheme when parsing, so "HTTP" must be accepted and come out as
        // "http".
        QTest::newRow("http, upper-case scheme")
            << own << u"HTTP://127.0.0.1:9/a.mkv"_s << u"http://127.0.0.1:9/a.mkv"_s << QString() << started;
        QTest::newRow("web URL without host") << own << u"http://"_s << QString() << QString() << invalid;
        QTest::newRow("ftp") << own << u"ftp://127.0.0.1/a.mkv"_s << QString() << QString() << invalid;
        QTest::newRow("smb share URL") << own << u"smb://server/share/a.mkv"_s << QString() << QString() << invalid;
        QTest::newRow("program URL") << aporte << u"javascript://alert(1)"_s << QString() << QString() << invalid;
        QTest::newRow("local video file") << own << u"@video"_s << QString() << u"@video"_s << started;
        QTest::newRow("local video file URL") << own << u"file://@video"_s << QString() << u"@video"_s << started;
        QTest::newRow("contribution's local video") << aporte << u"@video"_s << QString() << u"@video"_s << started;
        QTest::newRow("missing file") << own << u"@dir/missing.mkv"_s << QString() << QString() << notStarted;
        QTest::newRow("not a video") << own << u"@dir/notes.txt"_s << QString() << QString() << notStarted;
        QTest::newRow("audio file") << own << u"@dir/song.mp3"_s << QString() << QString() << notStarted;
        QTest::newRow("link named as a video to a text")
            << own << u"@dir/disguised.mkv"_s << QString() << QString() << notStarted;
        // The opener must receive the video that the link points to, not the path of the link.
        QTest::newRow("link to a video") << own << u"@dir/clip"_s << QString() << u"@video"_s << started;
        QTest::newRow("folder") << own << u"@dir"_s << QString() << QString() << notStarted;
        QTest::newRow("relative path") << own << u"film.mkv"_s << QString() << QString() << notStarted;
        QTest::newRow("network share") << own << u"//server/share/x.mkv"_s << QString() << QString() << notStarted;
        QTest::newRow("network share, backslashes")
            << own << u"\\\\server\\share\\x.mkv"_s << QString() << QString() << notStarted;
        // A file URL with a host names another machine, so it is refused like the slash and
        // backslash forms of a share.
        QTest::newRow("network share file URL")
            << own << u"file://server/share/x.mkv"_s << QString() << QString() << notStarted;
        QTest::newRow("server name only") << own << u"\\\\server"_s << QString() << QString() << notStarted;
    }
    void downloadsOpenOnlyWebUrlsAndLocalVideoFiles()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, openedUrl);
        QFETCH(QString, openedFile);
        QFETCH(QString, message);
        // Takes its text by value, so the replacements change a copy and the row's own strings
        // stay as they are for the second use below.
        const auto place = [this](QString text) {
            return text.replace(u"@video"_s, _video).replace(u"@dir"_s, QFileInfo(_video).absolutePath());
        };
        RedeemFixture f;
        QVERIFY(f.start());
        // The own file's override is a stream URL that differs from every target in the rows.
        // Seeing the target opened therefore shows that the launch URL is used for downloads, not
        // the override.
        Request request = source == Request::sourceUserFolder
            ? RedeemFixture::ownFile(u"DD"_s, u"http://127.0.0.1:9/api/v1/stream?path=%2Fa.mkv"_s)
            : RedeemFixture::episode(u"DD"_s);
        request.downloadLaunchUrl = place(target);
        QVERIFY(f.run(request, &f.context));
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.constFirst().message, message);
        QCOMPARE(f.snacks.constFirst().type, message == downloadStarted(12) ? 1 : -1);
        // Both openers are compared in every row, with an empty list where nothing is expected. A
        // target sent to the wrong opener, or to both, fails the test.
        const QList<RecordingUrlOpener::Call> expectedCalls = openedUrl.isEmpty()
            ? QList<RecordingUrlOpener::Call>()
            : QList<RecordingUrlOpener::Call> {
                {RecordingUrlOpener::Call::Kind::Open, QUrl(openedUrl), UrlOpener::Mode::Default}};
        QCOMPARE(f.urlOpener.calls, expectedCalls);
        QCOMPARE(f.fileOpener.openedPaths, openedFile.isEmpty() ? QStringList() : QStringList {place(openedFile)});
    }

    void contributionDownloadOpensTheSitesUrlAndChargesOnce()
    {
        RedeemFixture f;
        QVERIFY(f.start());
        QVERIFY(f.run(RedeemFixture::episode(u"DD"_s), &f.context));
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.constFirst(), (Snack {downloadStarted(SampleSiteAporte::downloadPrice), 1}));
        QCOMPARE(f.urlOpener.openedUrls().size(), 1);
        const QString opened = f.urlOpener.openedUrls().constFirst().toString();
        // No launch URL is set on this request, so the address must be the one in the site's
        // answer, here on the home server's local network address.
        QVERIFY(opened.startsWith(f.world.mediaServers.home.url(MediaServerDouble::Address::Lan)));
        // The member starts with 640 tickets and pays the download price once. The second run must
        // show 0 spent tickets and leave this balance alone.
        QCOMPARE(f.world.sample.members.at(0).ticketsCurrent, 640 - SampleSiteAporte::downloadPrice);
        // A file downloaded before is free.
        QVERIFY(f.run(RedeemFixture::episode(u"DD"_s), &f.context));
        QTRY_COMPARE(f.snacks.size(), 2);
        QCOMPARE(f.snacks.at(1).message, downloadStarted(0));
        QCOMPARE(f.world.sample.members.at(0).ticketsCurrent, 640 - SampleSiteAporte::downloadPrice);
    }

    void failedOpeningSaysTheDownloadDidNotStart_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("system refuses") << false;
        QTest::newRow("opener throws") << true;
    }
    void failedOpeningSaysTheDownloadDidNotStart()
    {
        QFETCH(bool, throws);
        RedeemFixture f;
        QVERIFY(f.start());
        // Stays false in both rows; the second adds an exception for http URLs. Either way the
        // user must see the same message, and the exception must not keep the key busy, or run()
        // would time out.
        f.urlOpener.openSucceeds = false;
        if (throws)
            f.urlOpener.openThrowsFor = {u"http"_s};
        QVERIFY(f.run(RedeemFixture::episode(u"DD"_s), &f.context));
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.constFirst(), (Snack {S::current()->libraryDownloadStartError(), -1}));
    }

    // The site's answer decides the message; a refusal reloads nothing.
    void siteAnswersShowTheirMessages_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("reloads");
        // An empty answer scripts nothing, so the sample site decides by itself and refuses this
        // member for lack of tickets.
        QTest::newRow("too few tickets") << u"kinofan"_s << QByteArray() << u"You do not have enough tickets"_s << -1
                                         << false;
        // The site's own word "Nope" must not reach the user; a text chosen by the app is shown in
        // its place.
        QTest::newRow("refused, mapped text") << u"cinefilo"_s << QByteArray("{\"code\":\"x\",\"message\":\"Nope\"}")
                                              << u"The submitted data is not valid"_s << -1 << false;
        // With spent_tickets missing from the answer, the message must count 0 tickets, and the
        // download still opens.
        QTest::newRow("no spent tickets")
            << u"cinefilo"_s << QByteArray("{\"success\":true,\"media_url\":\"http://127.0.0.1:9/a.mkv\"}")
            << downloadStarted(0) << 1 << true;
        // The site granted the redeem, so the contribution is reloaded even though the blank URL
        // leaves nothing to open and an error is shown.
        QTest::newRow("empty media URL") << u"cinefilo"_s << QByteArray(R"({"success":true,"media_url":"  "})")
                                         << S::current()->libraryMediaUrlMissing() << -1 << true;
    }
    void siteAnswersShowTheirMessages()
    {
        QFETCH(QString, login);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(int, type);
        QFETCH(bool, reloads);
        RedeemFixture f;
        QVERIFY(f.start(login));
        // Answers that contain a "code" field play the refusals and are sent with status 400; the
        // others are sent as 200.
        if (!answer.isEmpty())
            f.world.aporte.nextRedeemAnswer = ScriptedResponse::json(answer.contains("\"code\"") ? 400 : 200, answer);
        QVERIFY(f.run(RedeemFixture::episode(u"DD"_s), &f.context));
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.constFirst().message, message);
        QCOMPARE(f.snacks.constFirst().type, type);
        QTRY_COMPARE(f.count(u"GET /library/103/aporte"_s), reloads ? 1 : 0);
        // Of the four rows, only the one with a usable media URL expects the 0-ticket message, so
        // that text also tells whether the opener was called.
        QCOMPARE(f.urlOpener.calls.size(), message == downloadStarted(0) ? 1 : 0);
    }

    // A row's buttons are re-created when its busy mark changes: the page they were on stands for them, and
    // only while it is shown.
    void recreatedControlHandsOverToItsPage_data()
    {
        QTest::addColumn<bool>("pageShown");
        QTest::newRow("page shown") << true;
        QTest::newRow("page hidden") << false;
    }
    void recreatedControlHandsOverToItsPage()
    {
        QFETCH(bool, pageShown);
        RedeemFixture f;
        QVERIFY(f.start());
        // The window itself is not shown: being visible within its item tree is enough for the
        // page to count as shown. The page is declared after the window, so it is destroyed before
        // its parent.
        QQuickWindow window;
        QQuickItem page(window.contentItem());
        f.redeemer->setPage(&page);
        auto button = std::make_unique<QQuickItem>(&page);
        f.redeemer->redeemAndOpen(RedeemFixture::episode(u"ON"_s), button.get());
        // Acts out the row being rebuilt while the request runs. The page's visibility is set
        // before the event loop turns, so it already holds when the reply arrives.
        button.reset();
        page.setVisible(pageShown);
        QTRY_VERIFY(f.redeemer->busyKeys().isEmpty());
        QTRY_VERIFY(!f.cache.aporteLoading(103));
        if (pageShown) {
            QTRY_COMPARE(f.pushed.size(), 1);
            // Closing the player lets the redeem run to its end before the fixture goes away.
            f.ground.router->pop();
            QTRY_COMPARE(f.resumeReloads, 1);
        } else {
            QCOMPARE(f.pushed.size(), 0);
        }
    }

    // Snack bars belong to the control that asked: hidden or outside a window, nothing is shown, but the
    // download still starts.
    void hiddenControlShowsNoSnackBar()
    {
        RedeemFixture f;
        QVERIFY(f.start());
        // Has neither a parent nor a window, so it counts as not shown even though it was not
        // hidden explicitly.
        QQuickItem hidden;
        QVERIFY(f.run(RedeemFixture::episode(u"DD"_s), &hidden));
        QTRY_COMPARE(f.urlOpener.calls.size(), 1);
        // A snack bar that should not appear cannot be waited for, so the test gives a late one 50
        // ms to turn up before checking.
        letTimePass(50);
        QVERIFY(f.snacks.isEmpty());
    }
};

// The include of the generated moc file has to stay below the class: Q_OBJECT is used in a source
// file here, and the generated code needs the full class definition.
REELMONDE_TEST_CASE(TestEntryRedeem)
#include "test_entry_redeem.moc"
