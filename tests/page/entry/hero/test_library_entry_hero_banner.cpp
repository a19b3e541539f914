/*
 * Loads a QML harness with the entry page's hero banner into a real window and checks what it
 * shows and how it reacts. Setup starts a local site once, signs in and keeps the token, and the
 * tests fetch details from that site through the content API. A test opens a fresh window, sets
 * the harness's properties and lets events run. It then finds items by object name, or reads the
 * banner's model for values that are not directly visible. Cleanup drops the engine and restores
 * the token, so tests do not depend on each other's windows or sign-in state.
 */
#include "api/api_client.h"
#include "api/reelmonde_content_api.h"
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_entry_detail.h"
#include "doubles/site_double.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/lookup_value.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/widget_setup.h"
#include "json/json_writer.h"

#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// The QML modules are linked in as static plugins. These macros refer to them explicitly and must
// stand at namespace scope; without them the engine could not find the modules when the harness
// imports them.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;

// The entry page's hero banner in a real window, fed with the sample site's details (film 101, the series
// 103 and the other sample entries), a detail of wrong kinds, an empty one and a failed load.
class TestLibraryEntryHeroBanner : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the engine with its window goes first, then the
    // state, the site and at last this directory. Keep that order when adding members, since the
    // later ones use the earlier ones.
    QTemporaryDir _dataDir;
    SiteDouble _site;
    SampleSite _sample;
    // Built from the sample above, so it has to be declared after it.
    SampleSiteCatalogue _catalogue {_sample};
    std::unique_ptr<AppState> _state;
    // The token from the one login in initTestCase(), kept so that cleanup() can sign in again
    // without a request after a test has signed out.
    QString _token;
    KitShell _shell;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    // A root object of the engine and destroyed with it, so it is not deleted here and is valid
    // only while that engine lives.
    QQuickWindow *_window = nullptr;

    QString origin() const { return _site.origin().toString(); }
    // A poster the sample site serves, at the size the site's thumbnails use.
    QString posterUrl(const QString &file) const { return origin() + u"/t/p/w342/"_s + file; }

    // Runs the real content API and waits for its answer. As it returns a value it cannot use
    // QVERIFY, so a missing sample entry ends the whole run with qFatal. Comparing with
    // QVariant(true) also catches an answer that has no "success" key.
    QVariantMap detailOf(int id)
    {
        const QVariantMap answer = awaitTask(ReelmondeContentApi::getLibraryEntryDetail(id));
        if (answer.value(u"success"_s) != QVariant(true))
            qFatal("the sample site gave no detail for %d", id);
        return answer.value(u"entry"_s).toMap();
    }

    // Every key the banner reads, each holding a JSON value of the wrong kind, nested ones included.
    static QVariantMap wrongKinds()
    {
        const QByteArray json = R"({
            "thumbnail_url": {"url": "x"}, "rating_average": "high", "rating_total": [3], "my_rating": true,
            "technical": {"recommended_age": {"min": 12}, "year": [], "duration_minutes": "long"},
            "media": {"backdrops": "none", "posters": 4, "logos": {}},
            "content_localized": null, "tagline_localized": false,
            "content_redeem_counts": {"download_users": {}, "online_users": "many"},
            "ids": [], "titles": "x", "taxonomies": 5, "list_stats": "y", "people": [], "videos": 1
        })";
        // Going through the JSON parser gives the values the variant types that a parsed answer
        // has, null included, which hand-built variants might not match.
        return QJsonDocument::fromJson(json).object().toVariantMap();
    }

    // Kit and shell are attached before the harness is loaded, because its imports and bindings
    // are resolved during the load. A second call in one test replaces the engine together with
    // its window, so item pointers found earlier must not be used after it.
    void open(bool dark, int width = 1200)
    {
        _engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*_engine);
        _shell.attachTo(_engine.get());
        _engine->load(QUrl::fromLocalFile(QStringLiteral(HARNESS_QML)));
        QVERIFY(!_engine->rootObjects().isEmpty());
        _window = qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst());
        QVERIFY(_window);
        setDark(dark);
        _window->setWidth(width);
        // Waiting for exposure means the window is really on screen, which the mouse clicks,
        // picture loads and screenshots rely on.
        QVERIFY(QTest::qWaitForWindowExposed(_window, scaledMs(5000)));
    }

    void setDark(bool dark) { _window->setProperty("dark", dark); }

    void show(const QVariantMap &detail, int entryId)
    {
        // Id and detail are both set before events run, so the model sees them as one change.
        // Running events between the two would pair the new id with the previous entry's detail.
        _window->setProperty("entryId", entryId);
        _window->setProperty("detail", detail);
        // The model reads its inputs once they have all arrived.
        QCoreApplication::processEvents();
    }

    // Searches the visual tree depth first and returns the first match; the starting item itself
    // is not considered. A null start gives null, so inside() can pass on a parent that was not
    // found.
    static QQuickItem *below(QQuickItem *from, const QString &name)
    {
        if (!from)
            return nullptr;
        for (QQuickItem *child : from->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = below(child, name))
                return found;
        }
        return nullptr;
    }
    // Callers such as shows() use the result without checking it, so the name must exist in the
    // harness. The warning tells which one was missing. A hidden item is still found, as the
    // search looks at names and not at visibility.
    QQuickItem *find(const QString &name) const
    {
        QQuickItem *item = below(_window->contentItem(), name);
        if (!item)
            qWarning("no item %s", qPrintable(name));
        return item;
    }
    // Limits the search to one part of the banner. This matters where the place is what is being
    // tested, as with the stats row, which stands in a different panel depending on the width.
    QQuickItem *inside(const QString &parent, const QString &name) const { return below(find(parent), name); }
    // The model is read through its properties, so the test needs no access to its C++ type.
    QObject *model() const { return find(u"banner"_s)->property("model").value<QObject *>(); }
    // Gives the effective visibility: an item inside a hidden parent counts as not shown, even if
    // its own "visible" is set.
    bool shows(const QString &name) const { return find(name)->isVisible(); }
    // MouseArea's own "enabled" (taking presses), not the item's.
    bool tapsOpenTheGallery() const { return find(u"heroPosterTapArea"_s)->property("enabled").toBool(); }
    // QTest::mouseClick takes window coordinates, so the item's own centre is mapped to the scene
    // first.
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // The poster counts as done when it has a source and its error placeholder is hidden. The
    // backdrop also counts as done when it failed or is hidden, so entries with a broken backdrop
    // do not run into the time limit. A test that needs the backdrop loaded has to check "ready"
    // itself.
    void waitForPictures()
    {
        QTRY_VERIFY(!propertyOf(find(u"heroPoster"_s), "source").toString().isEmpty()
                    && !valueOf(inside(u"heroPoster"_s, u"posterError"_s), &QQuickItem::isVisible));
        QQuickItem *backdrop = find(u"heroBackdropPicture"_s);
        QTRY_VERIFY(backdrop->property("ready").toBool() || backdrop->property("failed").toBool()
                    || !backdrop->isVisible());
    }

    void fitWindowToBanner()
    {
        QQuickItem *banner = find(u"banner"_s);
        // Rounds up so the last fraction of a pixel is not cut off, and stops at 2000: an implicit
        // height of 731.4 gives 732, and 2600 gives 2000. The resize may take effect later, hence
        // the wait, which works out the target again on each try.
        _window->setHeight(int(std::ceil(std::min(banner->implicitHeight(), 2000.0))));
        QTRY_COMPARE(_window->height(), int(std::ceil(std::min(banner->implicitHeight(), 2000.0))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
        QQuickStyle::setStyle(u"Material"_s);
        QVERIFY(_dataDir.isValid());
        qputenv("REELMONDE_DATA_DIR", _dataDir.path().toUtf8());
        // The site must be listening before its origin goes into the configuration below.
        QVERIFY(_site.listen());
        _sample.install(_site);
        _catalogue.install(_site);
        _catalogue.addSampleActivity();
        AppConfig config = AppConfig::defaults();
        // API calls and pictures both go to the local site, which is why the expected picture URLs
        // in the tests start with its origin.
        config.siteOrigin = _site.origin();
        config.imageOrigin = _site.origin();
        config.webAppOrigin = QUrl(u"http://127.0.0.1:9"_s);
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
        _state->setAppVersion(u"1.0.0"_s);
        const OrderedJsonObject body {{u"login"_s, u"cinefilo"_s},
                                      {u"password"_s, SampleSite::samplePassword.toString()}};
        // Logging in sends no token, since there is none yet; the one in the answer is set on the
        // state at the end and used by the requests that follow.
        const ApiResponse response = awaitTask(ApiClient::send(
            {.method = "POST", .path = u"/auth/login"_s, .body = body.toJson(), .tokenPolicy = TokenPolicy::None}));
        QCOMPARE(response.statusCode, 200);
        _token = QJsonDocument::fromJson(response.body).object().value(u"token").toString();
        QVERIFY(!_token.isEmpty());
        _state->setAuthToken(_token);
    }
    void init() { failOnUnexpectedWarnings(); }
    // Runs after each test and each data row, also when one fails. Clearing the pointer matters
    // because the window has gone with the engine, and the token is set again for the sake of a
    // test that signed out.
    void cleanup()
    {
        _engine.reset();
        _window = nullptr;
        _state->setAuthToken(_token);
    }

    void filmShowsPosterBackdropSynopsisAndBadge()
    {
        open(false);
        show(detailOf(101), 101);
        waitForPictures();
        // Poster and backdrop are asked for in different sizes, w342 for the first and w780 for
        // the second.
        QCOMPARE(model()->property("posterUrl").toString(), posterUrl(u"colmena-poster.png"_s));
        QCOMPARE(model()->property("backdropUrl").toString(), origin() + u"/t/p/w780/colmena-backdrop.png"_s);
        // waitForPictures() also accepts a failed or hidden backdrop, so a real load is demanded
        // separately here.
        QTRY_VERIFY(propertyOf(find(u"heroBackdropPicture"_s), "ready").toBool());
        QVERIFY(shows(u"heroBackdropScrim"_s));
        QVERIFY(find(u"heroSynopsis"_s)->property("value").toString().startsWith(u"In 1940, in a remote"_s));
        // The passage is taken from further inside the text, so a synopsis cut off after its
        // beginning would not pass.
        QVERIFY(find(u"heroSynopsis"_s)->property("value").toString().contains(u"lives on. Her sister"_s));
        QCOMPARE(find(u"heroTagline"_s)->property("value").toString(), u"A child's search for a gentle monster"_s);
        QVERIFY(shows(u"heroAgeBadge"_s));
        QCOMPARE(inside(u"heroAgeBadge"_s, u"ageBadgeText"_s)->property("text").toString(), u"+7"_s);
        QCOMPARE(find(u"heroAgeBadge"_s)->property("tooltip").toString(), u"Age rating: +7"_s);
        // One member rated it 9.5.
        QCOMPARE(inside(u"heroRatingStrip"_s, u"averageText"_s)->property("text").toString(), u"9.5"_s);
        QCOMPARE(inside(u"heroRatingStrip"_s, u"votesText"_s)->property("text").toString(), u"1 Votes"_s);
        QVERIFY(!shows(u"heroDetailError"_s));
        QVERIFY(!shows(u"heroDetailSpinner"_s));
    }

    void sampleEntriesShowTheirBadgesAndBackdrops_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("badge");
        // Colours are ARGB values. The unclassified badge, 0x94000000, is a partly transparent
        // black with alpha 148 of 255; the other two are opaque.
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("backdrop");
        QTest::addColumn<bool>("backdropLoads");
        QTest::addColumn<QString>("synopsisPart");
        // The expected synopsis holds a plain ampersand and a typographic apostrophe, so markup or
        // character entities left in the text would make the comparison fail.
        QTest::newRow("NR film") << 102 << u"N/R"_s << QRgb(0x94000000) << u"Age rating: Unclassified"_s
                                 << u"/t/p/w780/cleo-backdrop.png"_s << true
                                 << u"a medical test & wanders the city\u2019s streets"_s;
        // The expected URL has exactly one slash before the file name, although this entry's path
        // comes without one; the model has to add it.
        QTest::newRow("series, backdrop path without slash")
            << 103 << u"+16"_s << QRgb(0xFFE53935) << u"Age rating: +16"_s << u"/t/p/w780/twinpeaks-backdrop.png"_s
            << true << u"Laura Palmer"_s;
        QTest::newRow("short whose backdrop fails")
            << 104 << u"TP"_s << QRgb(0xFF388E3C) << u"Age rating: All audiences"_s
            << u"/t/p/w780/missing-backdrop.png"_s << false << u"Third World War"_s;
    }
    void sampleEntriesShowTheirBadgesAndBackdrops()
    {
        QFETCH(int, id);
        QFETCH(QString, badge);
        QFETCH(QRgb, colour);
        QFETCH(QString, tooltip);
        QFETCH(QString, backdrop);
        QFETCH(bool, backdropLoads);
        QFETCH(QString, synopsisPart);
        open(true);
        show(detailOf(id), id);
        waitForPictures();
        QCOMPARE(inside(u"heroAgeBadge"_s, u"ageBadgeText"_s)->property("text").toString(), badge);
        QCOMPARE(model()->property("ageBadgeColor").value<QColor>().rgba(), colour);
        QCOMPARE(find(u"heroAgeBadge"_s)->property("tooltip").toString(), tooltip);
        QCOMPARE(model()->property("backdropUrl").toString(), origin() + backdrop);
        QQuickItem *picture = find(u"heroBackdropPicture"_s);
        // The row chooses which end state to wait for, so a picture expected to fail has to reach
        // "failed" and not merely be unfinished.
        QTRY_VERIFY(picture->property(backdropLoads ? "ready" : "failed").toBool());
        // A backdrop that fails leaves the plain fill under the same dark layer.
        QVERIFY(shows(u"heroBackdropScrim"_s));
        QVERIFY(find(u"heroSynopsis"_s)->property("value").toString().contains(synopsisPart));
    }

    void failedDetailShowsTheErrorViewAndRetries()
    {
        open(false);
        // The error text is set together with an empty detail. Both are needed for the error view:
        // the last lines of this test show that a detail which is there hides it although the text
        // is still set.
        _window->setProperty("loadError", u"Could not connect to the server."_s);
        show({}, 101);
        QVERIFY(shows(u"heroDetailError"_s));
        QCOMPARE(inside(u"heroDetailError"_s, u"emptyTitle"_s)->property("text").toString(), u"Could not load entry"_s);
        QCOMPARE(inside(u"heroDetailError"_s, u"emptySubtitle"_s)->property("text").toString(),
                 u"Could not connect to the server."_s);
        QVERIFY(!shows(u"heroSynopsis"_s));
        // A real click at the button's centre also proves that nothing lies over it. The harness
        // counts the retries.
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(find(u"heroRetryButton"_s)));
        QTRY_COMPARE(_window->property("retries").toInt(), 1);

        // While a new load runs the spinner stands in; a detail that is there keeps the sheet.
        _window->setProperty("loading", true);
        QVERIFY(!shows(u"heroDetailError"_s));
        QVERIFY(shows(u"heroDetailSpinner"_s));
        _window->setProperty("loading", false);
        show(detailOf(101), 101);
        QVERIFY(!shows(u"heroDetailError"_s));
        QVERIFY(shows(u"heroSynopsis"_s));
    }

    void emptyDetailDrawsAPlainBand()
    {
        open(false);
        show({}, 101);
        // The banner stays in place without a detail, but the info panel, the backdrop and its
        // dark layer are hidden, and the poster shows its placeholder. Missing numbers turn into a
        // dash and "No votes" rather than zeros.
        QVERIFY(!shows(u"heroInfoPanel"_s));
        QVERIFY(!shows(u"heroBackdropPicture"_s));
        QVERIFY(!shows(u"heroBackdropScrim"_s));
        QVERIFY(inside(u"heroPoster"_s, u"posterError"_s)->isVisible());
        QVERIFY(!shows(u"heroAgeBadge"_s));
        QCOMPARE(inside(u"heroRatingStrip"_s, u"averageText"_s)->property("text").toString(), u"—"_s);
        QCOMPARE(inside(u"heroRatingStrip"_s, u"votesText"_s)->property("text").toString(), u"No votes"_s);
        // The card's poster alone darkens the band, aligned to its top.
        _window->setProperty("cardThumbnailUrl", posterUrl(u"jetee-poster.png"_s));
        QTRY_VERIFY(propertyOf(find(u"heroBackdropPicture"_s), "ready").toBool());
        QVERIFY(shows(u"heroBackdropScrim"_s));
        // A poster is taller than the band, so the alignment decides which part of it stays in
        // view.
        QCOMPARE(find(u"heroBackdropPicture"_s)->property("verticalAlignment").toInt(), int(Qt::AlignTop));
    }

    void wrongKindsDrawWithoutWarnings_data()
    {
        // The column holds a QVariant so that a map, a list and a plain text can pass through the
        // same property, as an untyped QML value could.
        QTest::addColumn<QVariant>("detail");
        QTest::newRow("every key of the wrong kind") << QVariant(wrongKinds());
        QTest::newRow("not a map") << QVariant(QVariantList {1, 2});
        QTest::newRow("a text") << QVariant(u"entry"_s);
    }
    void wrongKindsDrawWithoutWarnings()
    {
        QFETCH(QVariant, detail);
        // The narrow layout is tried first and the wide one at the end, since each lays the panels
        // out differently. The warning check from init() applies to both windows.
        open(false, 500);
        // With handlers present, the hidden votes button below is due to the unusable vote count
        // and not to a missing handler.
        _window->setProperty("withHandlers", true);
        _window->setProperty("detail", detail);
        letTimePass(100);
        QVERIFY(!shows(u"heroAgeBadge"_s));
        QCOMPARE(model()->property("backdropUrl").toString(), QString());
        // Nothing is converted by force: a vote total of [3] is not read as 3, nor a rating of
        // true as 1. Unknown values have their own markers instead: -1 for the vote count, NaN for
        // the ratings and 0 for the redeem count.
        QCOMPARE(model()->property("voteCount").toInt(), -1);
        // NaN does not compare equal to anything, itself included, so it needs isnan() here and
        // not QCOMPARE.
        QVERIFY(std::isnan(model()->property("myRating").toDouble()));
        QVERIFY(std::isnan(model()->property("average").toDouble()));
        QCOMPARE(model()->property("downloadRedeemCount").toInt(), 0);
        QVERIFY(!shows(u"heroSynopsis"_s));
        QVERIFY(!shows(u"viewVotesButton"_s));
        open(true, 1200);
        _window->setProperty("detail", detail);
        letTimePass(100);
        QVERIFY(!shows(u"heroAgeBadge"_s));
    }

    // Pictures come only through the image cache, which fetches http and https alone: a detail naming local
    // files shows the plain fill and the poster's placeholder, and no file is read.
    void picturesOfOtherSchemesAreNeverRead()
    {
        open(false);
        const QVariantMap detail {
            {u"thumbnail_url"_s, u"file:///etc/hostname"_s},
            {u"media"_s,
             QVariantMap {{u"backdrops"_s, QVariantList {QVariantMap {{u"local_url"_s, u"qrc:/qt/qml/x.png"_s}}}}}}};
        show(detail, 5);
        // The model hands the address on unchanged. It is refused when the picture is to be
        // loaded, which is why the picture has to end up as "failed".
        QCOMPARE(model()->property("backdropUrl").toString(), u"qrc:/qt/qml/x.png"_s);
        QTRY_VERIFY(propertyOf(find(u"heroBackdropPicture"_s), "failed").toBool());
        QVERIFY(inside(u"heroPoster"_s, u"posterError"_s)->isVisible());
        QVERIFY(shows(u"heroBackdropScrim"_s));
    }

    // A banner created with its detail reads it before its first frame, so it never draws empty first.
    void aBannerBuiltWithItsDetailReadsItAtOnce()
    {
        const QVariantMap detail = detailOf(101);
        // open() is not used here because it loads the harness without a detail and then waits for
        // the window, by which time a late update could have happened unnoticed.
        _engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*_engine);
        _shell.attachTo(_engine.get());
        // Initial properties are applied while the root object is being created, so they must be
        // set before load().
        _engine->setInitialProperties({{u"detail"_s, detail}, {u"entryId"_s, 101}});
        _engine->load(QUrl::fromLocalFile(QStringLiteral(HARNESS_QML)));
        QVERIFY(!_engine->rootObjects().isEmpty());
        _window = qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst());
        // No events have been run since the load, so these values were worked out during creation.
        QCOMPARE(model()->property("ageBadgeText").toString(), u"+7"_s);
        QVERIFY(!model()->property("synopsis").toString().isEmpty());
        QCOMPARE(model()->property("posterUrl").toString(), posterUrl(u"colmena-poster.png"_s));
    }

    // A detail made in QML, as a JavaScript object, reads as a map does.
    void javaScriptObjectsAreDetailsToo()
    {
        open(false);
        // Each value tests one rule of reading: ' 12 ' is a text with spaces and gives "+12", the
        // null backdrop is skipped in favour of the next one, a path without a slash still gives a
        // full URL, and the tagline is trimmed. The outer parentheses make the script an object
        // expression instead of a block.
        const QJSValue detail
            = _engine->evaluate(u"({technical: {recommended_age: ' 12 '}, media: {backdrops: [null, {tmdb_file_path: "
                                u"'cleo-backdrop.png'}]},"
                                " rating_total: 3, rating_average: 6.5, tagline_localized: '  Two hours  '})"_s);
        QVERIFY(detail.isObject());
        // Wrapped as a QJSValue, the object reaches the banner as a JavaScript value and not as a
        // map converted beforehand.
        _window->setProperty("detail", QVariant::fromValue(detail));
        QCoreApplication::processEvents();
        QCOMPARE(model()->property("ageBadgeText").toString(), u"+12"_s);
        QCOMPARE(model()->property("backdropUrl").toString(), origin() + u"/t/p/w780/cleo-backdrop.png"_s);
        QCOMPARE(model()->property("voteCount").toInt(), 3);
        QCOMPARE(model()->property("tagline").toString(), u"Two hours"_s);
    }

    void posterColumnFollowsTheWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("posterWidth");
        // Narrow: the column is the whole content width (the band's 12-px padding on each side) up to 420.
        QTest::newRow("380") << 380 << false << 356.0;
        // The first width at which the column reaches its cap: 444 less 24 of padding is 420,
        // while 380 gives 356.
        QTest::newRow("444") << 444 << false << 420.0;
        QTest::newRow("800") << 800 << false << 420.0;
        // The last narrow width; one pixel more switches to the wide layout, where the poster is
        // smaller than here.
        QTest::newRow("899") << 899 << false << 420.0;
        // Wide: a third of the row (24-px padding, 20-px gap), uncapped; the content stops at 1200 px.
        // Whole pixels, rounded down, so the poster never spills into the gap.
        QTest::newRow("900") << 900 << true << std::floor((900.0 - 48 - 20) / 3);
        // Traced through: (900 - 48 - 20) / 3 is 277.33, giving 277, and (1200 - 48 - 20) / 3 is
        // 377.33, giving 377.
        QTest::newRow("1200") << 1200 << true << std::floor((1200.0 - 48 - 20) / 3);
        // At 1600 the room inside the padding is 1552, more than the content limit of 1200. The
        // padding therefore drops out of the sum, and (1200 - 20) / 3 is 393.33, giving 393.
        QTest::newRow("1600") << 1600 << true << std::floor((1200.0 - 20) / 3);
    }
    void posterColumnFollowsTheWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, wide);
        QFETCH(double, posterWidth);
        open(false, windowWidth);
        show(detailOf(101), 101);
        // The window may take its new width later than the call, and the layout follows it, so
        // sizes are compared only after this wait.
        QTRY_COMPARE(_window->width(), windowWidth);
        QCOMPARE(find(u"banner"_s)->property("wide").toBool(), wide);
        QTRY_COMPARE(valueOf(find(u"heroPosterColumn"_s), &QQuickItem::width), posterWidth);
        QQuickItem *poster = find(u"heroPoster"_s);
        QCOMPARE(poster->width(), posterWidth);
        // The poster keeps a ratio of two to three, so a column of 420 gives a height of 630.
        QCOMPARE(poster->height(), posterWidth * 1.5);
        // Side by side on wide pages, the info panel below on narrow ones.
        QQuickItem *column = find(u"heroPosterColumn"_s);
        QQuickItem *info = find(u"heroInfoPanel"_s);
        if (wide) {
            QTRY_COMPARE(info->y(), column->y());
            QTRY_VERIFY(info->x() >= column->x() + column->width());
        } else {
            QTRY_VERIFY(info->y() >= column->y() + column->height());
            // In the narrow layout both parts share one vertical axis; a pixel of tolerance allows
            // for rounding when the widths differ by an odd number.
            QVERIFY(std::abs(column->x() + column->width() / 2 - (info->x() + info->width() / 2)) <= 1);
        }
    }

    void handlersAreOfferedOnlyWhenTheyCanAct()
    {
        open(false);
        show(detailOf(101), 101);
        waitForPictures();
        // No handler: nothing to press, the poster takes no taps.
        QVERIFY(!shows(u"editRatingButton"_s));
        QVERIFY(!shows(u"viewVotesButton"_s));
        QVERIFY(!tapsOpenTheGallery());

        _window->setProperty("withHandlers", true);
        // The button becomes visible before the layout has given it a width, and the centre used
        // for the click is right only once it has one.
        QTRY_VERIFY(shows(u"editRatingButton"_s) && valueOf(find(u"editRatingButton"_s), &QQuickItem::width) > 0);
        QVERIFY(shows(u"viewVotesButton"_s));
        letTimePass(50);
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(find(u"editRatingButton"_s)));
        QTRY_COMPARE(_window->property("edits").toInt(), 1);
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(find(u"viewVotesButton"_s)));
        QTRY_COMPARE(_window->property("voterViews").toInt(), 1);
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(find(u"heroPoster"_s)));
        // The gallery receives a list that holds just the poster's address.
        QTRY_COMPARE(_window->property("galleryUrls").toStringList(), QStringList {posterUrl(u"colmena-poster.png"_s)});

        // Signed out: no rating edit; without votes: no voters link.
        const QVariantMap unrated = detailOf(103);
        _state->setAuthToken(QString());
        QTRY_VERIFY(!shows(u"editRatingButton"_s));
        show(unrated, 103);
        // The handlers are still set, so it is the missing votes that hide the link.
        QVERIFY(!shows(u"viewVotesButton"_s));
        QCOMPARE(inside(u"heroRatingStrip"_s, u"votesText"_s)->property("text").toString(), u"No votes"_s);
        // A blank poster URL takes no taps either.
        show({}, 9);
        QVERIFY(!tapsOpenTheGallery());
    }

    void statsRowStandsByWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("panel");
        QTest::newRow("wide: top of the info panel") << 1200 << u"heroWideStatsPanel"_s;
        QTest::newRow("narrow: under the rating strip") << 500 << u"heroRatingPanel"_s;
    }
    void statsRowStandsByWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(QString, panel);
        open(false, windowWidth);
        show(detailOf(101), 101);
        // Without a stats row even the wide layout keeps its panel hidden, so no empty box is left
        // at the top.
        QVERIFY(!shows(u"heroWideStatsPanel"_s));
        QVERIFY(!shows(u"heroStatsDivider"_s));
        _window->setProperty("withStatsRow", true);
        // The probe is looked for inside the expected panel alone, so a stats row placed in the
        // other one would not be found.
        QTRY_VERIFY(inside(panel, u"statsRowProbe"_s));
        QVERIFY(inside(panel, u"statsRowProbe"_s)->isVisible());
        // The divider and the wide panel exclude each other, with the change at a window width of
        // 900.
        QCOMPARE(shows(u"heroStatsDivider"_s), windowWidth < 900);
        QCOMPARE(shows(u"heroWideStatsPanel"_s), windowWidth >= 900);
    }

    void posterStaysTheFirstOneShown()
    {
        open(false);
        QVariantMap detail = detailOf(101);
        show(detail, 101);
        const QString first = model()->property("posterUrl").toString();
        // The same entry now names another poster, as a later and fuller answer might. Swapping
        // the picture would make it flicker, so the first address stays.
        detail.insert(u"thumbnail_url"_s, posterUrl(u"cleo-poster.png"_s));
        show(detail, 101);
        QCOMPARE(model()->property("posterUrl").toString(), first);
        // Another entry resolves its own; back on the first, its poster is the one first shown.
        show(detailOf(102), 102);
        QCOMPARE(model()->property("posterUrl").toString(), posterUrl(u"cleo-poster.png"_s));
        // This detail still carries the changed address, so getting the first one back shows that
        // it is remembered by entry id and not just kept from the last call.
        show(detail, 101);
        QCOMPARE(model()->property("posterUrl").toString(), first);
        // The page changes id and detail together: the previous entry's poster never sticks to the next one.
        show(detailOf(103), 103);
        QCOMPARE(model()->property("posterUrl").toString(), posterUrl(u"twinpeaks-poster.png"_s));
        // An entry without any poster gives an empty address, neither the one remembered for film
        // 101 nor the one shown just before.
        show({}, 9);
        QCOMPARE(model()->property("posterUrl").toString(), QString());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        // Two themes, two widths and four kinds give 16 rows, and each row name also appears in
        // the name of its picture file.
        for (const bool dark : {false, true}) {
            for (const int width : {500, 1200}) {
                for (const QString &kind : {u"film"_s, u"series"_s, u"error"_s, u"empty"_s}) {
                    const QString name = kind + u'_' + QString::number(width) + (dark ? u"_dark"_s : u"_light"_s);
                    QTest::newRow(qPrintable(name)) << dark << width << kind;
                }
            }
        }
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, kind);
        open(dark, width);
        // Handlers are set so that the buttons which depend on them appear in the pictures.
        _window->setProperty("withHandlers", true);
        if (kind == u"film"_s) {
            show(detailOf(101), 101);
        } else if (kind == u"series"_s) {
            show(detailOf(103), 103);
        } else if (kind == u"error"_s) {
            // The card's poster stands in for the missing detail, so the error view is pictured
            // over a darkened band and waitForPictures() has a poster to wait for.
            _window->setProperty("cardThumbnailUrl", posterUrl(u"jetee-poster.png"_s));
            _window->setProperty("loadError",
                                 u"Could not connect to the server. Check your connection or try again later."_s);
            show({}, 104);
        } else {
            show({}, 9);
        }
        // Without a detail or a card the poster has no source and shows its placeholder, so
        // waiting for it would run into the time limit.
        if (kind != u"empty"_s)
            waitForPictures();
        fitWindowToBanner();
        letTimePass(300);
        const QString dir = testOutputDir(QStringLiteral("screenshots"));
        // QImage::save() does not create missing directories.
        QDir().mkpath(dir);
        const QString file = dir + u"/hero_banner_"_s + kind + u'_' + QString::number(width)
            + (dark ? u"_dark"_s : u"_light"_s) + u".png"_s;
        // The picture is not compared with a stored one; the test fails only if it cannot be
        // written.
        QVERIFY(_window->grabWindow().save(file));
    }
};

REELMONDE_TEST_CASE(TestLibraryEntryHeroBanner)
#include "test_library_entry_hero_banner.moc"
