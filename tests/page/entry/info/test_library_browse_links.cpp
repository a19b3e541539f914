/*
 * Follows the library links of an entry page and of a profile's lists from their input to the
 * request text the library sends and the chip labels it shows. A table row holds a link already
 * built, the test hands it to AppNavigation and waits for the router to hold a second page, then
 * copies that page's properties onto a fixture's controller and starts it against a scripted site.
 * Rows with an empty expected text stop earlier: after a short wait the router must still stand on
 * /home alone. init() runs before each row, so the page counts start from a fresh router.
 */
#include "support/library_page_fixture.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include "page/entry/info/library_browse_links.h"
#include "page/entry/info/library_entry_metadata_rows.h"
#include "page/entry/library_entry_neighbours_model.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/session_gate.h"
#include "support/fail_on_warnings.h"

using namespace Qt::StringLiterals;

namespace {

// A member is signed in: the router opens every page.
class SignedInGate : public SessionGate
{
public:
    bool isSignedIn() const override { return true; }
    // With co_return as its one statement the coroutine never suspends, so an awaiting caller gets
    // true without waiting on storage or the network.
    QCoro::Task<bool> restoreSession() override { co_return true; }
};

// Start of the expected text for requests sorted by rating; a row appends its filters as
// &key=value. Whole texts are compared, so the order of the keys counts as well as their values.
const QString rated = u"page=1&per_page=64&orderby=rating_average_desc"_s;

// The query of the first link of a metadata row of `detail`.
QVariantMap metadataLink(const QVariantMap &detail, const QString &kind)
{
    for (const QVariant &row : LibraryEntryMetadataRows::rowsOf(detail, {}, u"en"_s)) {
        if (row.toMap().value(u"kind"_s) == kind)
            return row.toMap().value(u"items"_s).toList().value(0).toMap().value(u"query"_s).toMap();
    }
    // No row of that kind gives the same empty map as a row without items: value(0) of an empty
    // list is an invalid QVariant, which toMap() turns into an empty map.
    return {};
}

// The "See more" query of the first related group.
QVariantMap groupLink(const QVariantList &groups)
{
    return LibraryEntryNeighboursModel::groupsOf(groups, u"Saga/collection"_s)
        .value(0)
        .toMap()
        .value(u"query"_s)
        .toMap();
}
// Expected start for links that list a person's or a saga's entries from the oldest on.
const QString oldest = u"page=1&per_page=64&orderby=ficha_fecha_asc"_s;

} // namespace

// The entry page's and the profile lists' ways into the library: each link's query goes through the router's
// "/library" route to a page whose first request carries the filter, and the chips name it.
class TestLibraryBrowseLinks : public QObject
{
    Q_OBJECT

    SignedInGate _gate;
    std::unique_ptr<AppRouter> _router;
    // Made from the router's raw pointer, so it is declared after the router and goes before it,
    // here as in cleanup().
    std::unique_ptr<AppNavigation> _navigation;

    // Starts a bare controller on the properties of the page the router pushed last, as the page would.
    static void startOnPushedPage(LibraryPageFixture &f, const RoutePage &page)
    {
        const QVariantMap properties = page.properties;
        // A property the page lacks reads as an invalid QVariant, so the setters then get an empty
        // map, an empty string or 0. All of them run before start(), because the first request is
        // built from these values.
        f.controller->setInitialBrowseQuery(properties.value(u"initialBrowseQuery"_s).toMap());
        f.controller->setListKey(properties.value(u"listKey"_s).toString());
        f.controller->setListTitle(properties.value(u"listTitle"_s).toString());
        f.controller->setListOwnerId(properties.value(u"listOwnerId"_s).toInt());
        f.controller->setListOwnerName(properties.value(u"listOwnerName"_s).toString());
        // The answer is scripted before start(), so the first request finds a route waiting for
        // it.
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 2, {}));
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        // A request being sent does not mean its reply has been handled; the caller reads the
        // chips after loading has ended.
        QTRY_VERIFY(!f.controller->loading());
    }
    static QStringList chipLabels(const LibraryPageController &controller)
    {
        QStringList labels;
        for (const LibraryAppliedChip &chip : controller.appliedChips())
            labels.append(chip.label);
        return labels;
    }

