/*
 * Drives an entry page in a real window against a scripted site and checks what the info panel
 * shows and what its links, chips and strip tiles do. Routes are registered once, and their
 * handlers build answers from members that a test may change, so such a change has to come before
 * `open()`. `init()` gives each test a fresh router standing on `/home` with emptied recordings;
 * `open()` then shows the page and waits until its data has arrived. From there tests find visible
 * items by object name, click them with real mouse events and read the result from the router, the
 * recording doubles or the snack bar.
 */
#include "core/app_state.h"
#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site_entry_detail.h"
#include "doubles/site_double.h"
#include "model/library/library_entry.h"
#include "page/entry/entry_page_window.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/session_gate.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/share/clipboard.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"
#include "widget/kit/widget_setup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// Static QML plugins have to be referenced from the executable, or the linker may drop them and
// their QML modules would not be found at run time.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;

namespace {

// Answers the router's session questions with a fixed yes, so `goTo()` in `init()` does not depend
// on a real sign-in. `restoreSession()` completes without ever suspending.
class SignedInGate : public SessionGate
{
public:
    bool isSignedIn() const override { return true; }
    QCoro::Task<bool> restoreSession() override { co_return true; }
};

// Keeps copied texts in call order instead of touching the system clipboard, so a test can compare
// the whole list and would notice a second, unwanted copy.
class RecordingClipboard : public Clipboard
{
    Q_OBJECT

public:
    using Clipboard::Clipboard;
    QStringList copied;
    QCoro::Task<> setText(const QString &text) override
    {
        // A QCoro task starts running at once and nothing is awaited here, so the text is already
        // in the list when the call returns.
        copied.append(text);
        co_return;
    }
};

// Cards with the sample site's posters, which the double serves.
QJsonArray cards(int firstId, int count, const QString &prefix, const QUrl &origin)
{
    static const QStringList posters {u"colmena-poster.png"_s, u"cleo-poster.png"_s, u"twinpeaks-poster.png"_s,
                                      u"jetee-poster.png"_s};
    QJsonArray list;
    // Ids run on from `firstId`, and the posters and ratings repeat every four cards. For
    // `cards(5, 4, ...)` the third card has i = 2: id 7, title ending in 3, year 1981, rating 7.5.
    // `stripTilesOpenTheirEntry()` relies on that id.
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject {
            {u"id"_s, firstId + i},
            {u"title"_s, u"%1 %2"_s.arg(prefix).arg(i + 1)},
            {u"year"_s, QString::number(1979 + i)},
            {u"rating_average"_s, 6.5 + (i % 4) * 0.5},
            {u"thumbnail_url"_s, QString(origin.toString() + u"/t/p/w342/"_s + posters.at(i % posters.size()))}});
    return list;
}

// A film with every fact of the info panel.
QJsonObject fullDetail(const QString &tmdbUrl, const QUrl &origin)
{
    // The `json` delimiter is needed because titles such as the one ending in `(FR)` contain a
    // closing bracket followed by a quote, which would end a plain raw string. The two redeem
    // counts differ in type on purpose of coverage: 12 is a number and 31 a string, and
    // `everyRowShows()` expects both to arrive as integers.
    const QByteArray json = R"json({
        "title": "Alien", "title_original": "Alien: el octavo pasajero",
        "titles": {"alternatives": ["Alien, le huitième passager (FR)", "Alien - Das unheimliche Wesen aus einer fremden Welt (DE)",
                                    "Alien, el octavo pasajero (es-ES)", "Alien: O Oitavo Passageiro (BR)", "Чужой (RU)", "Alien"]},
        "technical": {"year": "1979", "duration_minutes": 117},
        "taxonomies": {
          "category": [{"name": "Película", "slug": "pelicula"}],
          "post_tag": [{"name": "Live action", "slug": "live-action"}],
          "genero": [{"name": "Terror", "slug": "terror"}, {"name": "Ciencia ficción", "slug": "ciencia-ficcion"}],
          "subgenero": [{"name": "Monstruos", "slug": "monstruos"}, {"name": "Espacio", "slug": "espacio"}],
          "paises": [{"name": "Reino Unido", "slug": "gb"}, {"name": "Estados Unidos", "slug": "us"}],
          "productoras": [{"name": "20th Century Fox", "slug": "fox"}, {"name": "Brandywine", "slug": "brandywine"}]},
        "ids": {"tmdb_id": "348", "imdb_id": "tt0078748"},
        "content_redeem_counts": {"download_users": 12, "online_users": "31"},
        "content_localized": "<p>La tripulación del Nostromo recibe una señal.</p>"
    })json";
    QJsonObject detail = QJsonDocument::fromJson(json).object();
    detail.insert(u"thumbnail_url"_s, QString(origin.toString() + u"/t/p/w342/twinpeaks-poster.png"_s));
    // With an empty `tmdbUrl` the answer carries only the TMDB id and no ready address.
    // `toObject()` returns a copy, so the changed `ids` has to be inserted again to reach the
    // answer.
    if (!tmdbUrl.isEmpty()) {
        QJsonObject ids = detail.value(u"ids"_s).toObject();
        ids.insert(u"tmdb_url"_s, tmdbUrl);
        detail.insert(u"ids"_s, ids);
    }
    return detail;
}

} // namespace

