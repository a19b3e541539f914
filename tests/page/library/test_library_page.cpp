/*
 * Drives a LibraryPageController against a scripted site double and checks the requests it sends
 * and the state it ends in. A typical test queues responses on the fixture's site, sets the
 * opener's values or stored preferences, calls start(), waits for loading to end, and compares
 * entries, page numbers, messages or sent queries. Further pages come through loadMore(),
 * viewScrolled() or checkFill(), and a fresh first page through reload(). Responses queued with
 * routeOnce are used up in the order they were added, so that order has to match the order of the
 * requests. Settings go in before start(), since the first request is built from them.
 */
#include "support/library_page_fixture.h"
#include "support/test_case.h"

#include "core/api_error_messages.h"
#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Servers decides whether a media server is registered before the start and whether it uses a
// token. The ownership filter depends on that difference.
enum class Servers { None, WithoutToken, WithToken };

// The query of a first request when nothing narrows it. Further parameters follow orderby, so rows
// build their expectation by appending to this string.
const QString fresh = u"page=1&per_page=64&orderby=date"_s;

} // namespace

class TestLibraryPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Some expectations are literal English sentences and others are built in data functions, so
    // the English texts must be loaded before the first of those runs.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    void init() { failOnUnexpectedWarnings(); }

    // The opener's values, the member and the stored preferences become one ordered request.
    void openerBecomesTheOrderedRequest_data()
    {
        // Each row streams its values in exactly this column order and with these types, which is
        // why unused columns still get a QString() or a 0.
        QTest::addColumn<QVariantMap>("query");
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<int>("listOwnerId");
        // Id 0 stands for a signed-out visitor.
        QTest::addColumn<int>("memberId");
        QTest::addColumn<bool>("vintorium");
        QTest::addColumn<Servers>("servers");
        QTest::addColumn<QString>("storedOwnership");
        QTest::addColumn<QString>("sent");

        // Shorthand for rows where only the opener's query matters: no list, member 7, no
        // related-site flag, no server and no stored ownership mode.
        const auto row = [](const char *name, const QVariantMap &query, const QString &sent) {
            QTest::newRow(name) << query << QString() << 0 << 7 << false << Servers::None << QString() << sent;
        };
        row("fresh page", {}, fresh);
        // A blank orderby does not reach the site as an empty value; the sort falls back to date.
        row("blank values are ignored", {{u"categoria"_s, u"  "_s}, {u"orderby"_s, u""_s}}, fresh);
        // The opener cannot pick the page or the ownership filter: page=4 still yields page=1, and
        // owned_only comes from the stored preference instead.
        row("unknown keys are ignored", {{u"owned_only"_s, u"1"_s}, {u"page"_s, u"4"_s}}, fresh);
        // A year clamped to the limit of the range no longer narrows anything, so the parameter is
        // left out altogether.
        row("year_min below the first year is clamped and not sent", {{u"year_min"_s, u"1850"_s}}, fresh);
        row("year_max above next year is clamped and not sent", {{u"year_max"_s, u"2100"_s}}, fresh);
        row("year_max 2000 is sent", {{u"year_max"_s, u" 2000 "_s}}, fresh + u"&year_max=2000"_s);
        // The whole value has to be a number: "19x" is dropped, not read as 19.
        row("unparsable years are ignored", {{u"year_min"_s, u"abc"_s}, {u"year_max"_s, u"19x"_s}}, fresh);
        // Only the outer spaces are trimmed. The blank item between the commas stays, so "
        // liveaction, , anime  " is sent as "liveaction, , anime", and the single estilo is
        // dropped.
        row("style list wins over the single style",
            {{u"estilos"_s, u"  liveaction, , anime  "_s}, {u"estilo"_s, u"animacion"_s}},
            fresh + u"&estilos=liveaction, , anime"_s);
        row("single genre", {{u"genero"_s, u"drama"_s}}, fresh + u"&genero=drama"_s);
        row("person id 0 is ignored", {{u"persona_id"_s, u"0"_s}}, fresh);
        // Without opcion_busqueda the text is only the name belonging to the id, so it stays out
        // of the request.
        row("person id with a name sends the id only",
            {{u"persona_id"_s, u"42"_s}, {u"texto_busqueda"_s, u"Agnès Varda"_s}}, fresh + u"&persona_id=42"_s);
        // Adding opcion_busqueda turns the same two values into a text search, and the id is
        // dropped. A request carries one or the other.
        row("an option with the text wins over the person id",
            {{u"persona_id"_s, u"42"_s},
             {u"texto_busqueda"_s, u"Agnès Varda"_s},
             {u"opcion_busqueda"_s, u"personas"_s}},
            fresh + u"&opcion_busqueda=personas&texto_busqueda=Agnès Varda"_s);
        row("an option without a text is ignored", {{u"opcion_busqueda"_s, u"director"_s}}, fresh);
        // The same kinds of values are sent in the row further down that sets the flag; here the
        // shorthand leaves it false.
        row("contribution filters need the related-site flag",
            {{u"rango"_s, u"maestro"_s}, {u"calidad"_s, u"HD"_s}, {u"aportador"_s, u"5"_s}}, fresh);
        // QVariantMap sorts by key, so the expected order has to come from the controller and not
        // from the opener. The row also shows "Es" lowered to "es", the spaces around "noche" and
        // 12 trimmed, and list_owner_id dropped because no list key goes with it.
        row("every key in its order",
            {{u"list_owner_id"_s, u"3"_s},
             {u"edad_recomendada"_s, u" 12 "_s},
             {u"year_max"_s, u"2010"_s},
             {u"year_min"_s, u"1950"_s},
             {u"subgenero"_s, u"gore"_s},
             {u"generos"_s, u"drama,comedia"_s},
             {u"saga_grupo"_s, u"star-wars"_s},
             {u"categoria"_s, u"pelicula"_s},
             {u"pais"_s, u"Es"_s},
             {u"opcion_busqueda"_s, u"title"_s},
             {u"texto_busqueda"_s, u"  noche  "_s},
             {u"orderby"_s, u"rating"_s}},
            u"page=1&per_page=64&orderby=rating&opcion_busqueda=title&texto_busqueda=noche&pais=es&categoria=pelicula"
            "&saga_grupo=star-wars&generos=drama,comedia&subgenero=gore&year_min=1950&year_max=2010"
            "&edad_recomendada=12"_s);

        // Written out in full because the shorthand fixes the flag to false. The map would sort
        // aportador first, yet it has to be sent last.
        QTest::newRow("contribution filters with the flag, in their order")
            << QVariantMap {{u"aportador"_s, u"5"_s},
                            {u"subtitulos"_s, u"es"_s},
                            {u"audio"_s, u"Castellano"_s},
                            {u"calidad"_s, u"HD"_s},
                            {u"rango"_s, u"maestro"_s}}
            << QString() << 0 << 7 << true << Servers::None << QString()
            << fresh + u"&rango=maestro&calidad=HD&audio=Castellano&subtitulos=es&aportador=5"_s;
        QTest::newRow("a contributor id of 0 is not sent") << QVariantMap {{u"aportador"_s, u"0"_s}} << QString() << 0
                                                           << 7 << true << Servers::None << QString() << fresh;

        // The key is trimmed to "likes". The opener's owner is 0, so member 7 is taken as the
        // owner, and the default sort becomes list_added_desc.
        QTest::newRow("list without a sort starts by date added")
            << QVariantMap() << u" likes "_s << 0 << 7 << false << Servers::None << QString()
            << u"page=1&per_page=64&orderby=list_added_desc&list_key=likes&list_owner_id=7"_s;
        // Inside a list, date means the date an entry was added to the list, so date becomes
        // list_added_desc and date_asc becomes list_added_asc. Other sorts, such as title, pass
        // unchanged.
        QTest::newRow("list sorted by date")
            << QVariantMap {{u"orderby"_s, u"date"_s}} << u"likes"_s << 0 << 7 << false << Servers::None << QString()
            << u"page=1&per_page=64&orderby=list_added_desc&list_key=likes&list_owner_id=7"_s;
        QTest::newRow("list sorted by date ascending")
            << QVariantMap {{u"orderby"_s, u"date_asc"_s}} << u"likes"_s << 0 << 7 << false << Servers::None
            << QString() << u"page=1&per_page=64&orderby=list_added_asc&list_key=likes&list_owner_id=7"_s;
        QTest::newRow("list keeps another sort")
            << QVariantMap {{u"orderby"_s, u"title"_s}} << u"likes"_s << 0 << 7 << false << Servers::None << QString()
            << u"page=1&per_page=64&orderby=title&list_key=likes&list_owner_id=7"_s;
        // With both owner and member at 0 there is no id to fall back on, so the parameter is
        // omitted rather than sent as 0.
        QTest::newRow("list of a signed-out visitor sends no owner")
            << QVariantMap() << u"likes"_s << 0 << 0 << false << Servers::None << QString()
            << u"page=1&per_page=64&orderby=list_added_desc&list_key=likes"_s;
        // An owner given by the opener wins over the signed-in member: 12 is sent, not 7.
        QTest::newRow("list owner from the opener")
            << QVariantMap() << u"custom-1"_s << 12 << 7 << false << Servers::None << QString()
            << u"page=1&per_page=64&orderby=list_added_desc&list_key=custom-1&list_owner_id=12"_s;
        // The query outranks the separate opener values: its owner 30 replaces 12, and its key
        // holds although the listKey column is empty.
        QTest::newRow("list key and owner from the query")
            << QVariantMap {{u"list_key"_s, u"watchlist"_s}, {u"list_owner_id"_s, u"30"_s}} << QString() << 12 << 7
            << false << Servers::None << QString()
            << u"page=1&per_page=64&orderby=list_added_desc&list_key=watchlist&list_owner_id=30"_s;

        // The stored mode alone is not enough. With a server that uses no token, the preference is
        // left out of the request.
        QTest::newRow("owned without a server that uses a token sends nothing")
            << QVariantMap() << QString() << 0 << 7 << false << Servers::WithoutToken << u"owned"_s << fresh;
        // Spaces and letter case in the stored mode do not matter: " OWNED " still gives
        // owned_only=1.
        QTest::newRow("owned with a token server") << QVariantMap() << QString() << 0 << 7 << false
                                                   << Servers::WithToken << u" OWNED "_s << fresh + u"&owned_only=1"_s;
        QTest::newRow("not owned with a token server")
            << QVariantMap() << QString() << 0 << 7 << false << Servers::WithToken << u"not_owned"_s
            << fresh + u"&owned_exclude=1"_s;
        QTest::newRow("an unknown stored mode reads as none")
            << QVariantMap() << QString() << 0 << 7 << false << Servers::WithToken << u"all"_s << fresh;
    }
    void openerBecomesTheOrderedRequest()
    {
        QFETCH(QVariantMap, query);
        QFETCH(QString, listKey);
        QFETCH(int, listOwnerId);
        QFETCH(int, memberId);
        QFETCH(bool, vintorium);
        QFETCH(Servers, servers);
        QFETCH(QString, storedOwnership);
        QFETCH(QString, sent);

        // The fixture already holds a controller here, while the member, server and preference are
        // set afterwards. The controller therefore has to take them up no earlier than start(),
        // not when it is built.
        LibraryPageFixture f;
        f.signIn(memberId, vintorium);
        if (servers != Servers::None)
            LibraryPageFixture::registerServer(servers == Servers::WithToken);
        // An empty column leaves the preference unset, which is a different case from storing an
        // empty mode.
        if (!storedOwnership.isEmpty())
            UserPreferences(f.dataDir.path()).setLibraryNasFilterMode(storedOwnership);
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        // The two list setters run after the query is set, often with an empty key and owner 0.
        // Those calls must not wipe out a list_key or list_owner_id that came with the query.
        f.controller->setInitialBrowseQuery(query);
        f.controller->setListKey(listKey);
        f.controller->setListOwnerId(listOwnerId);
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        // Comparing the whole list also proves that exactly one request went out. The strings are
        // in decoded form; searchTextTravelsAsOneValue covers the encoding.
        QCOMPARE(f.sentQueries(), QStringList {sent});
        QCOMPARE(f.site.requests().first().header("Authorization"), QByteArray("Bearer token-1"));
    }

    // Follows the loop that fills a tall view: a page arrives, fillCheckRequested asks the view
    // for its scroll extent, checkFill(48) finds too little to scroll and requests the next page.
    // The loop has to end by itself at the last page, after 64 + 64 + 22 = 150 entries.
    void pagesKeepComingWhileATallViewCannotScroll()
    {
        LibraryPageFixture f;
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 3, 150)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 64, LibraryPageFixture::pagination(2, 3, 150)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(129, 22, LibraryPageFixture::pagination(3, 3, 150)));
        // A view as tall as every card: it can never scroll more than 48 px.
        QObject::connect(f.controller.get(), &LibraryPageController::fillCheckRequested, f.controller.get(),
                         [&f] { f.controller->checkFill(48); });
        f.controller->start();
        QTRY_COMPARE(f.controller->entries()->count(), 150);
        QCOMPARE(f.sentQueries(),
                 (QStringList {fresh, u"page=2&per_page=64&orderby=date"_s, u"page=3&per_page=64&orderby=date"_s}));
        QCOMPARE(f.controller->currentPage(), 3);
        QCOMPARE(f.controller->totalResults(), 150);
        QVERIFY(!f.controller->loadingMore());
        // Both triggers would be due by distance, but page 3 of 3 is loaded, so neither may send
        // anything.
        f.controller->checkFill(0);
        f.controller->viewScrolled(1000, 1000);
        // A request that should not happen can only be ruled out after giving it time to reach the
        // site double.
        letTimePass(50);
        QCOMPARE(f.site.requests().size(), 3);
    }

    void aSingleOrScrollableResultAsksForNothingMore()
    {
        LibraryPageFixture f;
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 10, LibraryPageFixture::pagination(1, 1, 10)));
        // The spy has to exist before start(), or the signal could pass unseen.
        QSignalSpy fill(f.controller.get(), &LibraryPageController::fillCheckRequested);
        f.controller->start();
        QVERIFY(waitForSignal(fill));
        // An extent of 0 would ask for more if there were more; the single page of 10 entries is
        // what stops it.
        f.controller->checkFill(0);
        f.controller->viewScrolled(0, 0);
        letTimePass(50);
        QCOMPARE(f.site.requests().size(), 1);
    }

    // Within 280 px of the end a further page is due; while the first page loads none is.
    void scrollingNearTheEndLoadsTheNextPage_data()
    {
        // A position of -1 is a marker, not a scroll position: such rows call checkFill with the
        // extent instead of viewScrolled.
        QTest::addColumn<qreal>("position");
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<bool>("loads");
        // The distance is extent minus position: 1000 - 719 = 281 loads nothing, 1000 - 720 = 280
        // does. The limit itself counts as near the end.
        QTest::newRow("281 px from the end") << qreal(719) << qreal(1000) << false;
        QTest::newRow("280 px from the end") << qreal(720) << qreal(1000) << true;
        QTest::newRow("at the end") << qreal(1000) << qreal(1000) << true;
        // The fill rule has its own limit, also inclusive: 48 px of extent asks for a page and 49
        // px does not.
        QTest::newRow("fill: 49 px of extent") << qreal(-1) << qreal(49) << false;
        QTest::newRow("fill: 48 px of extent") << qreal(-1) << qreal(48) << true;
    }
    void scrollingNearTheEndLoadsTheNextPage()
    {
        QFETCH(qreal, position);
        QFETCH(qreal, extent);
        QFETCH(bool, loads);
        LibraryPageFixture f;
        // A standing route answers the further request with page 1 again. That is enough here,
        // since only the number of requests matters.
        f.site.route("GET", LibraryPageFixture::libraryPath(),
                     LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 2, 100)));
        f.controller->start();
        // While the first page loads, the scroll rule starts nothing.
        f.controller->viewScrolled(1000, 1000);
        QTRY_VERIFY(!f.controller->loading());
        if (position < 0)
            f.controller->checkFill(extent);
        else
            f.controller->viewScrolled(position, extent);
        // Read without waiting, because loadingMore has to be set within the trigger call itself.
        // This is what keeps repeated scroll events from asking twice.
        QCOMPARE(f.controller->loadingMore(), loads);
        letTimePass(50);
        // The rows that expect one request also prove that the early viewScrolled call, made
        // during the first load, was ignored and not kept for later.
        QCOMPARE(f.site.requests().size(), loads ? 2 : 1);
    }

    void missingPaginationTakesTheDefaults()
    {
        LibraryPageFixture f;
        // The 7 in posts is not an object and is skipped, so two entries remain. With no
        // pagination, the total falls back to that count and the page numbers to 1 of 1.
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         ScriptedResponse::json(200, QByteArray(R"({"success":true,"posts":[{"id":1},{"id":2},7]})")));
        f.controller->start();
        QTRY_VERIFY(!f.controller->loading());
        QCOMPARE(f.controller->entries()->count(), 2);
        QCOMPARE(f.controller->currentPage(), 1);
        QCOMPARE(f.controller->totalPages(), 1);
        QCOMPARE(f.controller->totalResults(), 2);
        QCOMPARE(f.controller->errorMessage(), QString());

        // A further page without "page" keeps the requested number; without the totals, the old ones.
        LibraryPageFixture g;
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 4, 250)));
        // The pagination holds only a total. The page number therefore comes from the request (2),
        // the page count stays 4, and the total moves from 250 to 251.
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 3, {{u"total"_s, 251}}));
        g.controller->start();
        QTRY_VERIFY(!g.controller->loading());
        g.controller->loadMore();
        QTRY_COMPARE(g.controller->entries()->count(), 67);
        QCOMPARE(g.controller->currentPage(), 2);
        QCOMPARE(g.controller->totalPages(), 4);
        QCOMPARE(g.controller->totalResults(), 251);
        // A "posts" that is missing counts as an empty page.
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
        // Page 2 of 4 is loaded, so another page may be asked for. The empty answer adds no cards
        // but still moves the current page to 3; otherwise the same page would be requested again
        // and again.
        g.controller->loadMore();
        QTRY_COMPARE(g.controller->currentPage(), 3);
        QCOMPARE(g.controller->entries()->count(), 67);
    }

    // A server error: the first page's text (or the page's own) and no cards, the paging as it was.
    void failedFirstPageAfterAGoodOne_data()
    {
        QTest::addColumn<ScriptedResponse>("failure");
        QTest::addColumn<QString>("message");
        // The expected text comes from the application's own error mapping, so this row checks
        // that the controller shows the mapped message, not how it is worded.
        QTest::newRow("site refusal") << ScriptedResponse::error(500, "db_down", "Database down")
                                      << mapJsonErrorToUserMessage(
                                             500,
                                             QJsonObject {{u"code"_s, u"db_down"_s},
                                                          {u"message"_s, u"Database down"_s},
                                                          {u"data"_s, QJsonObject {{u"status"_s, 500}}}});
        // HTTP 200 is not enough for success: a body with success false takes the error path and
        // gets the general text.
        QTest::newRow("success false without a message")
            << ScriptedResponse::json(200, QByteArray(R"({"success":false})"))
            << u"The operation could not be completed. Please try again later."_s;
    }
    void failedFirstPageAfterAGoodOne()
    {
        QFETCH(ScriptedResponse, failure);
        QFETCH(QString, message);
        LibraryPageFixture f;
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 5, 300)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 64, LibraryPageFixture::pagination(2, 5, 300)));
        // The third response answers the reload, after pages 1 and 2 have used up the first two.
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(), failure);
        f.controller->start();
        QTRY_VERIFY(!f.controller->loading());
        f.controller->loadMore();
        QTRY_COMPARE(f.controller->currentPage(), 2);
        f.controller->reload();
        // Loading must be on as soon as reload() returns; without that, the wait on the next line
        // could pass before the failure arrives.
        QVERIFY(f.controller->loading());
        QTRY_VERIFY(!f.controller->loading());
        // The 128 loaded cards are gone, yet the paging below still reads 2 of 5: only a
        // successful answer overwrites those numbers.
        QCOMPARE(f.controller->entries()->count(), 0);
        QCOMPARE(f.controller->errorMessage(), message);
        QCOMPARE(f.controller->currentPage(), 2);
        QCOMPARE(f.controller->totalPages(), 5);
    }

    // A failed further page is quiet: the 64 cards stay, no message appears, and the page number
    // does not advance. The next scroll near the end therefore requests page 2 a second time.
    void failedFurtherPageIsAskedForAgain()
    {
        LibraryPageFixture f;
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 2, 70)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(), ScriptedResponse::error(503, "busy", "Busy"));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 6, LibraryPageFixture::pagination(2, 2, 70)));
        f.controller->start();
        QTRY_VERIFY(!f.controller->loading());
        // 100 px from the end, well within the 280 px limit.
        f.controller->viewScrolled(900, 1000);
        QVERIFY(f.controller->loadingMore());
        QTRY_VERIFY(!f.controller->loadingMore());
        QCOMPARE(f.controller->entries()->count(), 64);
        QCOMPARE(f.controller->errorMessage(), QString());
        f.controller->viewScrolled(900, 1000);
        QTRY_COMPARE(f.controller->entries()->count(), 70);
        QCOMPARE(f.sentQueries(),
                 (QStringList {fresh, u"page=2&per_page=64&orderby=date"_s, u"page=2&per_page=64&orderby=date"_s}));
    }

    // A slow first page overtaken by a new load never replaces the new view's cards.
    void staleFirstPageIsDropped()
    {
        LibraryPageFixture f;
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 3, LibraryPageFixture::pagination(1, 1, 3)).after(300ms));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(500, 2, LibraryPageFixture::pagination(1, 1, 2)));
        f.controller->start();
        // The first request must have reached the site and taken the slow response before reload()
        // sends the second one. Otherwise the two responses could be handed out the other way
        // round.
        QVERIFY(f.waitForRequests(1));
        f.controller->reload();
        QTRY_COMPARE(f.titles(), (QStringList {u"Entry 500"_s, u"Entry 501"_s}));
        // Waits past the 300 ms delay, so that the old answer would have arrived by the time the
        // titles are compared again.
        letTimePass(400);
        QCOMPARE(f.titles(), (QStringList {u"Entry 500"_s, u"Entry 501"_s}));
        QCOMPARE(f.controller->totalResults(), 2);
    }

    // A further page of the old view arriving after a new search is not appended, and the new view can
    // page at once.
    void oldFurtherPageAfterANewSearchIsDropped()
    {
        LibraryPageFixture f;
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 3, 150)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 64, LibraryPageFixture::pagination(2, 3, 150)).after(300ms));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(900, 64, LibraryPageFixture::pagination(1, 2, 100)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(964, 36, LibraryPageFixture::pagination(2, 2, 100)));
        f.controller->start();
        QTRY_VERIFY(!f.controller->loading());
        f.controller->loadMore();
        // Makes sure the old page 2 is really under way and holds the delayed response before the
        // view is replaced.
        QVERIFY(f.waitForRequests(2));
        f.controller->reload();
        // The reload has to clear loadingMore at once. If it waited for the old answer, the new
        // view could not ask for its own second page.
        QVERIFY(!f.controller->loadingMore());
        QTRY_VERIFY(!f.controller->loading());
        QCOMPARE(f.titles().first(), u"Entry 900"_s);
        f.controller->loadMore();
        QTRY_COMPARE(f.controller->entries()->count(), 100);
        // The old page was delayed by 300 ms. Had it been appended, the count would be 164 instead
        // of 64 + 36 = 100, and the page numbers could have gone back to the old view's 2 of 3.
        letTimePass(350);
        QCOMPARE(f.controller->entries()->count(), 100);
        QCOMPARE(f.titles().at(64), u"Entry 964"_s);
        QCOMPARE(f.controller->currentPage(), 2);
        QCOMPARE(f.controller->totalPages(), 2);
    }

    // Destroys the controller while an answer is outstanding, first during the first page and then
    // during a further one. There is nothing to compare: the test passes if the late answer causes
    // neither a crash nor an unexpected warning.
    void deletedWhileTheSiteDelays()
    {
        LibraryPageFixture f;
        f.site.route("GET", LibraryPageFixture::libraryPath(),
                     LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 2, 100)).after(200ms));
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        f.controller.reset();
        // Longer than the 200 ms delay, so the event loop is still running when the answer would
        // come in.
        letTimePass(300);

        LibraryPageFixture g;
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 2, 100)));
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 36, LibraryPageFixture::pagination(2, 2, 100)).after(200ms));
        g.controller->start();
        QTRY_VERIFY(!g.controller->loading());
        g.controller->loadMore();
        QVERIFY(g.waitForRequests(2));
        g.controller.reset();
        letTimePass(300);
    }

    void timeOutShowsTheConnectionText()
    {
        LibraryPageFixture f;
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(), ScriptedResponse::hang());
        // Set before start() so that it applies to the first request; a hanging response would
        // otherwise hold the test for the normal time limit.
        f.controller->setRequestTimeout(150ms);
        f.controller->start();
        QTRY_VERIFY(!f.controller->loading());
        QCOMPARE(f.controller->errorMessage(), S::current()->errorApiNetwork());
        QCOMPARE(f.controller->entries()->count(), 0);

        // A further page that hangs ends its spinner; the next trigger asks for the same page again.
        LibraryPageFixture g;
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 2, 70)));
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(), ScriptedResponse::hang());
        g.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 6, LibraryPageFixture::pagination(2, 2, 70)));
        g.controller->setRequestTimeout(150ms);
        g.controller->start();
        QTRY_VERIFY(!g.controller->loading());
        g.controller->loadMore();
        QVERIFY(g.controller->loadingMore());
        // Only the time limit can end this wait, since the site never answers. The page number
        // must stay at 1, so that the next loadMore() fetches entries 65 to 70.
        QTRY_VERIFY(!g.controller->loadingMore());
        QCOMPARE(g.controller->entries()->count(), 64);
        g.controller->loadMore();
        QTRY_COMPARE(g.controller->entries()->count(), 70);
    }

    void withoutATokenNothingIsSent()
    {
        LibraryPageFixture f;
        // Removing the token after the fixture is set up makes start() end in the session message
        // without contacting the site.
        f.state.setAuthToken(QString());
        f.controller->start();
        QTRY_VERIFY(!f.controller->loading());
        QCOMPARE(f.controller->errorMessage(), S::current()->errorApiSession());
        QVERIFY(f.site.requests().isEmpty());
    }

    void entriesModelStaysConsistent()
    {
        LibraryPageFixture f;
        // Attached before the first load so that it watches every change that follows: the first
        // fill, the append of 16 rows and the emptying by the reload.
        QAbstractItemModelTester tester(f.controller->entries(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(1, 64, LibraryPageFixture::pagination(1, 2, 80)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(),
                         LibraryPageFixture::page(65, 16, LibraryPageFixture::pagination(2, 2, 80)));
        f.site.routeOnce("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 0, {}));
        f.controller->start();
        QTRY_VERIFY(!f.controller->loading());
        f.controller->loadMore();
        QTRY_COMPARE(f.controller->entries()->count(), 80);
        const QModelIndex first = f.controller->entries()->index(0);
        QCOMPARE(first.data(LibraryEntryListModel::EntryIdRole).toInt(), 1);
        QCOMPARE(first.data(LibraryEntryListModel::EntryRole).value<LibraryEntry>().title, u"Entry 1"_s);
        f.controller->reload();
        QTRY_VERIFY(!f.controller->loading());
        QCOMPARE(f.controller->entries()->count(), 0);
        // An empty result is not an error: zero cards together with an empty message is how the
        // two cases are told apart.
        QCOMPARE(f.controller->errorMessage(), QString());
    }

    // Query values travel form-encoded: a search text cannot add parameters or cut the query.
    void searchTextTravelsAsOneValue()
    {
        LibraryPageFixture f;
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        // Contains characters with a meaning of their own in a query: & starts a parameter, =
        // splits it, # cuts the query off and + reads as a space. Left unencoded, the text would
        // also add a second per_page.
        const QString text = u"&per_page=1#x+y"_s;
        f.controller->setInitialBrowseQuery({{u"opcion_busqueda"_s, u"title"_s}, {u"texto_busqueda"_s, text}});
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        const RecordedRequest request = f.site.requests().first();
        QCOMPARE(request.queryValue(u"texto_busqueda"_s), text);
        QCOMPARE(request.queryValue(u"per_page"_s), u"64"_s);
        // Exactly page, per_page, orderby, opcion_busqueda and texto_busqueda; a sixth would mean
        // that the text had split.
        QCOMPARE(request.query.size(), 5);
        QCOMPARE(f.controller->searchFieldText(), text);
        // The share link leaves out page and per_page and encodes the text in the same way, with &
        // as %26, = as %3D, # as %23 and + as %2B.
        QCOMPARE(
            f.controller->shareUrl(),
            u"http://127.0.0.1:9/library?orderby=date&opcion_busqueda=title&texto_busqueda=%26per_page%3D1%23x%2By"_s);
    }

    void shareLinkCarriesTheWholeView()
    {
        LibraryPageFixture f;
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        f.controller->start();
        // Read straight after start(): the link is built from the applied filters and does not
        // wait for an answer.
        QCOMPARE(f.controller->shareUrl(), u"http://127.0.0.1:9/library?orderby=date"_s);

        LibraryPageFixture g;
        LibraryPageFixture::registerServer(true);
        UserPreferences(g.dataDir.path()).setLibraryNasFilterMode(u"owned"_s);
        g.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        g.controller->setListKey(u"watched"_s);
        g.controller->setInitialBrowseQuery({{u"pais"_s, u"fr"_s}});
        g.controller->start();
        // The link carries the resolved values, not just the opener's: the list's own sort, the
        // stored ownership mode as owned_only=1, and member 7 as the list owner although no owner
        // was set.
        QCOMPARE(g.controller->shareUrl(),
                 u"http://127.0.0.1:9/library?orderby=list_added_desc&pais=fr&owned_only=1"
                 "&list_key=watched&list_owner_id=7"_s);
        QVERIFY(g.controller->nasFilterAvailable());
        QCOMPARE(g.controller->nasFilterMode(), u"owned"_s);
    }

    void storedLayout_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("layout");
        QTest::newRow("list") << u"list"_s << u"list"_s;
        QTest::newRow("comfortable") << u"comfortable"_s << u"comfortable"_s;
        // Unlike the ownership mode, the layout name must match exactly, so "List" is treated as
        // unknown and falls back to compact.
        QTest::newRow("not exact") << u"List"_s << u"compact"_s;
        QTest::newRow("unknown") << u"grid"_s << u"compact"_s;
        QTest::newRow("nothing stored") << QString() << u"compact"_s;
    }
    void storedLayout()
    {
        QFETCH(QString, stored);
        QFETCH(QString, layout);
        LibraryPageFixture f;
        if (!stored.isEmpty())
            UserPreferences(f.dataDir.path()).setLibraryLayout(stored);
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        f.controller->start();
        // The layout is known as soon as start() returns, before the first page arrives.
        QCOMPARE(f.controller->layoutMode(), layout);
    }
};

REELMONDE_TEST_CASE(TestLibraryPage)
#include "test_library_page.moc"
