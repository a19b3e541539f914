/*
 * Drives the entry page from sign-in to download: open() loads the page for a sample entry, the
 * page searches the media-server doubles, and the checks read its items, the requests the doubles
 * recorded and the URLs the opener received. One window, one sample world and one opener serve the
 * whole class, so later tests compare request counts with a reading taken beforehand.
 * initTestCase() has to succeed first, since the pages rely on its signed-in member and filled
 * server registry. Within a test, open() comes before item lookups, and clicks scroll their target
 * into view first.
 */
#include "api/api_client.h"
#include "api/media/reelmonde_server_registry.h"
#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site_aporte.h"
#include "doubles/site/sample_site_world.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/lookup_value.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_output.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Static QML plugins must be named in the executable, or the linker may drop them and the imports
// in open() would find no module.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The entry page of a member with media servers, against the sample site and its media-server doubles: the
// "My content" card lists what the servers hold for the entry, and a download redeems with the site and
// hands the server's download URL to the system.
class TestEntryOwnFilesPage : public QObject
{
    Q_OBJECT

    KitWindow _w;
    SampleSiteWorld _world;
    // The shell's services receive its address in open(), so it must live as long as a page may
    // still open a URL.
    RecordingUrlOpener _opener;

    // Posts the login through the real client, waits for the reply and puts its token and user id
    // into the app state. The login is spliced into the JSON as it stands, so it must need no
    // escaping.
    bool signIn(const QString &login)
    {
        ApiRequest request {.method = "POST",
                            .path = u"/auth/login"_s,
                            .body
                            = QByteArray(R"({"login":")" + login.toUtf8() + R"(","password":"reelmonde-sample"})"),
                            .tokenPolicy = TokenPolicy::None};
        const ApiResponse response = awaitTask(ApiClient::send(std::move(request)));
        // A reply that is not JSON parses to an empty object, so `success` reads as false and the
        // state stays untouched.
        const QJsonObject body = QJsonDocument::fromJson(response.body).object();
        if (!body.value(u"success").toBool())
            return false;
        _w.state->setAuthToken(body.value(u"token").toString());
        ReelmondeUser member;
        member.id = body.value(u"user").toObject().value(u"id").toInt();
        member.username = login;
        _w.state->setCurrentUser(member);
        return true;
    }

