/*
 * Drives the entry page's credits, videos and pictures tabs and its gallery in a real window, next
 * to two tests that call the models directly. The site double answers an entry's request with
 * tabsDetail() unless the test has put another object into _details before open(), which is how a
 * test changes the content. open() shows the page and waits for its data; after that a test finds
 * items by name, clicks or sends keys, and reads item texts, the router's locations or the
 * opener's recorded calls. init() makes the router and navigation open() needs, and cleanup()
 * takes window, navigation and router down in that order.
 */
#include "core/app_state.h"
#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site_entry_detail.h"
#include "doubles/site_double.h"
#include "model/library/library_entry.h"
#include "page/entry/entry_page_window.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "page/entry/tabs/library_entry_gallery_keys.h"
#include "page/entry/tabs/library_entry_images_model.h"
#include "page/entry/tabs/library_entry_people_model.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/session_gate.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_output.h"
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

// QML modules linked in statically need these imports: without a reference to the plugin classes
// the linker may drop them, and the page's types would not load.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A member is signed in: the router opens every page.
class SignedInGate : public SessionGate
{
public:
    bool isSignedIn() const override { return true; }
    QCoro::Task<bool> restoreSession() override { co_return true; }
};

// JSON written with single quotes, with "@" standing for the double's picture folder.
QJsonValue json(QByteArray text, const QString &pictures)
{
    // All single quotes and "@" signs are replaced, so a text cannot hold an apostrophe or an "@"
    // of its own. '@w185/a.png' turns into a quoted URL below the picture folder.
    text.replace('\'', '"').replace("@", pictures.toUtf8());
    // The text is wrapped in an object under "v" so that any kind of value, a list as well as an
    // object, can be parsed the same way. Text that fails to parse yields an undefined value.
    return QJsonDocument::fromJson("{\"v\":" + text + "}").object().value(u"v");
}

// The credits, videos and pictures of the tested entry; "@" is the double's picture folder, "%" its origin.
QJsonObject tabsDetail(const QUrl &origin)
{
    const QString pictures = origin.toString() + u"/t/p/"_s;
    // The records cover the edges of the credits: an id written as text, ids of 0, a blank name, a
    // string in place of a group's list, one editor listed twice in different letter case, and a
    // bare 7 among the records.
    QByteArray people = R"({'groups':{
        'directing':[{'name':'Víctor Erice','person_id':525,'tmdb_person_id':1,'profile_url':'@w185/cleo-poster.png'}],
        'writing':[{'name':'Ángel Fernández Santos','person_id':'526'},{'name':'Víctor Erice','person_id':525}],
        'music':[{'name':' '}],
        'photography':'none',
        'cast':[{'name':'Ana Torrent','character':'Ana','person_id':527,'profile_url':'@w185/missing.png'},
                {'name':'Isabel Tellería','character':'Isabel','person_id':0}]},
      'all':[{'name':'Víctor Erice','job':'Director','person_id':525},
             {'name':'Vera Nada','job':'director','person_id':0},
             {'name':'Pablo G. del Amo','job':'Editor','department':'Editing','person_id':530},
             {'name':'pablo g. del amo','job':'Editor','department':'Editing','person_id':530},
             {'name':'Ana Torrent','credit_type':'Cast','job':'Actor','person_id':527}, 7]})";
    const QString site = origin.toString();
    // The videos differ in what they can be opened with: a key alone, a URL beside a key, neither
    // of them, an ftp URL, and a key for a site without thumbnails here. Two trailers in different
    // languages test the order within a row.
    QByteArray videos = R"({'items':[],'all':[
        {'name':'Tráiler oficial','site':'YouTube','video_key':'k1','video_type':'Trailer','iso_639_1':'es','official':true},
        {'name':'Restored trailer','site':'YouTube','video_key':'k2','url':'%/watch?v=k2&t=3','video_type':'Trailer','iso_639_1':'en'},
        {'name':'Teaser','site':'Vimeo','video_key':'76979871','video_type':'Teaser','iso_639_1':'en'},
        {'name':'Lost clip','video_type':'Clip'},
        {'name':'FTP copy','url':'ftp://files.example.org/clip.mp4','video_type':'Clip'},
        {'name':'Elsewhere','site':'Dailymotion','video_key':'x9','video_type':'Featurette'}]})";
    // The origin is put in here because json() replaces quotes and "@" but not "%".
    videos.replace("%", site.toUtf8());
    // Pictures are named by a bare file path, with or without a leading slash, or by a full URL.
    // One poster has no picture at all, and two backdrops differ in letter case alone.
    QByteArray media = R"({
      'posters':[{'tmdb_file_path':'/colmena-poster.png','iso_639_1':'es','sort_order':1},
                 {'tmdb_file_path':'/jetee-poster.png','iso_639_1':'en'},
                 {'image_url':'@w500/twinpeaks-poster.png'},{'iso_639_1':'es'}],
      'backdrops':[{'tmdb_file_path':'colmena-backdrop.png'},{'image_url':'@w780/cleo-backdrop.png'},
                   {'image_url':'@w780/CLEO-BACKDROP.png'}],
      'logos':[{'local_url':'@w185/twinpeaks-backdrop.png'}]})";
    return {{u"title"_s, u"El espíritu de la colmena"_s},
            {u"content_type"_s, u"pelicula"_s},
            {u"thumbnail_url"_s, QString(pictures + u"w342/colmena-poster.png"_s)},
            {u"people"_s, json(people, pictures)},
            {u"videos"_s, json(videos, pictures)},
            {u"media"_s, json(media, pictures)}};
}