private Q_SLOTS:
    // The expected chip labels, such as "Category: Series", are English texts, so the English
    // strings have to be loaded first.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    void init()
    {
        failOnUnexpectedWarnings();
        _router.reset(createAppRouter(&_gate));
        _navigation = std::make_unique<AppNavigation>(_router.get());
        // Awaited so that /home is the one page in the stack before a link is opened; the tests
        // then wait for exactly two.
        awaitTask(_router->goTo(u"/home"_s));
    }
    void cleanup()
    {
        // Navigation goes first because it was given a pointer to the router.
        _navigation.reset();
        _router.reset();
    }

    // What each link of the entry page sends once the library it opens starts; an empty sent text: nothing
    // opens.
    void entryPageLinks_data()
    {
        QTest::addColumn<QVariantMap>("query");
        QTest::addColumn<QString>("defaultOrderby");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("chips");

        // The default sort fills in where the query has none: the genre row sends
        // rating_average_desc. The saga row passes the same default and still sends
        // ficha_fecha_asc, so there the sort comes from the query itself.
        const QString byRating = LibraryBrowseLinks::defaultOrderby();
        const QString byYear = LibraryBrowseLinks::oldestFirstOrderby();
        // The name is shown in the search field but the id alone filters, so namesakes stay out.
        QTest::newRow("person with a name: that person's id, oldest first")
            << LibraryBrowseLinks::personQuery({{u"person_id"_s, 525}, {u"name"_s, u" Hayao Miyazaki "_s}}) << byYear
            << oldest + u"&persona_id=525"_s << QStringList();
        QTest::newRow("person id as a real: truncated")
            << LibraryBrowseLinks::personQuery({{u"person_id"_s, 525.9}, {u"name"_s, u"Hayao Miyazaki"_s}}) << byYear
            << oldest + u"&persona_id=525"_s << QStringList();
        QTest::newRow("person without a name, id as text: the id")
            << LibraryBrowseLinks::personQuery({{u"person_id"_s, u" 77 "_s}, {u"name"_s, u"  "_s}}) << byYear
            << oldest + u"&persona_id=77"_s << QStringList();
        QTest::newRow("person id 0 opens nothing")
            << LibraryBrowseLinks::personQuery({{u"person_id"_s, 0}, {u"name"_s, u"Nadie"_s}}) << byYear << QString()
            << QStringList();
        QTest::newRow("category") << LibraryBrowseLinks::termQuery(u"category"_s, u"serie"_s) << byRating
                                  << rated + u"&categoria=serie"_s << QStringList {u"Category: Series"_s};
        QTest::newRow("style") << LibraryBrowseLinks::termQuery(u"style"_s, u" anime "_s) << byRating
                               << rated + u"&estilos=anime"_s << QStringList {u"Style: Anime"_s};
        QTest::newRow("genre") << LibraryBrowseLinks::termQuery(u"genre"_s, u"drama"_s) << byRating
                               << rated + u"&generos=drama"_s << QStringList {u"Genre: Drama"_s};
        QTest::newRow("subgenre") << LibraryBrowseLinks::termQuery(u"subgenre"_s, u"gore"_s) << byRating
                                  << rated + u"&subgeneros=gore"_s << QStringList {u"Subgenre: Gore"_s};
        QTest::newRow("country code in small letters")
            << LibraryBrowseLinks::termQuery(u"country"_s, u"es"_s) << byRating << rated + u"&pais=es"_s
            << QStringList {u"🇪🇸 Spain"_s};
        // One year becomes two filters, year_min and year_max, while the chips join them again
        // into a single "Year: 1957".
        QTest::newRow("year: both ends") << LibraryBrowseLinks::termQuery(u"year"_s, u"1957"_s) << byRating
                                         << rated + u"&year_min=1957&year_max=1957"_s << QStringList {u"Year: 1957"_s};
        QTest::newRow("a year that is no whole number opens nothing")
            << LibraryBrowseLinks::termQuery(u"year"_s, u"1950s"_s) << byRating << QString() << QStringList();
        // The expected text is unescaped, so the value can be read as it was given. If the & were
        // taken as a separator on the way through the route, texto_busqueda would end before it
        // and the comparison would fail.
        QTest::newRow("studio name with delimiters stays one value")
            << LibraryBrowseLinks::termQuery(u"studio"_s, u"Tom & Jerry + Co = 50% #1"_s) << byRating
            << rated + u"&opcion_busqueda=productoras&texto_busqueda=Tom & Jerry + Co = 50% #1"_s << QStringList();
        QTest::newRow("blank term opens nothing")
            << LibraryBrowseLinks::termQuery(u"genre"_s, u"  "_s) << byRating << QString() << QStringList();
        QTest::newRow("saga by its slug, oldest first, labelled by its name")
            << LibraryBrowseLinks::groupQuery({{u"term_slug"_s, u" alien "_s}, {u"term_name"_s, u"Alien"_s}})
            << byRating << oldest + u"&saga_grupo=alien"_s << QStringList {u"Saga/collection: Alien"_s};
        // The slug alien is absent from the expected text because the browse map replaces it. The
        // blank orderby counts as no sort, so byRating fills it in.
        QTest::newRow("group's browse map wins over its slug") << LibraryBrowseLinks::groupQuery(
            {{u"term_slug"_s, u"alien"_s},
             {u"browse"_s, QVariantMap {{u"generos"_s, u"terror"_s}, {u"year_min"_s, 1979}, {u"orderby"_s, u" "_s}}}})
                                                               << byRating
                                                               << rated
                + u"&generos=terror&year_min=1979"_s << QStringList {u"Genre: Horror"_s, u"Year: 1979 - 2026"_s};
        QTest::newRow("a group with a name alone opens nothing")
            << LibraryBrowseLinks::groupQuery({{u"term_name"_s, u"Alien"_s}}) << byRating << QString() << QStringList();
        // The sort title is kept although byRating is passed, JP is sent in small letters, and the
        // key x with an invalid value is dropped.
        QTest::newRow("similar entries' browse map keeps its sort")
            << LibraryBrowseLinks::browseQueryOf(
                   QVariantMap {{u"orderby"_s, u"title"_s}, {u"pais"_s, u"JP"_s}, {u"x"_s, QVariant()}})
            << byRating << u"page=1&per_page=64&orderby=title&pais=jp"_s << QStringList {u"🇯🇵 Japan"_s};
        // The rows below show which field each link takes: the genre is sent by its slug, the
        // studio by its trimmed name and not its slug tj, and the country chip reads Japan
        // although the name given is Japón.
        const QVariantMap taxonomies {
            {u"genero"_s, QVariantList {QVariantMap {{u"name"_s, u"Drama"_s}, {u"slug"_s, u"drama"_s}}}},
            {u"productoras"_s, QVariantList {QVariantMap {{u"name"_s, u" Tom & Jerry "_s}, {u"slug"_s, u"tj"_s}}}},
            {u"paises"_s, QVariantList {QVariantMap {{u"name"_s, u"Japón"_s}, {u"slug"_s, u"jp"_s}}}}};
        const QVariantMap detail {{u"taxonomies"_s, taxonomies}, {u"technical"_s, QVariantMap {{u"year"_s, 1957}}}};
        QTest::newRow("the metadata block's genre") << metadataLink(detail, u"genres"_s) << byRating
                                                    << rated + u"&generos=drama"_s << QStringList {u"Genre: Drama"_s};
        QTest::newRow("the metadata block's country")
            << metadataLink(detail, u"country"_s) << byRating << rated + u"&pais=jp"_s << QStringList {u"🇯🇵 Japan"_s};
        QTest::newRow("the metadata block's year as a number")
            << metadataLink(detail, u"year"_s) << byRating << rated + u"&year_min=1957&year_max=1957"_s
            << QStringList {u"Year: 1957"_s};
        QTest::newRow("the metadata block's studio")
            << metadataLink(detail, u"studios"_s) << byRating
            << rated + u"&opcion_busqueda=productoras&texto_busqueda=Tom & Jerry"_s << QStringList();
        QTest::newRow("a related group from its slug")
            << groupLink({QVariantMap {{u"term_name"_s, u"Alien"_s},
                                       {u"term_slug"_s, u"alien"_s},
                                       {u"entries"_s, QVariantList {QVariantMap {{u"id"_s, 1}}}}}})
            << byRating << oldest + u"&saga_grupo=alien"_s << QStringList {u"Saga/collection: Alien"_s};
        // Unlike the slug row above, this group gets the rating sort: a browse map brings no sort
        // of its own, so the default applies. The blank x is dropped, and the chip still shows the
        // group's name.
        QTest::newRow("a related group's browse map without a sort")
            << groupLink({QVariantMap {{u"term_name"_s, u"Alien"_s},
                                       {u"browse"_s, QVariantMap {{u"saga_grupo"_s, u"alien"_s}, {u"x"_s, u" "_s}}},
                                       {u"entries"_s, QVariantList {QVariantMap {{u"id"_s, 1}}}}}})
            << byRating << rated + u"&saga_grupo=alien"_s << QStringList {u"Saga/collection: Alien"_s};
        QTest::newRow("a browse value that is no map opens nothing")
            << LibraryBrowseLinks::browseQueryOf(u"generos=drama"_s) << byRating << QString() << QStringList();
    }
    void entryPageLinks()
    {
        QFETCH(QVariantMap, query);
        QFETCH(QString, defaultOrderby);
        QFETCH(QString, sent);
        QFETCH(QStringList, chips);
        LibraryPageFixture f;
        _navigation->openLibraryBrowse(query, defaultOrderby);
        if (sent.isEmpty()) {
            // That nothing opens cannot be waited for, so a short fixed wait gives an unwanted
            // page the time to appear before the stack is checked.
            letTimePass(20);
            QCOMPARE(_router->locations(), QStringList {u"/home"_s});
            return;
        }
        // The page is pushed asynchronously, so the stack is polled; /home and the library make
        // two.
        QTRY_COMPARE(_router->pages().size(), 2);
        const RoutePage page = _router->pages().constLast();
        QCOMPARE(page.source.fileName(), u"LibraryPage.qml"_s);
        startOnPushedPage(f, page);
        // Comparing the whole list also fails if the controller sent a second request.
        QCOMPARE(f.sentQueries(), QStringList {sent});
        QCOMPARE(chipLabels(*f.controller), chips);
        // Each link stacks one more page; back returns to the page it came from.
        QVERIFY(_router->pop());
        QCOMPARE(_router->locations(), QStringList {u"/home"_s});
    }

    // A profile's list opens in list mode: its title and owner name the chip, owner 0 is the member.
    void profileListLinks_data()
    {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("ownerId");
        QTest::addColumn<QString>("ownerName");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("chips");
        // Owner 0 is sent as list_owner_id=7, so the member's own id is filled in on the way, and
        // the chip names no owner.
        QTest::newRow("own list") << u"watchlist"_s << u"Watchlist"_s << 0 << QString()
                                  << u"page=1&per_page=64&orderby=list_added_desc&list_key=watchlist&list_owner_id=7"_s
                                  << QStringList {u"Lists: Watchlist"_s};
        // The blanks around the key are cut before it is sent, and the owner's name goes into the
        // chip, not into the request.
        QTest::newRow("another member's custom list")
            << u" custom-12 "_s << u"Para el finde"_s << 12 << u"ana"_s
            << u"page=1&per_page=64&orderby=list_added_desc&list_key=custom-12&list_owner_id=12"_s
            << QStringList {u"Lists by ana: Para el finde"_s};
        QTest::newRow("a blank key opens nothing")
            << u"  "_s << u"Watchlist"_s << 3 << u"ana"_s << QString() << QStringList();
    }
    void profileListLinks()
    {
        QFETCH(QString, listKey);
        QFETCH(QString, title);
        QFETCH(int, ownerId);
        QFETCH(QString, ownerName);
        QFETCH(QString, sent);
        QFETCH(QStringList, chips);
        LibraryPageFixture f;
        _navigation->openLibraryList(listKey, title, ownerId, ownerName);
        if (sent.isEmpty()) {
            letTimePass(20);
            QCOMPARE(_router->locations(), QStringList {u"/home"_s});
            return;
        }
        QTRY_COMPARE(_router->pages().size(), 2);
        // The location has no query string: a list's key, title and owner travel as page
        // properties, which startOnPushedPage() reads.
        QCOMPARE(_router->location(), u"/library"_s);
        startOnPushedPage(f, _router->pages().constLast());
        QCOMPARE(f.sentQueries(), QStringList {sent});
        QCOMPARE(chipLabels(*f.controller), chips);
    }
};

// The include below is needed because a class with Q_OBJECT is defined in a .cpp file; without it
// the class's meta-object code would be missing.
REELMONDE_TEST_CASE(TestLibraryBrowseLinks)
#include "test_library_browse_links.moc"
