/*
 * Checks where the app's router ends up for a path, what properties it gives the page, and how
 * pushes, pops and replacements change its stack. Most tests set the answers of a fake session
 * gate, navigate with the router that init built over it, then read the router's locations and
 * pages. Navigation is asynchronous. A goTo can be awaited to its end, but a push that opens a
 * page finishes only once that page's result is known, so such pushes report to a callback while
 * the test goes on. Two tests build a small AppRouter of their own to reach cases the app's routes
 * don't offer.
 */
#include "fake_session_gate.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/routing/app_routes.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
namespace {

// Keeps only the last part of the source URL, so the expected values don't depend on the folder:
// qrc:/qt/qml/Reelmonde/Pages/Help/ContactPage.qml gives ContactPage.qml.
QString pageFile(const RoutePage &page)
{
    return page.source.fileName();
}

// The properties a route gives its page, whether the page is final or the plain stand-in.
QVariantMap pageProperties(const RoutePage &page)
{
    return page.properties.contains(u"routeProperties"_s) ? page.properties.value(u"routeProperties"_s).toMap()
                                                          : page.properties;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so no row sees the
// sign-in state or the page stack that another one left.
class TestRoutes : public QObject
{
    Q_OBJECT

private:
    // Owned here and deleted by hand in cleanup. The router is built with this pointer and
    // consults the gate on later navigations, so the gate has to outlive the router.
    FakeSessionGate *_gate = nullptr;
    std::unique_ptr<AppRouter> _router;

private Q_SLOTS:
    void init()
    {
        // The pattern matches any text, so a single warning fails the test. The setting lasts for
        // one test function only, which is why it is made here again and again.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        _gate = new FakeSessionGate;
        _router.reset(createAppRouter(_gate));
    }
    void cleanup()
    {
        // The router goes first, because it was built on the gate and must not be left with a
        // pointer to a deleted one.
        _router.reset();
        delete _gate;
    }

    // Each row gives the gate's two answers, the location asked for, and where the router must
    // end. The column restoreCalls also pins down when a stored sign-in is tried: once for a
    // guarded path while signed out, and not at all for public pages or a member who is already
    // signed in.
    void redirect_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("storedValid");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expectedLocation");
        QTest::addColumn<QString>("expectedPage");
        QTest::addColumn<int>("restoreCalls");

        // Signed out on a guarded path: the one restore fails, so /library turns into /login.
        QTest::newRow("guarded, no stored sign-in")
            << false << false << u"/library"_s << u"/login"_s << u"LoginPage.qml"_s << 1;
        // Here the restore succeeds, so the member stays on the location asked for and never sees
        // the login page.
        QTest::newRow("guarded, stored sign-in restored")
            << false << true << u"/library"_s << u"/library"_s << u"LibraryPage.qml"_s << 1;
        QTest::newRow("entry page") << true << false << u"/library/12"_s << u"/library/12"_s
                                    << u"LibraryEntryNavigatorPage.qml"_s << 0;
        // Profiles are open to everyone, so the count of 0 matters as much as the page: no restore
        // may be tried for them.
        QTest::newRow("public profile by name")
            << false << false << u"/user/cinefilo"_s << u"/user/cinefilo"_s << u"PublicUserProfilePage.qml"_s << 0;
        QTest::newRow("public profile by id")
            << false << false << u"/user-id/7"_s << u"/user-id/7"_s << u"PublicUserProfilePage.qml"_s << 0;
        QTest::newRow("splash") << false << false << u"/"_s << u"/"_s << u"SplashScreenPage.qml"_s << 0;
        // A valid stored sign-in exists in this row, yet it is not tried: the sign-in pages open
        // as they are while the gate says signed out.
        QTest::newRow("sign-in page while signed out")
            << false << true << u"/register"_s << u"/register"_s << u"RegisterPage.qml"_s << 0;
        // The sign-in pages make no sense to a signed-in member, who is sent on to /home.
        QTest::newRow("login while signed in") << true << false << u"/login"_s << u"/home"_s << u"HomePage.qml"_s << 0;
        QTest::newRow("forgot password while signed in")
            << true << false << u"/forgot-password"_s << u"/home"_s << u"HomePage.qml"_s << 0;
        // Unknown paths are guarded like the known ones. A visitor without a sign-in gets the
        // login page, and only a member is told that the path does not exist.
        QTest::newRow("unknown path, no stored sign-in")
            << false << false << u"/nowhere"_s << u"/login"_s << u"LoginPage.qml"_s << 1;
        QTest::newRow("unknown path, stored sign-in")
            << false << true << u"/nowhere"_s << u"/nowhere"_s << u"NotFoundPage.qml"_s << 1;
        // The not-found page leaves the location as it was asked for, query included.
        QTest::newRow("unknown path while signed in")
            << true << false << u"/nowhere?x=1"_s << u"/nowhere?x=1"_s << u"NotFoundPage.qml"_s << 0;
    }

    void redirect()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, storedValid);
        QFETCH(QString, location);
        // The router already exists at this point, so these values count only because it asks the
        // gate during the navigation and not when it is built.
        _gate->signedIn = signedIn;
        _gate->storedSignInValid = storedValid;