// Each field holds another kind of value than tabsDetail() gives it: a list for the groups, text
// for the credits, a list for the videos, and a number, an object and a bool for the picture
// lists.
QJsonObject wronglyTypedDetail()
{
    return {{u"title"_s, u"Sin datos"_s},
            {u"people"_s, QJsonObject {{u"groups"_s, QJsonArray {1}}, {u"all"_s, u"x"_s}}},
            {u"videos"_s, QJsonArray {QJsonObject {{u"name"_s, u"v"_s}}}},
            {u"media"_s, QJsonObject {{u"posters"_s, 3}, {u"backdrops"_s, QJsonObject()}, {u"logos"_s, true}}}};
}

// The little that is known of an entry before its detail is loaded; the id is what the site's
// answer is looked up by.
LibraryEntry card(int id, const QString &title)
{
    LibraryEntry entry;
    entry.id = id;
    entry.title = title;
    entry.contentType = u"pelicula"_s;
    return entry;
}

} // namespace

// The entry tab card's three panes and the gallery on the entry page in a real window, against a scripted
// site that serves the entry's pictures; outside links go to a recording opener.
class TestEntryTabsView : public QObject
{
    Q_OBJECT

    KitWindow _w;
    // The router gets this object's address in init(), and cleanup() destroys the router after
    // each test, so the gate outlives it.
    SignedInGate _gate;
    RecordingUrlOpener _opener;
    // Answers by entry id that replace tabsDetail(). They are read when the request arrives, so a
    // test inserts them before open(); init() empties the map.
    QHash<int, QJsonObject> _details;
    // Built from _w, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    EntryPageWindow _page {_w};

    // Hands the router, the navigation and the recording opener to the services before the page is
    // made. The result is false if the page does not show or its data does not arrive, so callers
    // check it before they look for items.
    bool open(int width = 1200, bool dark = false, bool mirrored = false)
    {
        QQmlContext *context = _w.newEngine();
        _w.shell.services.setRouter(_w.router.get());
        _w.shell.services.setNavigation(_w.navigation.get());
        _w.shell.services.setUrlOpener(&_opener);
        // Two entries, so that the page has a neighbour to move to: galleryKeys() uses entry 6 to
        // tell the page's own arrow keys from the gallery's.
        const QVariantList list {QVariant::fromValue(card(5, u"El espíritu de la colmena"_s)),
                                 QVariant::fromValue(card(6, u"Cría cuervos"_s))};
        context->setContextProperty(u"testList"_s, list);
        return _page.show(context, width, dark,
                          u"entry: testList[0]\n siblingEntries: testList\n siblingIndex: 0\n reviewsSection: null"_s,
                          mirrored ? u"LayoutMirroring.enabled: true\n LayoutMirroring.childrenInherit: true"_s
                                   : QString())
            && settled();
    }