// The entry's info panel, its sheets and its neighbour strips in a real window, against a scripted site: what
// each link opens, copy and outside links through their seams, and screenshots in both themes.
class TestEntryInfoPanel : public QObject
{
    Q_OBJECT

    SignedInGate _gate;
    // Declared before `_page`, which is initialised with a reference to it.
    KitWindow _w;
    RecordingUrlOpener _opener;
    RecordingClipboard _clipboard;
    EntryPageWindow _page {_w};
    // Read by the detail route at request time; `init()` empties it, so a value set by one test
    // does not reach the next.
    QString _tmdbUrl;
    // Number of similar cards the relations route sends; `init()` sets it back to 30.
    int _similarCount = 30;

    // Shows entry 5 at the given width and theme and returns true once its data and the related
    // strip are there. It needs the router and navigation that `init()` made. The result must be
    // checked, since the lookups afterwards assume a settled page.
    bool open(int width, bool dark)
    {
        QQmlContext *context = _w.newEngine();
        _w.shell.services.setRouter(_w.router.get());
        _w.shell.services.setNavigation(_w.navigation.get());
        _w.shell.services.setUrlOpener(&_opener);
        LibraryEntry entry;
        entry.id = 5;
        entry.title = u"Alien"_s;
        entry.year = u"1979"_s;
        // The QML text given to `show()` refers to `openingEntry` by name, so the property has to
        // be in the context before that call.
        context->setContextProperty(u"openingEntry"_s, QVariant::fromValue(entry));
        if (!_page.show(context, width, dark, u"entry: openingEntry\n reviewsSection: null"_s))
            return false;
        // The kit is looked up through the engine, and the recording clipboard goes in before any
        // test gets to click a copy item.
        UiKit::of(_w.engine.get())->setClipboard(&_clipboard);
        return settled();
    }
    LibraryEntryNavigatorController *controller() const { return _page.controller(); }
    // Waits for the data in the cache and also for a visible related strip, because cached data
    // alone does not mean the delegates exist. A scenario without a related group would therefore
    // never settle, which is why `noEntriesNoStrip()` empties only the similar content.
    bool settled() const
    {
        return _page.waitUntil([this](LibraryEntryNavigatorController &, EntryDataCache &cache) {
            return cache.hasDetail(5) && cache.hasRelations(5) && !cache.relationsLoading(5)
                && !cache.userListsLoading(5) && item(u"relatedGroupStrip"_s);
        });
    }
    // Collects the visible items with this name afresh on every call, so pointers are best fetched
    // again after the page changes.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(_w.window->contentItem(), name, found);
        // If the content item has a parent, its siblings are searched too. The content item itself
        // is skipped there, as it has already been collected and would be counted twice.
        if (QQuickItem *overlay = _w.window->contentItem()->parentItem())
            for (QQuickItem *child : overlay->childItems())
                if (child != _w.window->contentItem())
                    collect(child, name, found);
        return found;
    }
    // Null when nothing visible has the name, so a negated check covers both a missing and a
    // hidden item.
    QQuickItem *item(const QString &name) const { return items(name).value(0); }
    // Walks the tree depth first, adding a match before its descendants. A hidden item ends the
    // walk for its whole subtree. Matching continues below a match, so nested items with the same
    // name are all added.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        // Items of a repeater carry their index after the name.
        if (item->objectName() == name || item->objectName().startsWith(name + u'_'))
            found.append(item);
        QList<QQuickItem *> children = item->childItems();
        // Siblings are taken in reading order, since creation order need not match the layout.
        // Weighting y by 10000 lets x decide only within a row: an item at (300, 40) scores 400300
        // and comes before one at (20, 41) with 410020. The order holds among siblings, not across
        // the whole window.
        std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({}).y() * 10000 + a->mapToScene({}).x()
                < b->mapToScene({}).y() * 10000 + b->mapToScene({}).x();
        });
        for (QQuickItem *child : children)
            collect(child, name, found);
    }
    QQuickItem *flickable() const { return item(u"libraryEntrySheetFlickable"_s); }
    // Scrolls the sheet so that `target` stands in view.
    void bringIntoView(QQuickItem *target)
    {
        // `QVERIFY` returns from this helper only. The test is marked as failed, but the caller
        // carries on with its next line.
        QQuickItem *flick = flickable();
        QVERIFY(flick && target);
        QQuickItem *content = flick->property("contentItem").value<QQuickItem *>();
        // Leaves 80 pixels above the target where the scroll range allows it.
        const qreal top = target->mapToItem(content, QPointF()).y() - 80;
        // The lower bound of 0 keeps the range valid for `std::clamp` when the content is shorter
        // than the view. With content 1500 high, a view of 600 and a target at 1000, `top` is 920
        // and `most` is 900, so the sheet scrolls to 900 and the target stands at 100.
        const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp<qreal>(top, 0, most));
        // The whole target has to fit, top and bottom, so one taller than the flickable cannot
        // pass.
        QTRY_VERIFY(target->mapToItem(flick, QPointF()).y() >= 0
                    && target->mapToItem(flick, QPointF(0, target->height())).y() <= flick->height());
    }
    // Clicks the window at the target's centre, so the event goes through normal hit testing and
    // lands on whatever lies on top there. It does not scroll: a target out of view needs
    // `bringIntoView()` first.
    void clickItem(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
    }
    // The item named `name` whose text is `text`.
    QQuickItem *withText(const QString &name, const QString &text) const
    {
        // The first match in the order of `items()` wins, which matters when several items share
        // both name and text.
        for (QQuickItem *candidate : items(name)) {
            if (candidate->property("text").toString() == text)
                return candidate;
        }
        return nullptr;
    }
    bool sheetSettled() const { return _page.sheetShown(); }
    bool closeSheets() { return _page.closeSheets(); }
    // Empty when no message is showing, so a comparison with an expected text fails for a snack
    // that has already gone.
    QString snack() const
    {
        SnackBarQueue *queue = UiKit::of(_w.engine.get())->snackBar();
        return queue->shown() ? queue->message() : QString();
    }
    void saveScreenshot(const QString &name)
    {
        // Parks the pointer in the bottom right corner, so that the item clicked last is not
        // captured in its hover state.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        // Posters and fades come to rest.
        letTimePass(400);
        QVERIFY(_w.window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/entry_info_"_s + name
                                             + u".png"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests compare English texts such as "See more" and "No views", so the language is
        // fixed before any page is built.
        QVERIFY(S::load(u"en"_s));
        // Pictures from the double; the outside sites are names the recording opener only writes down.
        QVERIFY(_w.start([this](AppConfig &config) {
            config.imageOrigin = _w.site.origin();
            config.tmdbSiteOrigin = QUrl(u"https://tmdb.test"_s);
            config.imdbOrigin = QUrl(u"https://imdb.test"_s);
        }));
        // The handler runs for each request and reads `_tmdbUrl` then, so one registration serves
        // all tests. It sends the same detail whatever id stands in the path.
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}"), [this](const RecordedRequest &) {
            return ScriptedResponse::json(
                200, QJsonObject {{u"success"_s, true}, {u"entry"_s, fullDetail(_tmdbUrl, _w.site.origin())}});
        });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/relations"), [this](const RecordedRequest &) {
            // The total of 7 is deliberately larger than the four cards sent: the strip title is
            // expected to show the total, not the number of tiles. The cards have ids 5 to 8, so
            // the opened entry is itself the first of its saga.
            const QJsonObject saga {{u"term_name"_s, u"Alien"_s},
                                    {u"term_slug"_s, u"alien"_s},
                                    {u"entries_total"_s, 7},
                                    {u"entries"_s, cards(5, 4, u"Alien"_s, _w.site.origin())}};
            const QJsonObject similar {{u"entries"_s, cards(200, _similarCount, u"Similar"_s, _w.site.origin())},
                                       {u"browse"_s, QJsonObject {{u"generos"_s, u"terror"_s}}}};
            return ScriptedResponse::json(200,
                                          QJsonObject {{u"success"_s, true},
                                                       {u"relations"_s,
                                                        QJsonObject {{u"related_groups"_s, QJsonArray {saga}},
                                                                     {u"similar_content"_s, similar}}}});
        });
        _w.site.routePattern(
            "GET", SiteDouble::apiPath(u"/library/{}/content-redeemers"), [](const RecordedRequest &r) {
                // The mode decides the answer: `online` gets an empty list, anything else six
                // members. The online chip still shows 31, because that number comes from the
                // detail and not from this list.
                const bool online = r.queryValue(u"mode"_s) == u"online"_s;
                QJsonArray users;
                // Rows alternate between two forms of `redeemed_at`, text for even indexes and a
                // numeric timestamp for odd ones, so the sheet has to cope with both in one list.
                for (int i = 0; i < (online ? 0 : 6); ++i)
                    users.append(QJsonObject {
                        {u"id"_s, 40 + i},
                        {u"display_name"_s, u"Miembro %1"_s.arg(i + 1)},
                        {u"redeemed_at"_s,
                         i % 2 ? QJsonValue(1700000000 + i * 86400) : QJsonValue(u"2026-01-0%1 21:00:00"_s.arg(i + 1))},
                        {u"content_label"_s, i % 2 ? u"1080p"_s : u"720p"_s}});
                return ScriptedResponse::json(200,
                                              QJsonObject {{u"success"_s, true},
                                                           {u"users"_s, users},
                                                           {u"total"_s, users.size()},
                                                           {u"limit"_s, 100},
                                                           {u"has_more"_s, false}});
            });
        SampleSiteEntryDetail::installPictures(_w.site);
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/watches"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"entries":[],"total":0})");
        });
        _w.site.route("GET", SiteDouble::apiPath(u"/lists"),
                      ScriptedResponse::json(200, R"({"success":true,"lists":[]})"));
    }
    void init()
    {
        // Comes first so that the rest of the set-up is covered as well.
        failOnUnexpectedWarnings();
        _w.state->setAuthToken(u"entry-token"_s);
        ReelmondeUser member;
        member.id = 7;
        member.username = u"cinefilo"_s;
        _w.state->setCurrentUser(member);
        // The navigation takes a plain pointer to the router, so the router has to exist first;
        // `cleanup()` releases them in the opposite order.
        _w.router.reset(createAppRouter(&_gate));
        _w.navigation = std::make_unique<AppNavigation>(_w.router.get());
        // Puts one page on the router's stack. The entry page under test is shown outside that
        // stack, so a count of 2 in the tests means that exactly one page was pushed.
        awaitTask(_w.router->goTo(u"/home"_s));
        _opener.calls.clear();
        _opener.openSucceeds = true;
        _clipboard.copied.clear();
        _tmdbUrl.clear();
        _similarCount = 30;
    }
    void cleanup()
    {
        // Qt Test runs `cleanup()` after a failed test too, so a sheet may still be open here. The
        // window closes before the navigation and router that its page uses are destroyed.
        closeSheets();
        _w.close();
        _w.navigation.reset();
        _w.router.reset();
    }

    // Every row shows, and the own id, TMDB and IMDb items stand in that order.
    void everyRowShows()
    {
        QVERIFY(open(1200, false));
        QCOMPARE(items(u"externalId_own"_s).size(), 1);
        QVERIFY(item(u"externalId_tmdb"_s));
        QVERIFY(item(u"externalId_imdb"_s));
        QVERIFY(item(u"externalId_own"_s)->mapToScene({}).x() < item(u"externalId_tmdb"_s)->mapToScene({}).x());
        QCOMPARE(item(u"titlesHeadline"_s)->property("text").toString(), u"Alien (1979)"_s);
        QCOMPARE(item(u"titlesOriginalLine"_s)->property("text").toString(), u"Alien: el octavo pasajero (Original)"_s);
        // The names are put together from a prefix and a kind, as in `metadataRow_genres`; the
        // kind is passed on as the failure message to tell which row is missing.
        for (const QString &kind :
             {u"category"_s, u"genres"_s, u"subgenres"_s, u"year"_s, u"country"_s, u"duration"_s, u"studios"_s})
            QVERIFY2(item(u"metadataRow_"_s + kind), qPrintable(kind));
        QCOMPARE(items(u"relatedGroupStrip"_s).size(), 1);
        // `findChild()` searches only below this strip, so another strip's title cannot be picked
        // up by mistake. Unlike `item()`, it does not ask whether the child is visible.
        QCOMPARE(item(u"relatedGroupStrip"_s)->findChild<QQuickItem *>(u"neighbourStripTitle"_s)->property("text"),
                 u"Saga/collection: Alien (7)"_s);
        QCOMPARE(item(u"redeemDownloadsChip"_s)->property("value").toInt(), 12);
        QCOMPARE(item(u"redeemOnlineChip"_s)->property("value").toInt(), 31);
    }

    // Copying the own id; the outside links reach the opener as web addresses only, a refusal is reported.
    void copyAndOutsideLinks()
    {
        QVERIFY(open(1200, false));
        clickItem(item(u"externalId_own"_s));
        // The copied text is the bare entry id from `open()`, without any label.
        QTRY_COMPARE(_clipboard.copied, QStringList {u"5"_s});
        QTRY_COMPARE(snack(), u"ID copied to clipboard"_s);

        clickItem(item(u"externalId_tmdb"_s));
        // `_tmdbUrl` is empty here, so the address has to be built from the configured origin and
        // the id 348.
        QTRY_COMPARE(_opener.openedUrls(), QList<QUrl> {QUrl(u"https://tmdb.test/movie/348"_s)});
        QCOMPARE(_opener.calls.constLast().mode, UrlOpener::Mode::ExternalApplication);
        // From here the opener reports failure but still records the call, so the address count
        // reaches 2 and the snack changes from the copy notice to the error.
        _opener.openSucceeds = false;
        clickItem(item(u"externalId_imdb"_s));
        QTRY_COMPARE(_opener.openedUrls().size(), 2);
        QCOMPARE(_opener.openedUrls().constLast(), QUrl(u"https://imdb.test/title/tt0078748"_s));
        QTRY_COMPARE(snack(), u"Could not open the link"_s);
    }

    // A ready TMDB address of another scheme hides the item: the opener never sees it.
    void aRefusedSchemeHidesTheLink()
    {
        // Set before `open()` so that the detail answer carries it. The id 348 is still in that
        // answer, so the test also shows that no address built from the id takes the place of the
        // refused one.
        _tmdbUrl = u"file:///C:/Windows/System32/calc.exe"_s;
        QVERIFY(open(1200, false));
        QVERIFY(!item(u"externalId_tmdb"_s));
        QVERIFY(item(u"externalId_imdb"_s));
        QVERIFY(_opener.calls.isEmpty());
    }

    // Each metadata link and "See more" pushes the library with its query and the default sort.
    void linksOpenTheLibrary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("location");
        // Expected locations list their query keys in alphabetical order, as the comparison is on
        // the whole string.
        QTest::newRow("genre") << u"metadataValue"_s << u"Terror"_s
                               << u"/library?generos=terror&orderby=rating_average_desc"_s;
        // One year becomes a range whose two ends are equal.
        QTest::newRow("year") << u"metadataValue"_s << u"1979"_s
                              << u"/library?orderby=rating_average_desc&year_max=1979&year_min=1979"_s;
        // The site sends the name "Estados Unidos" with the slug `us`; the panel is expected to
        // show a flag and the English name, and the query the code in capitals.
        QTest::newRow("country") << u"metadataValue"_s << u"🇺🇸 United States"_s
                                 << u"/library?orderby=rating_average_desc&pais=US"_s;
        // A studio is searched by its name rather than its slug `fox`, so the spaces have to
        // arrive encoded as `%20`.
        QTest::newRow("studio") << u"metadataValue"_s << u"20th Century Fox"_s
                                << u"/library?opcion_busqueda=productoras&orderby=rating_average_desc&"
                                   "texto_busqueda=20th%20Century%20Fox"_s;
        // `withText()` takes the first "See more" it meets, so this row depends on the saga strip
        // coming before any other strip with such a button. It is also the one row sorted by
        // `ficha_fecha_asc`.
        QTest::newRow("saga") << u"neighbourStripSeeMore"_s << u"See more"_s
                              << u"/library?orderby=ficha_fecha_asc&saga_grupo=alien&saga_grupo_nombre=Alien"_s;
    }
    void linksOpenTheLibrary()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, location);
        QVERIFY(open(1200, false));
        QQuickItem *target = withText(name, text);
        QVERIFY2(target, qPrintable(text));
        bringIntoView(target);
        clickItem(target);
        QTRY_COMPARE(_w.router->pages().size(), 2);
        QCOMPARE(_w.router->location(), location);
        QCOMPARE(_w.router->pages().constLast().source.fileName(), u"LibraryPage.qml"_s);
        // Checks the page's own start query beside the location, since the two are separate values
        // and could disagree. The expected sort is derived from the row's location.
        QCOMPARE(_w.router->pages().constLast().properties.value(u"initialBrowseQuery"_s).toMap().value(u"orderby"_s),
                 QVariant(location.contains(u"ficha_fecha_asc"_s) ? u"ficha_fecha_asc"_s : u"rating_average_desc"_s));
    }

    // A saga tile opens its entry over the strip's entries; the strip makes only the tiles in view.
    void stripTilesOpenTheirEntry()
    {
        QVERIFY(open(500, false));
        QQuickItem *similar = item(u"libraryEntrySimilarBlock"_s);
        bringIntoView(similar);
        QQuickItem *list = similar->findChild<QQuickItem *>(u"horizontalMediaStripList"_s);
        QVERIFY(list);
        // The list knows all 30 entries, while the loop below counts the tiles really created. Its
        // content item may hold other children, hence the check on the name; each match adds 1.
        QCOMPARE(list->property("count").toInt(), 30);
        int made = 0;
        for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
            made += child->objectName().startsWith(u"neighbourTile_"_s);
        QVERIFY2(made > 0 && made < 12, qPrintable(QString::number(made)));
        QVERIFY(similar->findChild<QQuickItem *>(u"horizontalMediaStripScrollBar"_s)->isVisible());

        QQuickItem *saga = item(u"relatedGroupStrip"_s);
        bringIntoView(saga);
        QList<QQuickItem *> tiles;
        // Collects from the saga strip alone, because the similar strip names its tiles the same
        // way. Only tiles in view are made, so the test asks for at least three and not for all
        // four.
        collect(saga, u"neighbourTile"_s, tiles);
        QVERIFY(tiles.size() >= 3);
        QQuickItem *third = tiles.at(2);
        // The point is measured from the tile's top left corner, not its centre, and the release
        // follows the press after 60 ms.
        QTest::mousePress(_w.window, Qt::LeftButton, {}, third->mapToScene({46, 90}).toPoint());
        QTest::mouseRelease(_w.window, Qt::LeftButton, {}, third->mapToScene({46, 90}).toPoint(), 60);
        QTRY_COMPARE(_w.router->pages().size(), 2);
        const RoutePage page = _w.router->pages().constLast();
        QCOMPARE(page.source.fileName(), u"LibraryEntryNavigatorPage.qml"_s);
        // Ids start at 5, so index 2 is entry 7. The siblings are all four entries of the strip,
        // including any whose tile was not created.
        QCOMPARE(page.properties.value(u"entry"_s).value<LibraryEntry>().id, 7);
        QCOMPARE(page.properties.value(u"siblingIndex"_s).toInt(), 2);
        QCOMPARE(page.properties.value(u"siblingEntries"_s).toList().size(), 4);
    }

    // Similar content without entries has no block; the related one still shows.
    void noEntriesNoStrip()
    {
        _similarCount = 0;
        QVERIFY(open(1200, false));
        QVERIFY(!item(u"libraryEntrySimilarBlock"_s));
        QCOMPARE(items(u"relatedGroupStrip"_s).size(), 1);
        QVERIFY(item(u"relatedGroupStrip"_s)->findChild<QQuickItem *>(u"neighbourStripSeeMore"_s)->isVisible());
    }

    // The counters open their sheets: the downloads with their rows, the views with their empty state.
    void redeemCountersOpenTheirSheets()
    {
        QVERIFY(open(1200, false));
        clickItem(item(u"redeemDownloadsChip"_s));
        QVERIFY(sheetSettled());
        // The sheet can be shown before its rows have loaded, so the row count is waited for.
        QTRY_COMPARE(items(u"rowTitle"_s).size(), 6);
        QCOMPARE(_w.site.requestsTo(SiteDouble::apiPath(u"/library/5/content-redeemers")).constFirst().rawQuery,
                 "mode=download&limit=100&offset=0");
        // The first sheet has to be gone before the second chip is clicked, or the click could
        // land on the sheet.
        QVERIFY(closeSheets());
        clickItem(item(u"redeemOnlineChip"_s));
        QVERIFY(sheetSettled());
        QTRY_VERIFY(item(u"membersSheetEmpty"_s));
        QCOMPARE(item(u"membersSheetEmpty"_s)->property("title").toString(), u"No views"_s);
    }

    // The panel, the strips and the sheets in both themes at both widths.
    void screenshots_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light 1200") << 1200 << false;
        QTest::newRow("dark 1200") << 1200 << true;
        QTest::newRow("light 500") << 500 << false;
        QTest::newRow("dark 500") << 500 << true;
    }
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(width, dark));
        // Gives names such as `panel_dark_500`, so the four data rows do not overwrite each
        // other's pictures.
        const QString suffix = (dark ? u"dark_"_s : u"light_"_s) + QString::number(width);
        QQuickItem *info = item(u"heroInfoBox"_s);
        bringIntoView(info);
        saveScreenshot(u"panel_"_s + suffix);
        bringIntoView(item(u"relatedGroupStrip"_s));
        saveScreenshot(u"strips_"_s + suffix);

        // The strips were scrolled into view for the last picture, so the panel has to be brought
        // back before its button can be clicked.
        bringIntoView(item(u"titlesSeeMore"_s));
        clickItem(item(u"titlesSeeMore"_s));
        QVERIFY(sheetSettled());
        // Waiting for the rows keeps a half-filled sheet out of the picture.
        QTRY_COMPARE(items(u"allTitlesRow"_s).size(), 6);
        saveScreenshot(u"titles_sheet_"_s + suffix);
        QVERIFY(closeSheets());

        bringIntoView(item(u"redeemDownloadsChip"_s));
        clickItem(item(u"redeemDownloadsChip"_s));
        QVERIFY(sheetSettled());
        QTRY_COMPARE(items(u"rowTitle"_s).size(), 6);
        // This sheet stays open; `cleanup()` closes it.
        saveScreenshot(u"redeemers_sheet_"_s + suffix);
    }
};

// The moc file is included below because classes with `Q_OBJECT` are defined in this source file
// and not in a header.
REELMONDE_TEST_CASE(TestEntryInfoPanel)
#include "test_entry_info_panel.moc"