        awaitTask(_router->goTo(location));

        QFETCH(QString, expectedLocation);
        QFETCH(QString, expectedPage);
        QFETCH(int, restoreCalls);
        QCOMPARE(_router->location(), expectedLocation);
        QCOMPARE(pageFile(_router->pages().constLast()), expectedPage);
        // An exact count, so a navigation that restored the session twice would fail even if it
        // ended on the right page.
        QCOMPARE(_gate->restoreCalls, restoreCalls);
    }

    void notFoundShowsPathWithoutQuery()
    {
        // Signed in, since an unknown path would otherwise end at the login page.
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/no/such%20page?tab=2"_s));
        const RoutePage page = _router->pages().constLast();
        QCOMPARE(pageFile(page), u"NotFoundPage.qml"_s);
        // The page gets the path for showing to people: %20 is decoded to a space and "?tab=2" is
        // dropped.
        QCOMPARE(page.properties.value(u"path"_s).toString(), u"/no/such page"_s);
    }

    // Each row looks at one property of the page. The expected values are QVariants compared with
    // their type, so a property that is missing does not pass for 0 or for an empty string.
    void pageParameters_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");

        LibraryEntryRouteExtra entryExtra;
        entryExtra.entry = QVariantMap {{u"id"_s, 34}, {u"title"_s, u"Metropolis"_s}};
        PublicProfileRouteExtra profileExtra;
        profileExtra.user = QVariantMap {{u"username"_s, u"ana"_s}};
        // A copy of profileExtra that differs in the tab alone, so the rows using profileExtra
        // keep the default tab.
        PublicProfileRouteExtra listsTabExtra = profileExtra;
        listsTabExtra.initialTab = 4;

        // Text that is no number becomes id 0; the entry page still opens.
        QTest::newRow("entry id of letters") << u"/library/abc"_s << QVariant() << u"entryId"_s << QVariant(0);
        QTest::newRow("entry id from the path") << u"/library/12"_s << QVariant() << u"entryId"_s << QVariant(12);
        // Path and extra disagree on purpose: the path says 12, the entry in the extra says 34,
        // and the extra wins.
        QTest::newRow("extra entry over the path id")
            << u"/library/12"_s << QVariant::fromValue(entryExtra) << u"entryId"_s << QVariant(34);
        // The extra sets no page size, so the page must still receive the default of 64 and not a
        // zero.
        QTest::newRow("entry page keeps the default page size")
            << u"/library/12"_s << QVariant::fromValue(entryExtra) << u"pageSize"_s << QVariant(64);
        QTest::newRow("chat user id") << u"/chat/5"_s << QVariant() << u"userId"_s << QVariant(5);
        // The property is present and holds an empty string, which differs from a property that
        // was never set.
        QTest::newRow("chat without extra has no name")
            << u"/chat/5"_s << QVariant() << u"username"_s << QVariant(QString());
        QTest::newRow("chat name from the extra map")
            << u"/chat/5"_s << QVariant(QVariantMap {{u"username"_s, u"ana"_s}}) << u"username"_s << QVariant(u"ana"_s);
        // The slash and the question mark have to be encoded in the path, or the name would be
        // split into a second segment and a query. The page gets the name back decoded.
        QTest::newRow("profile name decoded")
            << AppRoutes::publicProfileOf(u"a/b?c"_s) << QVariant() << u"username"_s << QVariant(u"a/b?c"_s);
        // The opposite of the entry id: a name in the path stands, here "bob", although the extra
        // says "ana".
        QTest::newRow("profile name not replaced by the extra")
            << u"/user/bob"_s << QVariant::fromValue(profileExtra) << u"username"_s << QVariant(u"bob"_s);
        // This path carries only an id, so the name can come from nowhere but the extra.
        QTest::newRow("profile by id takes the extra's name")
            << u"/user-id/9"_s << QVariant::fromValue(profileExtra) << u"username"_s << QVariant(u"ana"_s);
        QTest::newRow("profile opens on the extra's tab")
            << u"/user/ana"_s << QVariant::fromValue(listsTabExtra) << u"initialTab"_s << QVariant(4);
        QTest::newRow("profile without extra opens on its first tab")
            << u"/user/ana"_s << QVariant() << u"initialTab"_s << QVariant(0);
        QTest::newRow("profile by id of letters") << u"/user-id/x1"_s << QVariant() << u"userId"_s << QVariant(0);
        // The query reaches the page as a map, so "genre=drama" becomes one key with one value.
        QTest::newRow("library query") << u"/library?genre=drama"_s << QVariant() << u"initialBrowseQuery"_s
                                       << QVariant(QVariantMap {{u"genre"_s, u"drama"_s}});
    }

    void pageParameters()
    {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        // Signed in for all rows, so that guarded routes such as /library are not redirected
        // before their page gets its properties.
        _gate->signedIn = true;
        awaitTask(_router->goTo(location, extra));
        const QVariantMap properties = pageProperties(_router->pages().constLast());
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        QCOMPARE(properties.value(key), expected);
    }

    // The redirect below sends every location on to the next number and so never settles. The
    // router has to give up by itself and show the error page.
    void redirectLimitEndsAtErrorPage()
    {
        int calls = 0;
        AppRouter router(
            {{RoutePattern(u"/hop/:n"_s),
              [](const RouteState &) {
                  return RoutePage {QUrl(u"hop.qml"_s), {}};
              }}},
            [&calls](QString path) -> QCoro::Task<std::optional<QString>> {
                // The path is taken by value because a coroutine copies its parameters into its
                // own frame; a reference could outlive the string it refers to if the body ever
                // came to suspend.
                ++calls;
                // Reads the number in the last segment and adds one, so /hop/0 leads to /hop/1,
                // then to /hop/2, and so on.
                co_return u"/hop/"_s + QString::number(pathSegments(path).constLast().toInt() + 1);
            },
            [](const QString &path) {
                return RoutePage {QUrl(u"error.qml"_s), {{u"path"_s, path}}};
            });
        awaitTask(router.goTo(u"/hop/0"_s));
        QCOMPARE(router.pages().constLast().source, QUrl(u"error.qml"_s));
        // One call more than the limit: the redirects that are followed, plus the last one, whose
        // target is refused. With a limit of 3 the calls would be for /hop/0, /hop/1, /hop/2 and
        // /hop/3, which makes four.
        QCOMPARE(calls, AppRouter::redirectLimit + 1);
    }

    void pushReturnsThePageResult()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        AppNavigation navigation(_router.get());
        std::optional<QVariant> result;
        // Not awaited, because the task ends only at the pop further down and waiting here would
        // never return.
        QCoro::connect(navigation.pushLibraryEntry(3), this, [&result](const QVariant &value) { result = value; });
        // A push by path passes through the redirect first, so the new location may appear only
        // after the event loop has run.
        QTRY_COMPARE(_router->location(), u"/library/3"_s);
        QVERIFY(_router->canGoBack());
        QVERIFY(!result);
        // The value given to pop goes to whoever waits on the push. It has arrived when pop
        // returns, so the next line needs no polling.
        QVERIFY(_router->pop(u"rated"_s));
        QCOMPARE(result, QVariant(u"rated"_s));
        QCOMPARE(_router->locations(), QStringList {u"/home"_s});
    }

    // goTo drops the whole stack, including a page that somebody still waits on. That waiter must
    // be told, or its coroutine would hang.
    void replacingTheStackCompletesPendingPushes()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        std::optional<QVariant> result;
        QCoro::connect(_router->push(u"/conversations"_s), this, [&result](const QVariant &value) { result = value; });
        QTRY_COMPARE(_router->location(), u"/conversations"_s);
        awaitTask(_router->goTo(u"/library"_s));
        // The optional being filled shows that the callback ran; the invalid QVariant inside it
        // shows that the page gave no result.
        QVERIFY(result);
        QVERIFY(!result->isValid());
        QCOMPARE(_router->locations(), QStringList {u"/library"_s});
    }

    void pushPageBySourceKeepsTheLocation()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        QList<QVariantMap> pushed;
        // The signal carries one map with the keys "source" and "properties", which the checks
        // below take apart.
        connect(_router.get(), &AppRouter::pagePushed, this,
                [&pushed](const QVariantMap &page) { pushed.append(page); });
        const QUrl source(u"qrc:/qt/qml/Reelmonde/Pages/Help/ContactPage.qml"_s);
        std::optional<QVariant> result;
        QCoro::connect(_router->pushPage(source, {{u"topic"_s, u"support"_s}}), this,
                       [&result](const QVariant &value) { result = value; });
        // A page pushed by source has no path and repeats the location below it, so /home stands
        // twice. The push takes effect within the call, hence no polling.
        QCOMPARE(_router->locations(), (QStringList {u"/home"_s, u"/home"_s}));
        QCOMPARE(_router->location(), u"/home"_s);
        QVERIFY(_router->canGoBack());
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.constFirst().value(u"source"_s).toUrl(), source);
        QCOMPARE(pushed.constFirst().value(u"properties"_s).toMap().value(u"topic"_s), QVariant(u"support"_s));
        QVERIFY(!result);
        QVERIFY(_router->pop(u"done"_s));
        QCOMPARE(result, QVariant(u"done"_s));
        QCOMPARE(_router->locations(), QStringList {u"/home"_s});
        QVERIFY(!_router->canGoBack());
    }

    // The next episode takes the player's place: the page below stays, and the new page's result goes to the
    // replacement's awaiter and to the replaced page's, which waits on until then (its opener reloads what
    // the player changed only once the member has left it).
    void replacingTheTopPageKeepsThePagesBelow()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        // Nobody needs this page's result; the entry page is only there to lie below the player.
        QCoro::connect(_router->push(u"/library/3"_s), this, [](const QVariant &) {});
        // The entry page has to be on the stack before the player is pushed, or the player would
        // lie directly on /home.
        QTRY_COMPARE(_router->location(), u"/library/3"_s);
        QList<QVariantMap> replaced;
        int pops = 0;
        connect(_router.get(), &AppRouter::pageReplaced, this,
                [&replaced](const QVariantMap &page) { replaced.append(page); });
        // Counted to show that a replacement is announced as such and not as a pop followed by a
        // push.
        connect(_router.get(), &AppRouter::pagePopped, this, [&pops] { ++pops; });
        AppNavigation navigation(_router.get());
        std::optional<QVariant> first;
        QCoro::connect(navigation.pushPlayerPage({{u"title"_s, u"1x01"_s}}), this,
                       [&first](const QVariant &value) { first = value; });
        QCOMPARE(_router->locations(), (QStringList {u"/home"_s, u"/library/3"_s, u"/library/3"_s}));

        std::optional<QVariant> second;
        QCoro::connect(navigation.replaceWithPlayerPage({{u"title"_s, u"1x02"_s}}), this,
                       [&second](const QVariant &value) { second = value; });
        // Both stay open after the replacement: the old page has left the stack, but its awaiter
        // is not completed yet.
        QVERIFY(!first);
        QVERIFY(!second);
        QCOMPARE(pops, 0);
        QCOMPARE(replaced.size(), 1);
        QVERIFY(replaced.constFirst().value(u"source"_s).toUrl().toString().endsWith(u"LibraryAportePlayerPage.qml"_s));
        QCOMPARE(replaced.constFirst().value(u"properties"_s).toMap().value(u"title"_s), QVariant(u"1x02"_s));
        // Length and locations are as before the replacement; only the properties of the top page
        // went from 1x01 to 1x02.
        QCOMPARE(_router->locations(), (QStringList {u"/home"_s, u"/library/3"_s, u"/library/3"_s}));
        QCOMPARE(_router->pages().constLast().properties.value(u"title"_s), QVariant(u"1x02"_s));

        QVERIFY(_router->pop(u"left"_s));
        QCOMPARE(second, QVariant(u"left"_s));
        QCOMPARE(first, QVariant(u"left"_s));
        QCOMPARE(_router->locations(), (QStringList {u"/home"_s, u"/library/3"_s}));
    }

    // With an empty stack there is nothing to replace, so the call acts as a push and is announced
    // with pagePushed.
    void replacingWithoutPagesPushes()
    {
        AppRouter router(
            {}, [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [](const QString &) { return RoutePage {}; });
        int pushes = 0;
        connect(&router, &AppRouter::pagePushed, this, [&pushes] { ++pushes; });
        QCoro::connect(router.replaceTopPage(QUrl(u"qrc:/a.qml"_s)), this, [](const QVariant &) {});
        QCOMPARE(pushes, 1);
        QCOMPARE(router.pages().size(), 1);
    }

    // Pages opened by source follow the same rule as those pushed by path: when goTo replaces the
    // stack, their awaiter gets an invalid value.
    void pushedSourcePageEndsWithTheStack()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        std::optional<QVariant> result;
        QCoro::connect(_router->pushPage(pageSource(u"Pages/Help/FaqPage.qml"_s)), this,
                       [&result](const QVariant &value) { result = value; });
        awaitTask(_router->goTo(u"/library"_s));
        QVERIFY(result);
        QVERIFY(!result->isValid());
        QCOMPARE(_router->locations(), QStringList {u"/library"_s});
    }

    void navigationOpensThePagesWithoutPaths_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("file");
        QTest::newRow("contact") << u"openContactPage"_s << u"ContactPage.qml"_s;
        QTest::newRow("questions") << u"openFaqPage"_s << u"FaqPage.qml"_s;
        QTest::newRow("change log") << u"openVersionChangeLog"_s << u"VersionChangeLogPage.qml"_s;
    }
    void navigationOpensThePagesWithoutPaths()
    {
        QFETCH(QString, method);
        QFETCH(QString, file);
        // The gate is left signed out, so this also shows that the help pages open from the login
        // page without a sign-in.
        awaitTask(_router->goTo(u"/login"_s));
        AppNavigation navigation(_router.get());
        // Calls the method by name through the meta-object system. It returns false when no
        // invokable method has that name, so a rename or a lost declaration fails here.
        QVERIFY(QMetaObject::invokeMethod(&navigation, method.toLatin1().constData()));
        QCOMPARE(_router->locations(), (QStringList {u"/login"_s, u"/login"_s}));
        const QUrl source = _router->pages().constLast().source;
        QCOMPARE(source, pageSource(u"Pages/Help/"_s + file));
        QVERIFY(_router->pop());
        QCOMPARE(_router->pages().size(), 1);
    }

    // Ids of zero or less and blank names open nothing. Their tasks finish at once with an invalid
    // QVariant, so unlike real pushes they can be awaited here.
    void ignoredNavigations()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        AppNavigation navigation(_router.get());
        QCOMPARE(awaitTask(navigation.pushLibraryEntry(0)), QVariant());
        QCOMPARE(awaitTask(navigation.pushPublicProfile(u"   "_s)), QVariant());
        QCOMPARE(awaitTask(navigation.pushPublicProfileById(-2)), QVariant());
        QCOMPARE(_router->locations(), QStringList {u"/home"_s});
    }

    void pushPublicProfileTrimsAndEncodes()
    {
        AppNavigation navigation(_router.get());
        // The outer spaces are trimmed before the path is built. The inner one becomes %20, and
        // the accented letter its two UTF-8 bytes, %C3%AD.
        navigation.openPublicProfile(u"  ana maría "_s);
        QTRY_COMPARE(_router->location(), u"/user/ana%20mar%C3%ADa"_s);
        QCOMPARE(pageProperties(_router->pages().constLast()).value(u"username"_s).toString(), u"ana maría"_s);
    }

    void popOrGoHomeOnTheFirstPage()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/library"_s));
        AppNavigation navigation(_router.get());
        navigation.popOrGoHome();
        // The home page takes the place of /library instead of lying on top of it, so exactly one
        // location remains.
        QTRY_COMPARE(_router->locations(), QStringList {u"/home"_s});
    }

    // Back on the home page with nothing to pop or close: the page is told, and the stack stays.
    void backOnHomeAsksTheHomePage()
    {
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        AppNavigation navigation(_router.get());
        QSignalSpy asked(&navigation, &AppNavigation::homeBackRequested);
        QSignalSpy replaced(_router.get(), &AppRouter::stackReplaced);
        navigation.popOrGoHome();
        QCOMPARE(asked.size(), 1);
        // An unwanted goTo could finish later through the event loop, so the loop gets some time
        // before the absence of a stack change is checked.
        letTimePass(20);
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(_router->locations(), QStringList {u"/home"_s});

        // With a page above it, back closes that page instead.
        navigation.openCommunityPage(HomePageTable::Page::UserRanking);
        QTRY_COMPARE(_router->pages().size(), 2);
        navigation.popOrGoHome();
        QTRY_COMPARE(_router->pages().size(), 1);
        // Still one request: a back that closes a page does not also ask the home page.
        QCOMPARE(asked.size(), 1);
    }

    // The expected maps are complete. Each page must be told that it is not embedded, and the
    // members list also needs its user scope.
    void communityPagesArePushedNotEmbedded_data()
    {
        QTest::addColumn<HomePageTable::Page>("page");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("members") << HomePageTable::Page::MembersList << u"MembersListPage"_s
                                 << QVariantMap {{u"embedded"_s, false}, {u"initialUserScope"_s, u"all"_s}};
        QTest::newRow("ratings") << HomePageTable::Page::CommunityRatings << u"MembersCommunityRatingsPage"_s
                                 << QVariantMap {{u"embedded"_s, false}};
        QTest::newRow("reviews") << HomePageTable::Page::CommunityReviews << u"MembersCommunityReviewsPage"_s
                                 << QVariantMap {{u"embedded"_s, false}};
        QTest::newRow("ranking") << HomePageTable::Page::UserRanking << u"UserRankingPage"_s
                                 << QVariantMap {{u"embedded"_s, false}};
        QTest::newRow("statistics") << HomePageTable::Page::CommunityStats << u"CommunityStatsPage"_s
                                    << QVariantMap {{u"embedded"_s, false}};
    }
    void communityPagesArePushedNotEmbedded()
    {
        QFETCH(HomePageTable::Page, page);
        QFETCH(QString, typeName);
        QFETCH(QVariantMap, arguments);
        _gate->signedIn = true;
        awaitTask(_router->goTo(u"/home"_s));
        AppNavigation navigation(_router.get());
        navigation.openCommunityPage(page);
        QTRY_COMPARE(_router->pages().size(), 2);
        const RoutePage pushed = _router->pages().constLast();
        // These pages are pushed by source, so the location remains that of the home page below.
        QCOMPARE(_router->location(), u"/home"_s);
        QCOMPARE(pushed.source.fileName(), typeName + u".qml"_s);
        // Compares the whole map, so an argument too many fails as well as one that is missing.
        QCOMPARE(pushed.properties, arguments);
    }

    void pathBuilders()
    {
        QCOMPARE(AppRoutes::libraryEntryOf(42), u"/library/42"_s);
        QCOMPARE(AppRoutes::publicProfileByIdOf(7), u"/user-id/7"_s);
        QCOMPARE(AppRoutes::publicProfileOf(u"cinefilo"_s), u"/user/cinefilo"_s);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestRoutes)
#include "test_routes.moc"