    LibraryEntryNavigatorController *controller() const { return _page.controller(); }
    bool settled() const
    {
        // The id is read afresh on each poll. hasDetail() is asked as well as the loading flags,
        // because a flag is also false before a load has begun.
        return _page.waitUntil([this](LibraryEntryNavigatorController &c, EntryDataCache &cache) {
            const int id = c.currentEntryId();
            return cache.hasDetail(id) && !cache.detailLoading(id) && !cache.relationsLoading(id)
                && !cache.userListsLoading(id) && item(u"libraryEntryDetailTabs"_s);
        });
    }
    QList<QQuickItem *> items(const QString &name, QQuickItem *from = nullptr) const { return _w.items(name, from); }
    QQuickItem *item(const QString &name, QQuickItem *from = nullptr) const { return _w.item(name, from); }
    QStringList texts(const QString &name, QQuickItem *from = nullptr) const
    {
        QStringList list;
        for (QQuickItem *found : items(name, from))
            list.append(found->property("text").toString());
        return list;
    }
    // Brings `target` into the sheet's view and clicks its centre.
    bool click(QQuickItem *target)
    {
        if (!target)
            return false;
        QQuickItem *flick = item(u"libraryEntrySheetFlickable"_s);
        // An item outside the sheet's scrolling area, such as a gallery button, skips the
        // scrolling and is clicked where it stands.
        if (flick && flick->isAncestorOf(target)) {
            const auto centreInFlick = [&] { return target->mapToItem(flick, QPointF(0, target->height() / 2)).y(); };
            const bool shown = waitFor(
                [&] {
                    const qreal y = centreInFlick();
                    // A margin of 40 px at both edges keeps the click off the rim of the visible
                    // area.
                    if (y >= 40 && y <= flick->height() - 40)
                        return true;
                    const qreal maxY = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
                    const qreal now = flick->property("contentY").toReal();
                    // Scrolls the target's centre to the middle of the view. With a height of 600,
                    // contentY 100 and y 900 the new contentY is 100 + 900 - 300 = 700, or maxY if
                    // that is less. The next poll measures again, since the layout may still move.
                    flick->setProperty("contentY", std::clamp(now + y - flick->height() / 2, 0.0, maxY));
                    return false;
                },
                3000);
            if (!shown)
                return false;
        }
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    bool click(const QString &name)
    {
        if (!waitFor([&] { return item(name) != nullptr; }, 5000))
            return false;
        // Looked up again after the wait, which tells no more than that an item of that name
        // exists.
        return click(item(name));
    }
    // Chooses a tab and waits for its pane's height to settle.
    bool showTab(const QString &tab, const QString &pane)
    {
        if (!click(tab))
            return false;
        // With -1 as the start the first poll cannot match, so two polls in a row must see the
        // same positive height. A click during the change of height could miss its target.
        qreal last = -1;
        return waitFor(
            [&] {
                QQuickItem *panes = item(u"libraryEntryTabPanes"_s);
                QQuickItem *shown = item(pane);
                const qreal now = panes ? panes->height() : -1;
                const bool still = shown && now > 0 && qFuzzyCompare(now, last);
                last = now;
                letTimePass(50);
                return still;
            },
            5000);
    }
    bool gallerySettled() const
    {
        return waitFor(
            [this] {
                QQuickItem *panel = item(u"sheetPanel"_s);
                QQuickItem *gallery = item(u"libraryEntryGallery"_s);
                // Existing is not enough: the panel must also be fully opaque and both items must
                // have gained height, so that a test does not act on a sheet that is still
                // opening.
                return panel && gallery && panel->height() > 200 && panel->opacity() >= 1 && gallery->height() > 100;
            },
            5000);
    }
    QString counter() const
    {
        QQuickItem *found = item(u"libraryEntryGalleryCounter"_s);
        // Without a counter the text is empty, so a comparison fails with a readable message where
        // a null item would crash.
        return found ? found->property("text").toString() : QString();
    }
    bool closeSheets() { return _page.closeSheets(); }
    // The gallery's pager stands still on a page.
    bool pagerStill() const
    {
        qreal last = -1;
        return waitFor(
            [this, &last] {
                QQuickItem *pager = item(u"libraryEntryGalleryPager"_s);
                const qreal now = pager ? pager->property("contentX").toReal() : -1;
                // qFuzzyCompare() is relative and does not work against 0, the contentX of the
                // first page, so both sides are shifted by 1. A missing pager reads as -1 and is
                // never still. The mirrored test has its own check, because contentX may be
                // negative there.
                const bool still = now >= 0 && qFuzzyCompare(now + 1, last + 1);
                last = now;
                letTimePass(50);
                return still;
            },
            5000);
    }
    // The items named `prefix` and an index from 0, as far as they go.
    QList<QQuickItem *> numbered(const QString &prefix) const
    {
        QList<QQuickItem *> found;
        // The size of the list is the next index, so the search ends at the first gap: with items
        // 0, 1 and 2 it stops when index 3 is not found.
        while (QQuickItem *next = item(prefix + QString::number(found.size())))
            found.append(next);
        return found;
    }
    void saveScreenshot(const QString &name)
    {
        // The pointer moves to the corner, away from the item clicked last, so that its hover
        // shade is not in the picture.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        // Pictures decode and hover shades fade before the picture is taken.
        letTimePass(400);
        QVERIFY(_w.window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/entry_tabs_"_s + name
                                             + u".png"_s));
    }
    void pressKey(Qt::Key key, bool autoRepeat = false)
    {
        // Built by hand so that the auto-repeat flag can be set. sendEvent() delivers it before
        // returning, which is why tests can read the counter on the next line. No release follows
        // the press.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(_w.window, &press);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(S::load(u"en"_s));
        // Pictures, thumbnails and video pages all come from the double.
        QVERIFY(_w.start([this](AppConfig &config) {
            config.imageOrigin = _w.site.origin();
            config.thumbnailOrigin = _w.site.origin();
            config.vimeoThumbnailOrigin = _w.site.origin();
            config.youtubeWebOrigin = _w.site.origin();
        }));
        SampleSiteEntryDetail::installPictures(_w.site);
        // The video thumbnails: one picture of the double for every key.
        _w.site.routePattern("GET", u"/vi/{}/hqdefault.jpg"_s, [](const RecordedRequest &) {
            return ScriptedResponse::raw(200, SampleSiteEntryDetail::picture(u"cleo-backdrop.png"_s, u"w342"_s),
                                         "image/png");
        });
        _w.site.routePattern("GET", u"/{}"_s, [](const RecordedRequest &request) {
            // An address that does not end in .jpg gets a 404 here, so a wrong thumbnail URL does
            // not pass for a picture.
            if (!request.path.endsWith(u".jpg"))
                return ScriptedResponse::raw(404, "Not Found", "text/plain");
            return ScriptedResponse::raw(200, SampleSiteEntryDetail::picture(u"twinpeaks-backdrop.png"_s, u"w342"_s),
                                         "image/png");
        });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}"), [this](const RecordedRequest &request) {
            const int id = request.path.section(u'/', -1).toInt();
            // The last part of the path is the id. An id not in _details gets the standard
            // content, so entry 6 shows the same tabs as entry 5.
            const QJsonObject detail = _details.value(id, tabsDetail(_w.site.origin()));
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"entry"_s, detail}});
        });
        // Relations, watches and lists are answered as empty successes: settled() waits for the
        // relations and the user lists to finish loading, and these tests need nothing from them.
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/relations"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"relations":{}})");
        });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/watches"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"entries":[],"total":0})");
        });
        _w.site.route("GET", SiteDouble::apiPath(u"/lists"),
                      ScriptedResponse::json(200, R"({"success":true,"lists":[]})"));
        // Set once for the whole run; init() resets the recorded calls and the success flag but
        // leaves the schemes.
        _opener.openableSchemes = {u"http"_s, u"https"_s};
    }

    void init()
    {
        failOnUnexpectedWarnings();
        _w.state->setAuthToken(u"entry-token"_s);
        // The router comes first, since navigation is made from its pointer, and the awaited
        // goTo() leaves /home as the one page the tests count from.
        _w.router.reset(createAppRouter(&_gate));
        _w.navigation = std::make_unique<AppNavigation>(_w.router.get());
        awaitTask(_w.router->goTo(u"/home"_s));
        _details.clear();
        // Emptied so that a test finds its own sheets in the list: imagesPaneAndGallery() expects
        // exactly one and reads the first.
        _page.sheets().clear();
        _opener.calls.clear();
        _opener.openSucceeds = true;
    }

    void cleanup()
    {
        // The model tests open no window, so there may be none to close sheets in. With a window,
        // the sheets go before it does, and the router goes last because navigation holds a
        // pointer to it.
        if (_w.window)
            closeSheets();
        _w.close();
        _w.navigation.reset();
        _w.router.reset();
    }

    // Whether the credits pane shows credits or "No data", and which sections it holds.
    void peopleModelSections_data()
    {
        QTest::addColumn<QByteArray>("people");
        QTest::addColumn<bool>("hasCredits");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<int>("cast");
        QTest::addColumn<int>("crew");
        QTest::newRow("a cast of blank names: no cast section, but no \"No data\" either")
            << QByteArray("{'groups':{'cast':[{'name':' '},{'name':''}]}}") << true << QStringList() << 0 << 0;
        // Neither record is left for the crew: A is a cast credit and B has the job Director. With
        // no groups either, there is nothing to show.
        QTest::newRow("only acting credits in all: No data")
            << QByteArray("{'groups':{},'all':[{'name':'A','credit_type':'cast'},{'name':'B','job':'Director'}]}")
            << false << QStringList() << 0 << 0;
        // The text names photography before directing and the expected order is the reverse, so
        // the order in which the site writes the groups does not count. Music falls out because
        // its one name is blank.
        QTest::newRow("roles in order, unnamed ones left out")
            << QByteArray("{'groups':{'photography':[{'name':'P'}],'music':[{'name':' '}],'directing':[{'name':'D'}]}}")
            << true << QStringList {u"directing"_s, u"photography"_s} << 0 << 0;
        // The "groups" key is absent here, so the crew list alone is enough for the pane to have
        // credits.
        QTest::newRow("remaining crew alone")
            << QByteArray("{'all':[{'name':'E','job':'Editor'}]}") << true << QStringList() << 0 << 1;
        QTest::newRow("a list as people") << QByteArray("[{'name':'A'}]") << false << QStringList() << 0 << 0;
    }
    void peopleModelSections()
    {
        QFETCH(QByteArray, people);
        QFETCH(bool, hasCredits);
        QFETCH(QStringList, roles);
        QFETCH(int, cast);
        QFETCH(int, crew);
        LibraryEntryPeopleModel model;
        // toVariant() turns the JSON into nested maps and lists, the form setDetail() is given.
        model.setDetail(QVariantMap {{u"people"_s, json(people, {}).toVariant()}});
        QCOMPARE(model.hasCredits(), hasCredits);
        QStringList shownRoles;
        for (const QVariant &group : model.keyCrewGroups())
            shownRoles.append(group.toMap().value(u"role"_s).toString());
        QCOMPARE(shownRoles, roles);
        QCOMPARE(model.cast().size(), cast);
        QCOMPARE(model.remainingCrew().size(), crew);
    }

    // The images pane's empty state counts records, the strips only pictures with a URL.
    void imagesModelEmptyState()
    {
        LibraryEntryImagesModel model;
        model.setDetail(
            QVariantMap {{u"media"_s, json("{'backdrops':[{'iso_639_1':'en'}],'posters':[{}]}", {}).toVariant()}});
        // The backdrop has a language but no picture. It still counts as a record, so the model is
        // not empty, although it adds nothing to the strips or the gallery.
        QVERIFY(!model.empty());
        QVERIFY(model.posters().isEmpty() && model.backdrops().isEmpty() && model.logos().isEmpty());
        QVERIFY(model.galleryUrls().isEmpty());
        // A record without any field and a text in place of a list both count as nothing, so this
        // time the model is empty.
        model.setDetail(QVariantMap {{u"media"_s, json("{'posters':[{}],'logos':'x'}", {}).toVariant()}});
        QVERIFY(model.empty());
        // The poster's URL is trimmed and makes a gallery of one, even when the media hold no
        // usable picture.
        model.setPosterUrl(u" https://p/poster.jpg "_s);
        QCOMPARE(model.galleryUrls(), QStringList {u"https://p/poster.jpg"_s});
    }

    // The credits' sections, the remaining crew's filter and the role cards' widths.
    void artisticPaneShowsTheCredits()
    {
        QVERIFY(open());
        QQuickItem *pane = item(u"libraryEntryArtisticPane"_s);
        QVERIFY(pane);
        // Two of the four groups are missing from the titles: music has just a blank name and
        // photography is a text, not a list.
        QCOMPARE(texts(u"libraryEntryRoleTitle"_s), (QStringList {u"Directing"_s, u"Writing"_s}));
        const QList<QQuickItem *> roles = items(u"libraryEntryRoleGroupCard"_s);
        QCOMPARE(roles.size(), 2);
        // One person: 84 px unless the title is wider; two people: 168.
        QVERIFY(roles.at(0)->width() >= 84 && roles.at(0)->width() < 120);
        QCOMPARE(roles.at(1)->width(), 168.0);
        // Starting from the strip keeps out the names on the role cards, whose items have the same
        // name.
        QCOMPARE(texts(u"libraryEntryPersonName"_s, item(u"libraryEntryCastStrip"_s)),
                 (QStringList {u"Ana Torrent"_s, u"Isabel Tellería"_s}));
        QCOMPARE(texts(u"libraryEntryPersonSubtitle"_s, item(u"libraryEntryCastStrip"_s)),
                 (QStringList {u"Ana"_s, u"Isabel"_s}));
        // The director in lower case stays, the same person and job shows once, the actor goes.
        QCOMPARE(texts(u"libraryEntryPersonName"_s, item(u"libraryEntryCrewStrip"_s)),
                 (QStringList {u"Vera Nada"_s, u"Pablo G. del Amo"_s}));
        // Job and department are joined by a dot; Vera Nada has no department, so her job stands
        // alone, in the letter case the site sent.
        QCOMPARE(texts(u"libraryEntryPersonSubtitle"_s, item(u"libraryEntryCrewStrip"_s)),
                 (QStringList {u"director"_s, u"Editor · Editing"_s}));
    }

    // A director's card opens the library on that person's entries; a person without a site id opens
    // nothing.
    void personCardsOpenThePersonsLibrary()
    {
        QVERIFY(open());
        // Index 1 of the cast is Isabel Tellería, whose person_id is 0. The fixed wait gives an
        // unwanted page time to open before the stack is checked.
        QVERIFY(click(u"libraryEntryPerson_cast_1"_s));
        letTimePass(200);
        QCOMPARE(_w.router->locations(), QStringList {u"/home"_s});
        QVERIFY(click(u"libraryEntryPerson_directing_0"_s));
        QTRY_COMPARE(_w.router->locations().size(), 2);
        // The address holds the sort, the id and the name, with the name percent-encoded as UTF-8:
        // í becomes %C3%AD and the blank %20.
        QCOMPARE(_w.router->locations().last(),
                 u"/library?orderby=ficha_fecha_asc&persona_id=525&texto_busqueda=V%C3%ADctor%20Erice"_s);
        QCOMPARE(_w.router->pages().last().source.fileName(), u"LibraryPage.qml"_s);
    }

    // Rows by type, the interface language first within a type, and the cards' openings.
    void videosPaneRowsAndOpenings()
    {
        QVERIFY(open(1000));
        QVERIFY(showTab(u"libraryEntryTabVideos"_s, u"libraryEntryVideosPane"_s));
        QCOMPARE(texts(u"libraryEntryVideoRowTitle"_s),
                 (QStringList {u"Trailers:"_s, u"Teaser trailers / Previews:"_s, u"Scenes:"_s, u"Featurettes:"_s}));
        QList<QQuickItem *> cards;
        // Item names hold the row and the place in it, so the rows of 2, 1, 2 and 1 cards join
        // into one list: 0 and 1 are the trailers, 2 the teaser, 3 and 4 the scenes, 5 the
        // featurette. The cases below use these numbers.
        for (int row = 0; row < 4; ++row)
            cards += numbered(u"libraryEntryVideo_%1_"_s.arg(row));
        QCOMPARE(cards.size(), 6);
        QCOMPARE(cards.at(0)->width(), 300.0);
        // The site lists the Spanish trailer first; the English one moves ahead of it because the
        // interface is English.
        QCOMPARE(texts(u"libraryEntryVideoName"_s).mid(0, 2),
                 (QStringList {u"Restored trailer"_s, u"Tráiler oficial"_s}));
        QCOMPARE(texts(u"libraryEntryVideoDetail"_s).value(1), u"Trailer · ES · Official"_s);
        // Another site: the video icon, not a thumbnail.
        QQuickItem *elsewhere = cards.at(5);
        QTRY_VERIFY(item(u"libraryEntryVideoIcon"_s, elsewhere));
        QTRY_VERIFY(!item(u"libraryEntryVideoIcon"_s, cards.at(1)));

        UiKit *kit = UiKit::of(_w.engine.get());
        // Its own URL wins over the key; the play button and the full-screen button open alike.
        QVERIFY(click(item(u"libraryEntryVideoPlay"_s, cards.at(0))));
        QVERIFY(click(item(u"libraryEntryVideoFullScreen"_s, cards.at(1))));
        QTRY_COMPARE(_opener.calls.size(), 2);
        QCOMPARE(_opener.calls.at(0).url, QUrl(_w.site.origin().toString() + u"/watch?v=k2&t=3"_s));
        QCOMPARE(_opener.calls.at(0).mode, UrlOpener::Mode::ExternalApplication);
        // This video has a key and no URL, so its address is built from the configured YouTube
        // origin, which initTestCase() points at the double.
        QCOMPARE(_opener.calls.at(1).url, QUrl(_w.site.origin().toString() + u"/watch?v=k1"_s));

        struct Case
        {
            int card;
            bool openerSucceeds;
            QString message;
        };
        // Cards 3 and 4 stand in another order than in the JSON: the ftp copy comes before the
        // lost clip, which has nothing to open.
        const Case cases[] = {
            {4, true, u"Could not open video"_s}, // neither URL nor key
            {3, true, u"Invalid video URL"_s}, // an ftp URL is not handed over
            {1, false, u"Could not open video"_s}, // the system refuses
        };
        for (const Case &c : cases) {
            // Clears the message of the case before, so that the comparison below cannot be met by
            // an old text.
            kit->snackBar()->dismiss();
            _opener.calls.clear();
            _opener.openSucceeds = c.openerSucceeds;
            QVERIFY(click(item(u"libraryEntryVideoPlay"_s, cards.at(c.card))));
            QTRY_COMPARE(kit->snackBar()->message(), c.message);
            QCOMPARE(kit->snackBar()->type(), QVariant(-1));
            // Covers whatever reached the opener, which may be nothing: in each case a recorded
            // call must have a web address.
            for (const RecordingUrlOpener::Call &call : std::as_const(_opener.calls))
                QVERIFY(call.url.scheme() == u"http" || call.url.scheme() == u"https");
        }
    }

    // The posters in display order, the backdrops and logos, and a backdrop opening the gallery there.
    void imagesPaneAndGallery()
    {
        QVERIFY(open(1200));
        QVERIFY(showTab(u"libraryEntryTabImages"_s, u"libraryEntryImagesPane"_s));
        const QString pictures = _w.site.origin().toString() + u"/t/p/"_s;
        const auto sources = [this](const QString &prefix) {
            QStringList list;
            for (QQuickItem *picture : numbered(prefix))
                list.append(picture->property("source").toString());
            return list;
        };
        // Spanish after English (the interface is English), none last; the TMDB URL downscaled.
        QCOMPARE(sources(u"libraryEntryPoster_"_s),
                 (QStringList {pictures + u"w342/jetee-poster.png"_s, pictures + u"w342/colmena-poster.png"_s,
                               pictures + u"w342/twinpeaks-poster.png"_s}));
        // The two URLs that differ in letter case are both kept in the strip, each as its own
        // picture.
        QCOMPARE(sources(u"libraryEntryBackdrop_"_s),
                 (QStringList {pictures + u"w342/colmena-backdrop.png"_s, pictures + u"w342/cleo-backdrop.png"_s,
                               pictures + u"w342/CLEO-BACKDROP.png"_s}));
        // The logo is given by a local URL and keeps its size w185, where posters and backdrops
        // are brought to w342.
        QCOMPARE(sources(u"libraryEntryLogo_"_s), QStringList {pictures + u"w185/twinpeaks-backdrop.png"_s});

        // The second backdrop: the poster, three posters of the strip (the poster once), then the backdrops.
        QVERIFY(click(item(u"libraryEntryBackdrop_1"_s)));
        QVERIFY(gallerySettled());
        QCOMPARE(_page.sheets().size(), 1);
        QCOMPARE(_page.sheets().first()->title(), u"Gallery"_s);
        QCOMPARE(_page.sheets().first()->initialChildSize(), 0.92);
        QCOMPARE(_page.sheets().first()->minChildSize(), 0.38);
        QCOMPARE(_page.sheets().first()->maxChildSize(), 0.96);
        // The gallery uses larger pictures than the strips: bare file paths are asked for at w780,
        // while full URLs keep the size they were given, such as w500 for the third poster.
        QCOMPARE(_page.sheets().first()->options().value(u"urls"_s).toStringList(),
                 (QStringList {pictures + u"w342/colmena-poster.png"_s, pictures + u"w780/jetee-poster.png"_s,
                               pictures + u"w780/colmena-poster.png"_s, pictures + u"w500/twinpeaks-poster.png"_s,
                               pictures + u"w780/colmena-backdrop.png"_s, pictures + u"w780/cleo-backdrop.png"_s,
                               pictures + u"w780/CLEO-BACKDROP.png"_s, pictures + u"w185/twinpeaks-backdrop.png"_s}));
        // The clicked backdrop comes after the entry's poster, three posters and one backdrop, so
        // its index is 1 + 3 + 1 = 5 and the counter, which starts at 1, shows 6.
        QCOMPARE(counter(), u"6 / 8"_s);
        // Each step waits for the pager to rest, so that the next key or click starts from a
        // settled page.
        QVERIFY(pagerStill());
        pressKey(Qt::Key_Right);
        QCOMPARE(counter(), u"7 / 8"_s);
        QVERIFY(pagerStill());
        QVERIFY(closeSheets());

        // Either of two URLs that differ in letter case opens at the first of them.
        QVERIFY(click(item(u"libraryEntryBackdrop_2"_s)));
        QVERIFY(gallerySettled());
        QCOMPARE(counter(), u"6 / 8"_s);
        QVERIFY(closeSheets());

        // The banner's poster opens at the poster.
        QVERIFY(click(u"heroPosterTapArea"_s));
        QVERIFY(gallerySettled());
        QCOMPARE(counter(), u"1 / 8"_s);
    }

    // Arrow keys of the whole window while the gallery is open: a move per press, none for repeats, the
    // ends reported as handled; the entry page's own arrows come back when it closes.
    void galleryKeys()
    {
        QVERIFY(open(1200));
        QVERIFY(showTab(u"libraryEntryTabImages"_s, u"libraryEntryImagesPane"_s));
        QVERIFY(click(item(u"libraryEntryLogo_0"_s)));
        QVERIFY(gallerySettled());
        QCOMPARE(counter(), u"8 / 8"_s);
        // At the end of the list the next arrow stays in place but is disabled, so it has to be
        // found first and then asked.
        QVERIFY(item(u"libraryEntryGalleryNext"_s) && !item(u"libraryEntryGalleryNext"_s)->isEnabled());
        QVERIFY(item(u"libraryEntryGalleryPrevious"_s)->isEnabled());

        // On the last picture Right is handled: nothing moves, not even the entry under the sheet.
        pressKey(Qt::Key_Right);
        // Leaves time for a late move of the pictures or of the page below before both are
        // checked.
        letTimePass(100);
        QCOMPARE(counter(), u"8 / 8"_s);
        QCOMPARE(controller()->currentEntryId(), 5);

        // A held key: one press and its repeats move one picture.
        pressKey(Qt::Key_Left);
        // The four repeats follow one real press; if they counted, the counter would go from 8
        // down to 3 and not to 7.
        for (int i = 0; i < 4; ++i)
            pressKey(Qt::Key_Left, true);
        QCOMPARE(counter(), u"7 / 8"_s);
        QVERIFY(pagerStill());
        QCOMPARE(controller()->currentEntryId(), 5);
        QVERIFY(click(u"libraryEntryGalleryPrevious"_s));
        QCOMPARE(counter(), u"6 / 8"_s);
        QVERIFY(pagerStill());

        QVERIFY(closeSheets());
        // The key handler may be deleted some time after the sheet has closed. While it exists it
        // could still take the Right key, so the test waits until the window has none.
        QTRY_VERIFY(_w.window->findChildren<LibraryEntryGalleryKeys *>().isEmpty());
        QTest::keyClick(_w.window, Qt::Key_Right);
        // With the gallery gone, the same key moves the page from entry 5 to its neighbour, entry
        // 6.
        QTRY_COMPARE(controller()->currentEntryId(), 6);
    }

    // The arrows show from 720 px with more than one picture; the keys move the pictures anyway.
    void galleryArrowsOnlyWhereShown_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("onePicture");
        QTest::addColumn<bool>("arrows");
        // 720 and 719 px stand on either side of the limit; the third row is wide enough and lacks
        // arrows because of its single picture.
        QTest::newRow("720 px, eight pictures") << 720 << false << true;
        QTest::newRow("719 px") << 719 << false << false;
        QTest::newRow("one picture") << 1200 << true << false;
    }
    void galleryArrowsOnlyWhereShown()
    {
        QFETCH(int, width);
        QFETCH(bool, onePicture);
        QFETCH(bool, arrows);
        if (onePicture) {
            QJsonObject detail = tabsDetail(_w.site.origin());
            // Without media the entry's own thumbnail is left as the one picture, hence "1 / 1".
            // The change has to be made before open(), which is when the detail is requested.
            detail.insert(u"media"_s, QJsonObject());
            _details.insert(5, detail);
        }
        QVERIFY(open(width));
        QVERIFY(click(u"heroPosterTapArea"_s));
        QVERIFY(gallerySettled());
        // Presence is tested, not whether the arrow is enabled: on the first picture the previous
        // arrow exists too when the window is wide enough.
        QCOMPARE(item(u"libraryEntryGalleryNext"_s) != nullptr, arrows);
        QCOMPARE(item(u"libraryEntryGalleryPrevious"_s) != nullptr, arrows);
        QCOMPARE(counter(), onePicture ? u"1 / 1"_s : u"1 / 8"_s);
        pressKey(Qt::Key_Right);
        // Holds for the 719 px row as well, so the keys do not depend on the arrow buttons.
        QCOMPARE(counter(), onePicture ? u"1 / 1"_s : u"2 / 8"_s);
    }

    // Mirrored, the pictures run from right to left: the picture counted is the one in view, Left goes on and
    // Right goes back, as the arrows point, and the previous arrow stands at the right edge.
    void galleryInAMirroredWindow()
    {
        QVERIFY(open(1200, false, true));
        QVERIFY(click(u"heroPosterTapArea"_s));
        QVERIFY(gallerySettled());
        QQuickItem *pager = item(u"libraryEntryGalleryPager"_s);
        QVERIFY(pager);
        // The index of the picture in the middle of the pager once it stands still.
        const auto shownIndex = [pager] {
            int index = -1;
            qreal last = 1.0e9;
            const bool still = waitFor(
                [&] {
                    const qreal now = pager->property("contentX").toReal();
                    // In a mirrored list contentX can be negative or 0, so both sides are shifted
                    // by a million before the relative comparison. The start value of 1.0e9 keeps
                    // the first poll from matching.
                    const bool same = qFuzzyCompare(now + 1.0e6, last + 1.0e6);
                    last = now;
                    letTimePass(50);
                    return same;
                },
                5000);
            // indexAt() takes content coordinates, so half the pager's width is added to contentX
            // to reach the middle of the view. If the pager never rests, the index stays -1 and
            // the comparison fails.
            if (still)
                QMetaObject::invokeMethod(pager, "indexAt", Q_RETURN_ARG(int, index),
                                          Q_ARG(qreal, last + pager->width() / 2), Q_ARG(qreal, pager->height() / 2));
            return index;
        };
        QCOMPARE(counter(), u"1 / 8"_s);
        // Checked next to the counter each time, because the counter alone could change while
        // another picture is in view.
        QCOMPARE(shownIndex(), 0);
        QVERIFY(item(u"libraryEntryGalleryPrevious"_s)->mapToScene({}).x()
                > item(u"libraryEntryGalleryNext"_s)->mapToScene({}).x());

        pressKey(Qt::Key_Left);
        QCOMPARE(counter(), u"2 / 8"_s);
        QCOMPARE(shownIndex(), 1);
        QVERIFY(click(u"libraryEntryGalleryNext"_s));
        QCOMPARE(counter(), u"3 / 8"_s);
        QCOMPARE(shownIndex(), 2);
        pressKey(Qt::Key_Right);
        QCOMPARE(counter(), u"2 / 8"_s);
        QCOMPARE(shownIndex(), 1);
    }

    // Credits, videos and pictures of the wrong kinds show the empty panes, without a warning.
    void wronglyTypedTabsShowTheEmptyPanes()
    {
        // Has to be in place before open(), since the answer is chosen when the request arrives.
        _details.insert(5, wronglyTypedDetail());
        QVERIFY(open(1200));
        // The credits pane is the one shown at the start, so no tab is clicked for it.
        QVERIFY(item(u"libraryEntryNoPeople"_s));
        QVERIFY(showTab(u"libraryEntryTabImages"_s, u"libraryEntryNoImages"_s));
        QVERIFY(showTab(u"libraryEntryTabVideos"_s, u"libraryEntryNoVideos"_s));
        // Without pictures the poster opens no gallery.
        QQuickItem *poster = _w.window->findChild<QQuickItem *>(u"heroPosterTapArea"_s);
        QVERIFY(poster);
        // This detail has no thumbnail_url either, so there is no picture at all for a gallery and
        // the poster's tap area is switched off.
        QVERIFY(!poster->property("enabled").toBool());
    }

    // Each pane and the gallery, wide and narrow, in both themes.
    void screenshots_data() { addWidthThemeRows(); }
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(width, dark));
        const QString suffix = u"_%1_%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        const struct
        {
            QString tab;
            QString pane;
            QString name;
        } panes[] = {
            {u"libraryEntryTabArtistic"_s, u"libraryEntryArtisticPane"_s, u"artistic"_s},
            {u"libraryEntryTabImages"_s, u"libraryEntryImagesPane"_s, u"images"_s},
            {u"libraryEntryTabVideos"_s, u"libraryEntryVideosPane"_s, u"videos"_s},
        };
        for (const auto &pane : panes) {
            QVERIFY(showTab(pane.tab, pane.pane));
            QQuickItem *flick = item(u"libraryEntrySheetFlickable"_s);
            QQuickItem *tabs = item(u"libraryEntryDetailTabs"_s);
            // The place of the tabs is measured in the scrolled content, not in the window, so it
            // can serve as a contentY. Tabs at 500 give 484, which leaves 16 px above them; tabs
            // at 10 give 0.
            const qreal top = tabs->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            flick->setProperty("contentY", std::max(0.0, top - 16));
            saveScreenshot(pane.name + suffix);
        }
        // The loop ends on the videos tab, so the pictures tab has to be chosen again before a
        // backdrop can be clicked.
        QVERIFY(showTab(u"libraryEntryTabImages"_s, u"libraryEntryImagesPane"_s));
        QVERIFY(click(item(u"libraryEntryBackdrop_0"_s)));
        QVERIFY(gallerySettled());
        QVERIFY(pagerStill());
        // A settled sheet may still hold a picture that is loading; waiting for "ready" keeps an
        // empty frame out of the screenshot.
        QTRY_VERIFY(item(u"libraryEntryGalleryImage"_s)
                    && item(u"libraryEntryGalleryImage"_s)->property("ready").toBool());
        saveScreenshot(u"gallery"_s + suffix);
    }
};

REELMONDE_TEST_CASE(TestEntryTabsView)
#include "test_entry_tabs_view.moc"