    // Builds a fresh engine and shows the page for the sample entry with this id. An id the sample
    // does not hold gives false before a window is shown.
    bool open(int entryId, int width = 1200, bool dark = false)
    {
        // The QML text below reads these context properties while it is created, so they have to
        // be set before show().
        QQmlContext *context = _w.newEngine();
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"darkTheme"_s, dark);
        _w.shell.services.setUrlOpener(&_opener);
        const auto known = std::find_if(_world.sample.entries.cbegin(), _world.sample.entries.cend(),
                                        [entryId](const SampleSite::Entry &entry) { return entry.id == entryId; });
        if (known == _world.sample.entries.cend())
            return false;
        // The page gets its entry ready made; fields other than these four keep their defaults.
        LibraryEntry entry;
        entry.id = known->id;
        entry.title = known->title;
        entry.year = QString::number(known->year);
        entry.contentType = known->contentType;
        context->setContextProperty(u"openingEntry"_s, QVariant::fromValue(entry));
        return _w.show(uR"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

ApplicationWindow {
    visible: true
    width: windowWidth
    height: 900
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme
    LibraryEntryNavigatorPage {
        anchors.fill: parent
        entry: openingEntry
        reviewsSection: null
    }
    OverlayHost {}
}
)"_s);
    }

    // The texts in the order items() gives; an item without a `text` property adds an empty
    // string.
    QStringList texts(const QString &name) const
    {
        QStringList found;
        for (QQuickItem *item : _w.items(name))
            found.append(item->property("text").toString());
        return found;
    }
    // Scrolls the item `find` gives into view, then clicks its centre.
    void click(const std::function<QQuickItem *()> &find)
    {
        // A failed check inside scrollIntoView() returns from that method alone, so the failure
        // has to be asked for before the target, possibly null, is used.
        scrollIntoView(find);
        if (QTest::currentTestFailed())
            return;
        // Looked up again because the event loop ran during the scroll and the rows may have been
        // rebuilt.
        QQuickItem *target = find();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
    }
    // Scrolls the sheet until the item `find` gives is in view.
    void scrollIntoView(const std::function<QQuickItem *()> &find)
    {
        QQuickItem *flick = _w.item(u"libraryEntrySheetFlickable"_s);
        QVERIFY(flick);
        // Positions taken relative to the content item do not change with scrolling, so they can
        // serve as `contentY`.
        QQuickItem *content = flick->property("contentItem").value<QQuickItem *>();
        // Each retry looks the item up and scrolls anew, so a layout that still shifts is
        // followed.
        auto inView = [&] {
            QQuickItem *target = find();
            if (!target)
                return false;
            // Aims 120 px above the item, within the scroll range. With 2000 px of content in a
            // 900 px view, an item at 1500 asks for 1380, is held to 1100 and ends up 400 px below
            // the view's top.
            const qreal top = target->mapToItem(content, QPointF()).y() - 120;
            const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
            flick->setProperty("contentY", std::clamp<qreal>(top, 0, most));
            // Both edges must be inside, so an item taller than the view cannot pass and the retry
            // times out.
            return target->mapToItem(flick, QPointF()).y() >= 0
                && target->mapToItem(flick, QPointF(0, target->height())).y() <= flick->height();
        };
        QTRY_VERIFY(inView());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests compare English texts such as `Season 1`, so the language is fixed here.
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_w.start());
        QVERIFY(_world.install(_w.site));
        // Even spent one after another, these five limits come to 6.8 s, well inside the 15 s the
        // tests wait for a folder.
        AppState::Timeouts &timeouts = _w.state->timeouts();
        timeouts.mediaServerLanProbe = 800ms;
        timeouts.mediaServerProbe = 1500ms;
        timeouts.mediaServerSession = 1500ms;
        timeouts.mediaServerSearch = 1500ms;
        timeouts.mediaServerMediaByEntry = 1500ms;
        ReelmondeServerRegistry::clear();
        // The member is signed in before the registry loads, so the load finds the token in the
        // state. If no server comes back, the failure here skips the tests instead of letting them
        // time out one by one.
        QVERIFY(signIn(u"cinefilo"_s));
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        QVERIFY(!ReelmondeServerRegistry::enabledServers().isEmpty());
    }
    void init() { failOnUnexpectedWarnings(); }
    void cleanup() { _w.close(); }
    void cleanupTestCase() { awaitTask(ReelmondeServerRegistry::disconnectAll()); }

    // Qt Test runs the slots in the order they are declared. The exact counts of one opened URL
    // and one redeem below rest on this test being the first to download.
    void seriesFilesByServerAndSeason()
    {
        QVERIFY(open(103));
        QTRY_VERIFY_WITH_TIMEOUT(!_w.items(u"ownFilesFolderHeader"_s).isEmpty(), 15000);
        QVERIFY(!_w.item(u"ownFilesSearching"_s));
        // Labelled as the registry names the server that holds the files.
        const QList<ReelmondeMediaServerRow> rows = ReelmondeServerRegistry::enabledServers();
        const auto home = std::find_if(rows.cbegin(), rows.cend(), [](const ReelmondeMediaServerRow &row) {
            return row.serverId == u"srv-home"_s;
        });
        QVERIFY(home != rows.cend());
        QVERIFY2(texts(u"ownFilesServerLabel"_s).contains(home->listTitle()),
                 qPrintable(texts(u"ownFilesServerLabel"_s).join(u", "_s)));
        QVERIFY(texts(u"ownFilesFolderTitle"_s).contains(u"Season 1"_s));

        // Open the first season when it is closed, then download its first episode.
        // The resume points in progress come after the files and relabel them; then the rows stand.
        QTRY_VERIFY(!_w.site.requestsTo(SiteDouble::apiPath(u"/mediaplayer/progress")).isEmpty());
        // A click is needed only if the folder came up closed; with rows already showing, the
        // header is left alone.
        if (_w.items(u"ownFileRow"_s).isEmpty())
            click([this] { return _w.items(u"ownFilesFolderHeader"_s).value(0); });
        QTRY_VERIFY(!_w.items(u"ownFileRow"_s).isEmpty());
        // A lambda and not a stored pointer, as the rows may be replaced between the steps.
        auto firstRow = [this] { return _w.items(u"ownFileRow"_s).value(0); };
        const QString fileName = _w.item(u"ownFileName"_s, firstRow())->property("text").toString();
        click([this, firstRow] {
            QQuickItem *row = firstRow();
            return row ? _w.item(u"ownFileDownload"_s, row) : nullptr;
        });

        // The redeem and the handover run asynchronously after the click, hence the longer wait.
        QTRY_COMPARE_WITH_TIMEOUT(_opener.openedUrls().size(), 1, 10000);
        const QUrl opened = _opener.openedUrls().constFirst();
        QCOMPARE(opened.scheme(), u"http"_s);
        QCOMPARE(opened.host(), u"127.0.0.1"_s);
        QVERIFY(opened.toString().contains(u"download"_s));
        const QList<RecordedRequest> redeems = _w.site.requestsTo(SiteDouble::apiPath(u"/library/103/aporte/redeem"));
        QCOMPARE(redeems.size(), 1);
        // The redeem must name the file shown in the row. The last check searches the whole
        // `media_url`, so even a parameter merely called `token` would fail it.
        const QJsonObject body = QJsonDocument::fromJson(redeems.constFirst().body).object();
        QCOMPARE(body.value(u"mode"_s).toString(), u"DD"_s);
        QCOMPARE(body.value(u"file_name"_s).toString(), fileName);
        QCOMPARE(body.value(u"source"_s).toString(), u"user_folder"_s);
        QVERIFY(!body.value(u"media_url"_s).toString().contains(u"token"_s));

        // The pointer moves to the bottom left corner so that no button is hovered, and the
        // picture waits until the download button is no longer busy.
        QTest::mouseMove(_w.window, QPoint(2, _w.window->height() - 2));
        QTRY_VERIFY(
            !propertyOf(_w.item(u"ownFileDownload"_s, firstRow()), "fileAction").toMap().value(u"busy"_s).toBool());
        QVERIFY(_w.window->grabWindow().save(testOutputDir(u"screenshots"_s) + u"/entry_own_files_on_page.png"_s));
    }

    // The sample member is not linked to the classic-film site, yet pays the contribution's prices for the
    // own files: they show on Play and Download with the files, before anything was played.
    void pricesShowWithTheFiles_data() { addWidthThemeRows(); }
    void pricesShowWithTheFiles()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        // This test runs once per data row and follows one that has redeemed, so the count before
        // opening is the reference for "nothing was redeemed".
        const QString redeemPath = SiteDouble::apiPath(u"/library/103/aporte/redeem"_s);
        const qsizetype redeemsBefore = _w.site.requestsTo(redeemPath).size();
        QVERIFY(open(103, width, dark));
        QTRY_VERIFY_WITH_TIMEOUT(!_w.items(u"ownFilesFolderHeader"_s).isEmpty(), 15000);
        if (_w.items(u"ownFileRow"_s).isEmpty())
            click([this] { return _w.items(u"ownFilesFolderHeader"_s).value(0); });
        QTRY_VERIFY(!_w.items(u"ownFileRow"_s).isEmpty());
        // The season's last file: the walk above downloaded its first.
        QQuickItem *row = _w.items(u"ownFileRow"_s).constLast();
        // A missing line reads as an empty string, which lets the retry below go on until the
        // price appears.
        const auto secondLine = [this, row](const QString &button) {
            QQuickItem *line = _w.item(u"fileActionSecondLine"_s, _w.item(button, row));
            return line ? line->property("text").toString() : QString();
        };
        // Waiting is done for the Play price alone; the Download price must be there at the same
        // moment.
        QTRY_COMPARE(secondLine(u"ownFilePlay"_s), QString::number(SampleSiteAporte::onlinePrice));
        QCOMPARE(secondLine(u"ownFileDownload"_s), QString::number(SampleSiteAporte::downloadPrice));
        QCOMPARE(_w.site.requestsTo(redeemPath).size(), redeemsBefore);
        // The contribution's own card stays for the site's members.
        QVERIFY(!_w.item(u"libraryAporteFileRow"_s));
        scrollIntoView([this] { return _w.items(u"ownFileRow"_s).value(0); });
        if (QTest::currentTestFailed())
            return;
        QTest::mouseMove(_w.window, QPoint(2, _w.window->height() - 2));
        letTimePass(300);
        QVERIFY(_w.window->grabWindow().save(
            testOutputDir(u"screenshots"_s)
            + u"/entry_own_files_prices_%1_%2.png"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s)));
    }

    // Rescan asks the servers again and shows the search meanwhile; the count comes back with the files.
    void rescanAsksTheServersAgain()
    {
        QVERIFY(open(103));
        QTRY_VERIFY_WITH_TIMEOUT(_w.item(u"ownFilesRescan"_s) && !_w.items(u"ownFilesFolderHeader"_s).isEmpty(), 15000);
        const QString count = _w.item(u"ownFilesCountText"_s)->property("text").toString();
        // A count above zero shows that the first search reached this server by its LAN address.
        MediaServerDouble &home = _world.mediaServers.home;
        const qsizetype asked = home.requestsTo(MediaServerDouble::Address::Lan, u"/media-by-entry").size();
        QVERIFY(asked > 0);
        click([this] { return _w.item(u"ownFilesRescan"_s); });
        // The further request has to be seen first: the old count could still be on the card and
        // would satisfy the next wait without a new search.
        QTRY_VERIFY(home.requestsTo(MediaServerDouble::Address::Lan, u"/media-by-entry").size() > asked);
        QTRY_VERIFY_WITH_TIMEOUT(_w.item(u"ownFilesCountText"_s), 15000);
        QCOMPARE(_w.item(u"ownFilesCountText"_s)->property("text").toString(), count);
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
REELMONDE_TEST_CASE(TestEntryOwnFilesPage)
#include "test_entry_own_files_page.moc"
