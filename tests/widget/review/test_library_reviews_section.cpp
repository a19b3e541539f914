/*
 * Opens the review section in a real window and checks it from three sides: the requests it sends,
 * the state its controller reports and the items visible on screen. Before a test runs, init()
 * signs a viewer in, installs routes that call two replaceable answer functions and gives both a
 * default. A test swaps those answers or turns to the sample site, calls open(), waits with
 * loadedThread() and then drives the controller or clicks. Sign-in and answers must be in place
 * before open(), because the page loads its thread as it appears. A few tests build a controller
 * or call the thread model without a window.
 */
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/widget_setup.h"
#include "widget/review/library_reviews_section.h"
#include "widget/review/library_reviews_section_controller.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// Statically linked QML plugins have to be referenced from the program, or the linker may drop
// them and the imports in the host page would fail to resolve.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Shared by signIn(), which gives this id to the member, and reviewJson(), which sets is_mine by
// comparing the author with it. A review counts as the viewer's own in scripted answers through
// this one number.
constexpr int viewer = 7;

// The other fields follow from the two ids, so a test can recognise a review by number alone:
// reviewJson(100, 20) is written by "Author 20" and has is_mine false, while author 7 gives true.
QJsonObject reviewJson(int id, int authorId, const QString &kind = u"critique"_s, const QString &lang = u"en"_s)
{
    return {{u"id"_s, id},
            {u"user_id"_s, authorId},
            {u"parent_id"_s, 0},
            {u"is_mine"_s, authorId == viewer},
            {u"author_name"_s, u"Author %1"_s.arg(authorId)},
            {u"content_html"_s, u"<p>Review %1, a film worth its two hours.</p>"_s.arg(id)},
            {u"kind"_s, kind},
            {u"lang"_s, lang},
            {u"date_gmt"_s, u"2026-01-09 20:00:00"_s},
            {u"likes"_s, 2},
            {u"dislikes"_s, 0}};
}

// Builds the user name with the same pattern as reviewJson(), so a group and the reviews in it
// agree on their author as long as both are given the same authorId.
QJsonObject groupJson(int authorId, const QJsonArray &entries)
{
    return {{u"user"_s, QJsonObject {{u"id"_s, authorId}, {u"name"_s, u"Author %1"_s.arg(authorId)}}},
            {u"entries"_s, entries}};
}

// A thread answer: the viewer's groups, the others' groups and the counts.
struct Thread
{
    QJsonArray myGroups;
    QJsonArray groups;
    int totalRoot = 0;
    int others = 0;
    // Unset is different from zero: answer() then leaves the key out of the body, so the section
    // has to cope without that count.
    std::optional<int> othersAll;
    int othersInUiLang = 0;
    int page = 1;
    int totalPages = 1;

    // Builds the body anew at each call, so a handler can hold a Thread by value, change its
    // fields first and answer any number of requests from it.
    ScriptedResponse answer() const
    {
        QJsonObject body {{u"success"_s, true},
                          {u"my_groups"_s, myGroups},
                          {u"groups"_s, groups},
                          {u"total_root"_s, totalRoot},
                          {u"total_root_others"_s, others},
                          {u"total_root_others_in_ui_lang"_s, othersInUiLang},
                          {u"page"_s, page},
                          {u"total_pages"_s, totalPages}};
        if (othersAll)
            body.insert(u"total_root_others_all"_s, *othersAll);
        return ScriptedResponse::json(200, body);
    }
};

// One flag decides all three rights, which keeps them consistent: a viewer either may write a
// first critique or may rewatch, not both and not neither.
ScriptedResponse rights(bool hasRoot)
{
    return ScriptedResponse::json(200,
                                  QJsonObject {{u"success"_s, true},
                                               {u"has_root_review"_s, hasRoot},
                                               {u"can_write_first_critique"_s, !hasRoot},
                                               {u"can_rewatch"_s, hasRoot}});
}

// Authors start at 20, clear of the viewer's id 7, and each gets one review. othersThread(3, 1, 3)
// gives reviews 100 to 102 by authors 20 to 22. Another firstId lets a test tell by the review id
// which request an answer belongs to.
Thread othersThread(int groups, int page = 1, int totalPages = 1, int firstId = 100)
{
    Thread thread;
    for (int i = 0; i < groups; ++i)
        thread.groups.append(groupJson(20 + i, {reviewJson(firstId + i, 20 + i)}));
    // Assumes that all pages are equally full: 3 groups on 3 pages make 9 for all three totals.
    // The language count equals the others' count, so a test that needs them to differ must
    // overwrite it afterwards.
    thread.totalRoot = thread.others = thread.othersInUiLang = groups * totalPages;
    thread.page = page;
    thread.totalPages = totalPages;
    return thread;
}

QString repeated(const QString &unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

} // namespace

// The review thread in a small host page that keys it as the entry page does (entry, reviews version,
// sign-in), against a scripted site double or the sample site.
class TestLibraryReviewsSection : public QObject
{
    Q_OBJECT

    KitWindow _w;
    // Answers of the thread and rights routes; the sample site when unset.
    std::function<ScriptedResponse(const RecordedRequest &)> _threadAnswer;
    // Like the thread answer, it is called when a request arrives, not when the route is
    // installed, so a test may replace it at any point. Calling an empty std::function throws,
    // hence the defaults in init().
    std::function<ScriptedResponse(const RecordedRequest &)> _rightsAnswer;
    // Null in tests that stay with the scripted routes; useSampleSite() fills it.
    std::unique_ptr<SampleSite> _sample;
    // Built from *_sample and therefore declared after it: members are destroyed in reverse order,
    // so the catalogue goes first, as it does in cleanup().
    std::unique_ptr<SampleSiteCatalogue> _catalogue;

    // Changes the user and the token together. open() reads the token to decide whether the page
    // is signed in, so a new member without a new token would leave the page in its old state.
    void signIn(bool on)
    {
        ReelmondeUser member;
        member.id = on ? viewer : 0;
        member.username = on ? u"cinefilo"_s : QString();
        member.dateFormat = u"dd/MM/yyyy"_s;
        _w.state->setCurrentUser(member);
        _w.state->setAuthToken(on ? u"thread-token"_s : QString());
    }

    // The sample site instead of the scripted routes, with the viewer signed in as a sample member.
    void useSampleSite(const QString &username = {})
    {
        // Removes the scripted handlers first, so that requests for the thread can reach the
        // sample site's own routes.
        _w.site.clearRoutes();
        _sample = std::make_unique<SampleSite>();
        _catalogue = std::make_unique<SampleSiteCatalogue>(*_sample);
        // Tests that open entry 102 with the sample site rely on this thread being long enough for
        // several pages.
        _catalogue->addLongReviewThread(102);
        _sample->install(_w.site);
        _catalogue->install(_w.site);
        // Without a name there is nobody to log in: the state is set to signed out and no request
        // is sent.
        if (username.isEmpty()) {
            signIn(false);
            return;
        }
        // Logs in over HTTP instead of calling signIn(), so that the member id and the token come
        // from the sample site itself and not from the constants of the scripted tests.
        const QByteArray body = QJsonDocument(QJsonObject {{u"login"_s, username},
                                                           {u"password"_s, SampleSite::samplePassword.toString()}})
                                    .toJson(QJsonDocument::Compact);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(_w.site.origin().toString() + SiteDouble::apiPath(u"/auth/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(request, body);
        // QVERIFY here leaves this helper, not the test that called it. The test is marked as
        // failed but by default runs on, with the user and token still as they were before.
        QVERIFY(waitFor([reply] { return reply->isFinished(); }, 5000));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        const QString token = answer.value(u"token"_s).toString();
        // A refused login has no token; printing the whole answer then shows the reason in the
        // test log.
        QVERIFY2(!token.isEmpty(), QJsonDocument(answer).toJson().constData());
        ReelmondeUser member;
        member.id = answer.value(u"user"_s).toObject().value(u"id"_s).toInt();
        member.username = username;
        member.dateFormat = u"dd/MM/yyyy"_s;
        _w.state->setCurrentUser(member);
        _w.state->setAuthToken(token);
    }

    // Clearing first also removes a POST route that an earlier test added. The handlers capture
    // this and look the answer function up per request, so swapping the function needs no second
    // call to this method.
    void installScriptedRoutes()
    {
        _w.site.clearRoutes();
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/reviews"),
                             [this](const RecordedRequest &request) { return _threadAnswer(request); });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/reviews/me"),
                             [this](const RecordedRequest &request) { return _rightsAnswer(request); });
    }

    bool open(int entryId, int width = 1200, bool dark = false)
    {
        // The page reads these properties while it is being created, so they are set before
        // show(). signedIn is a copy of the moment: signing in or out later doesn't reach a page
        // that is already open.
        QQmlContext *context = _w.newEngine();
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"firstEntry"_s, entryId);
        context->setContextProperty(u"signedIn"_s, !_w.state->authToken().isEmpty());
        // The Repeater has a single key, such as "rev_11_0_in", as its model. A change of entryId
        // or reviewsVersion produces a new key, so the old section is destroyed and a fresh one
        // built instead of being updated. The key also ends up in the object name, where section()
        // finds it by its prefix.
        const QString qml = uR"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
ApplicationWindow {
    id: host
    property int entryId: firstEntry
    property int reviewsVersion: 0
    visible: true
    width: windowWidth
    height: 900
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme
    Flickable {
        objectName: "hostFlickable"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 400
        Column {
            id: column
            x: 16
            width: parent.width - 32
            Rectangle { width: parent.width; height: 300; color: Theme.cardColor }
            Repeater {
                model: ["rev_" + host.entryId + "_" + host.reviewsVersion + "_" + (signedIn ? "in" : "out")]
                delegate: LibraryReviewsSection {
                    required property string modelData
                    objectName: "section_" + modelData
                    width: column.width
                    libraryEntryId: host.entryId
                    rateEnabled: signedIn
                    myRating: 8.5
                    topAnchorKey: "top_" + host.entryId
                }
            }
        }
    }
}
)"_s;
        return _w.show(qml);
    }

    // Breadth-first search through the visual children. findChild() follows QObject ownership,
    // which need not match the visual tree for delegates made by a Repeater. The result is null
    // while the Repeater has no section yet.
    QQuickItem *section() const
    {
        QList<QQuickItem *> pending {_w.window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->objectName().startsWith(u"section_"_s))
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    // Looks the controller up anew at each call, because the host replaces the section when its
    // key changes and a stored pointer could then dangle. Callers that wait across such a change
    // must allow for null.
    LibraryReviewsSectionController *thread() const
    {
        QQuickItem *shown = section();
        return shown ? shown->property("controller").value<LibraryReviewsSectionController *>() : nullptr;
    }
    // True means that loading has ended, not that it succeeded: the failure tests wait with it
    // too. A section that doesn't exist yet counts as still loading.
    bool loadedThread() const
    {
        return waitFor([this] { return thread() && !thread()->loading(); }, 5000);
    }
    // The visible item named `name`.
    QQuickItem *item(const QString &name) const
    {
        // A hidden item is dropped together with its whole subtree, so an item inside a closed
        // view counts as absent. Being scrolled out of the window doesn't hide an item: it is
        // still found.
        QList<QQuickItem *> pending {_w.window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (!next->isVisible())
                continue;
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    // Answers for this instant without waiting. Where the view needs a turn of the event loop to
    // follow the controller, the tests wrap it in QTRY_VERIFY.
    bool shown(const QString &name) const { return item(name) != nullptr; }
    void click(QQuickItem *target)
    {
        // Stops the helper on a null target, which is what item() returns for something not shown;
        // the lines below dereference it.
        QVERIFY(target);
        QQuickItem *flick = item(u"hostFlickable"_s);
        // Bring it into the window first, as a member scrolls to it.
        const qreal y = target->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        // The position is taken relative to the scrolled content, so it doesn't depend on how far
        // the page is scrolled now. An item at 900 ends up 200 px below the top edge with contentY
        // 700; one at 120 would give -80 and is held at 0.
        flick->setProperty("contentY", std::max(0.0, y - 200));
        // Until its layout has settled (a field that grows moves what stands below it).
        QPointF last(-1, -1);
        int unchanged = 0;
        // Passes once the position has repeated three times in a row; any movement sets the count
        // back to 0. QTRY_VERIFY evaluates the lambda once more after its wait, so the comparison
        // is >= 3 and not == 3.
        QTRY_VERIFY([&] {
            const QPointF now = target->mapToScene(QPointF());
            unchanged = now == last ? unchanged + 1 : 0;
            last = now;
            return unchanged >= 3;
        }());
        // Computed after the wait, since an earlier position could be out of date and the press
        // would land on a neighbour. mouseClick() takes window coordinates, which are those of the
        // scene.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
    }
    // Keeps the list, the rights and the publishing requests, whose paths all contain "/reviews",
    // and leaves out others such as the sample site's login.
    QList<RecordedRequest> threadRequests() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : _w.site.requests()) {
            if (request.path.contains(u"/reviews"_s))
                found.append(request);
        }
        return found;
    }
    // Cuts the path after "/v1", so expected strings need neither origin nor API prefix. The
    // question mark is written even without a query, which is why the rights request reads "GET
    // /library/102/reviews/me?".
    static QString describe(const RecordedRequest &request)
    {
        QStringList query;
        for (const auto &[key, value] : request.query)
            query.append(key + u'=' + value);
        return QString::fromLatin1(request.method) + u' ' + request.path.section(u"/v1"_s, 1) + u'?' + query.join(u'&');
    }
    QStringList described() const
    {
        QStringList lines;
        for (const RecordedRequest &request : threadRequests())
            lines.append(describe(request));
        return lines;
    }
    // The two requests of a full load start together and may arrive in either order.
    static QStringList sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }
    // The pointer is parked in the bottom right corner so that it doesn't rest on the content. The
    // 300 ms leave time for the view to settle before it is grabbed.
    void saveScreenshot(const QString &name)
    {
        // Two moves, so that the hover follows content that scrolled under a still pointer.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 3, _w.window->height() - 3));
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        letTimePass(300);
        // save() reports false when the file can't be written, so a missing output directory fails
        // the test instead of silently losing the picture.
        QVERIFY(_w.window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/reviews_"_s + name
                                             + u".png"_s));
    }

private Q_SLOTS:
    // Runs once, ahead of all tests. The literal titles compared further down, such as "REVIEWS
    // (0)", depend on the English texts loaded here.
    void initTestCase()
    {
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_w.start());
    }

    // Runs before each data row, so nothing set by the previous row remains. By default there are
    // two groups by others and a viewer without a review of their own, who may thus write a first
    // critique. Requests are cleared last so that a test starts counting at zero.
    void init()
    {
        failOnUnexpectedWarnings();
        signIn(true);
        installScriptedRoutes();
        _threadAnswer = [](const RecordedRequest &) { return othersThread(2).answer(); };
        _rightsAnswer = [](const RecordedRequest &) { return rights(false); };
        _w.site.clearRequests();
    }

    // QtTest calls this after a failed test as well. The window closes first, so that no section
    // is alive while the sample data behind the routes is freed. Resetting the two pointers does
    // nothing in tests that left them null.
    void cleanup()
    {
        _w.close();
        _catalogue.reset();
        _sample.reset();
    }

    // What a signed-in and a signed-out viewer send, and what the filter and a page call add.
    void requestsFollowTheSettings()
    {
        useSampleSite(u"cinefilo"_s);
        QVERIFY(open(102));
        QVERIFY(loadedThread());
        // arg() fills the lowest numbered marker first, so the page must be given before the
        // language part. That part is either "&lang=en" or empty, while ui_lang stays in both
        // cases.
        const QString list
            = u"GET /library/102/reviews?sort=popular&page=%1&per_page=10&replies_per_page=5%2&ui_lang=en"_s;
        QTRY_COMPARE(sorted(described()), sorted({list.arg(1).arg(u"&lang=en"_s), u"GET /library/102/reviews/me?"_s}));
        // 26 reviewers, 12 of them in English; every third came back with a rewatch comment.
        QCOMPARE(thread()->totalRootOthersAll(), 34);
        QCOMPARE(thread()->totalRootOthers(), 14);
        // With the filter on, the 12 reviewers in English fill two pages at 10 a page.
        QCOMPARE(thread()->totalPages(), 2);

        // Emptied before each step, so that described() lists just what this step sent.
        _w.site.clearRequests();
        thread()->chooseLanguageFilter(false);
        QTRY_VERIFY(!thread()->pageLoading());
        // Switching the filter fetches the first page of the list again and doesn't ask for the
        // rights a second time.
        QCOMPARE(described(), QStringList {list.arg(1).arg(QString())});
        // 26 reviewers at 10 a page make 3 pages, whereas the 34 reviews would make 4: pages are
        // counted in reviewers, not in reviews.
        QCOMPARE(thread()->totalPages(), 3);

        // A page call while a page is fetched sends nothing.
        _w.site.clearRequests();
        thread()->goToPage(3);
        thread()->goToPage(2);
        QTRY_VERIFY(!thread()->pageLoading());
        QCOMPARE(described(), QStringList {list.arg(3).arg(QString())});
        QCOMPARE(thread()->page(), 3);
        // From page 3, page 0 is page 1; the page shown sends nothing.
        _w.site.clearRequests();
        thread()->goToPage(3);
        thread()->goToPage(0);
        QTRY_VERIFY(!thread()->pageLoading());
        QCOMPARE(described(), QStringList {list.arg(1).arg(QString())});

        _w.close();
        // Same thread, now signed out. The page is closed before and reopened after, because it
        // takes over the sign-in state only when it is created.
        useSampleSite();
        _w.site.clearRequests();
        QVERIFY(open(102));
        QVERIFY(loadedThread());
        // A signed-out viewer has no rights to ask for, so the list request stands alone and needs
        // no sorting.
        QCOMPARE(described(), QStringList {list.arg(1).arg(u"&lang=en"_s)});
        QVERIFY(!thread()->hasMe());
        QVERIFY(!shown(u"reviewsCritiqueComposer"_s));
        QVERIFY(!shown(u"reviewsRewatchButton"_s));
    }

    void aFailedLoadShowsTheErrorView_data()
    {
        QTest::addColumn<bool>("rightsFail");
        QTest::addColumn<bool>("listFails");
        // Both requests of a full load must succeed. This row shows that a good list doesn't help
        // when the rights are refused.
        QTest::newRow("rights refused, list fine") << true << false;
        QTest::newRow("list refused") << false << true;
    }
    void aFailedLoadShowsTheErrorView()
    {
        QFETCH(bool, rightsFail);
        QFETCH(bool, listFails);
        // The expected text is the app's own message for a bad request. The server's wording,
        // "Rights are down", isn't what the viewer gets to read.
        const QString text = S::current()->errorApiBadRequest();
        if (rightsFail)
            _rightsAnswer = [](const RecordedRequest &) {
                return ScriptedResponse::error(400, "rights_down", "Rights are down");
            };
        if (listFails)
            _threadAnswer = [](const RecordedRequest &) {
                return ScriptedResponse::error(400, "thread_down", "The thread is down");
            };
        QVERIFY(open(11));
        // The signal is declared in QML, so there is no C++ member to point at and the spy
        // connects by signature. It is attached before the wait, because a spy doesn't count
        // signals emitted earlier.
        QSignalSpy loaded(section(), SIGNAL(loaded(QVariant)));
        QVERIFY(loadedThread());
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().first().toString(), text);
        QVERIFY(shown(u"reviewsLoadError"_s));
        QCOMPARE(item(u"reviewsLoadError"_s)->property("subtitle").toString(), text);
        QVERIFY(!shown(u"reviewsLoaded"_s));
        QVERIFY(!thread()->hasMe());
    }

    // The empty views below the header, in their order of decision.
    void emptyViewsFollowTheirOrder_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("header");
        // Every count and list is missing from this answer, which has to be treated like zero
        // reviews.
        QTest::newRow("nothing at all") << u"{}"_s << u"reviewsEmptyAll"_s << false;
        QTest::newRow("only the viewer's")
            << uR"({"my_groups":[{"user":{"id":7,"name":"Me"},"entries":[{"id":5,"user_id":7}]}],"total_root":1})"_s
            << u"reviewsEmptyOthers"_s << false;
        // Unlike the row before, others have written reviews, only none in this language. The
        // header stays visible here, as it holds the switch to all languages.
        QTest::newRow("none in the language")
            << uR"({"total_root":7,"total_root_others":0,"total_root_others_all":7})"_s << u"reviewsEmptyLanguage"_s
            << true;
        QTest::newRow("groups")
            << uR"({"groups":[{"user":{"id":3,"name":"Ana"},"entries":[{"id":9,"user_id":3}]}],"total_root":1,
                    "total_root_others":1,"total_root_others_in_ui_lang":1})"_s
            << u"reviewsOthersGroups"_s << true;
    }
    void emptyViewsFollowTheirOrder()
    {
        QFETCH(QString, answer);
        QFETCH(QString, view);
        QFETCH(bool, header);
        QJsonObject body = QJsonDocument::fromJson(answer.toUtf8()).object();
        // The rows leave this key out to stay short; it is added to each of them, so none is taken
        // for a refusal.
        body.insert(u"success"_s, true);
        // Captures the body by value, since the handler stays in the member after this function
        // has returned.
        _threadAnswer = [body](const RecordedRequest &) { return ScriptedResponse::json(200, body); };
        QVERIFY(open(11));
        QVERIFY(loadedThread());
        // Waits for the expected view, then checks the others without waiting: two views visible
        // at the same moment is a failure.
        QTRY_VERIFY(shown(view));
        for (const QString &other :
             {u"reviewsEmptyAll"_s, u"reviewsEmptyOthers"_s, u"reviewsEmptyLanguage"_s, u"reviewsOthersGroups"_s}) {
            if (other != view)
                QVERIFY2(!shown(other), qPrintable(other));
        }
        QCOMPARE(shown(u"reviewsOthersHeader"_s), header);
    }

    // Filter on, no review in the language: the header counts 0 with the flag; "All languages" makes it
    // count all at once, before the refetched page arrives.
    void theHeaderSwitchesCountsAtOnce()
    {
        // Tells the two fetches apart by the lang parameter. With it, the answer comes at once and
        // holds no groups but 7 reviews in all languages; without it, seven groups come after 400
        // ms.
        _threadAnswer = [](const RecordedRequest &request) {
            Thread answer;
            answer.totalRoot = 7;
            answer.othersAll = 7;
            if (request.queryValue(u"lang"_s).isEmpty()) {
                answer = othersThread(7);
                // othersThread(7) sets this count to 7 as well; zero keeps it in line with the
                // first answer, where no review was in the viewer's language.
                answer.othersInUiLang = 0;
                return answer.answer().after(400ms);
            }
            return answer.answer();
        };
        QVERIFY(open(11));
        QVERIFY(loadedThread());
        QTRY_VERIFY(shown(u"reviewsEmptyLanguage"_s));
        QCOMPARE(item(u"reviewsOthersTitle"_s)->property("text").toString(), u"REVIEWS (0)"_s);
        QVERIFY(shown(u"reviewsScopeFlag"_s));
        QCOMPARE(item(u"reviewsOtherScope"_s)->property("text").toString(), u"All languages (7)"_s);
        QVERIFY(item(u"reviewsEmptyLanguage"_s)
                    ->findChild<QQuickItem *>(u"emptySubtitle"_s)
                    ->property("text")
                    .toString()
                    .contains(u"7"_s));
        click(item(u"reviewsAllLanguagesButton"_s));
        QTRY_VERIFY(thread()->pageLoading());
        // The second answer is still on its way, so the 7 has to come from the counts of the first
        // one. A header that waited for the new page would show 0 here.
        QCOMPARE(item(u"reviewsOthersTitle"_s)->property("text").toString(), u"REVIEWS (7)"_s);
        QVERIFY(shown(u"reviewsScopeGlobe"_s));
        QCOMPARE(item(u"reviewsOtherScope"_s)->property("text").toString(), u"My language (0)"_s);
        QTRY_VERIFY(shown(u"reviewsOthersGroups"_s));
        QCOMPARE(thread()->groupsList().size(), 7);
    }

    // A page fetch that fails keeps the page; a sort chosen during a delayed page fetch wins; an answer
    // for an earlier entry never shows; a section deleted mid-request and a site that hangs.
    void pageFetchFailureKeepsThePage()
    {
        // Page 2 alone fails; page 1 says that there are three pages, so that asking for the
        // second is a valid move.
        _threadAnswer = [](const RecordedRequest &request) {
            if (request.queryValue(u"page"_s) == u"2"_s)
                return ScriptedResponse::error(500, "page_down", "Page two is down");
            return othersThread(3, 1, 3).answer();
        };
        QVERIFY(open(11));
        QVERIFY(loadedThread());
        QSignalSpy snacks(thread(), &LibraryReviewsSectionController::snackBarRequested);
        thread()->goToPage(2);
        QTRY_COMPARE(snacks.size(), 1);
        // A failed page is reported in a snack bar and the error view of a full load isn't
        // involved. The second argument is -1 here, against 1 for the success message in
        // anAnswerWithoutTheReviewReloads().
        QCOMPARE(snacks.first(), (QVariantList {S::current()->errorApiServer(), -1}));
        QCOMPARE(thread()->page(), 1);
        QCOMPARE(thread()->groupsList().size(), 3);
        QVERIFY(!thread()->pageLoading());
    }

    void aSortChosenDuringAPageFetchWins()
    {
        _threadAnswer = [](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            const bool recent = request.queryValue(u"sort"_s) == u"recent"_s;
            // The first id shows the origin of an answer: 110 for page 1 by the old sort, 120 for
            // its page 2 and 500 for the new sort.
            ScriptedResponse answer = othersThread(2, page, 3, recent ? 500 : 100 + page * 10).answer();
            // The old sort's page 2 comes late.
            return page == 2 && !recent ? answer.after(600ms) : answer;
        };
        QVERIFY(open(11));
        QVERIFY(loadedThread());
        thread()->goToPage(2);
        QVERIFY(thread()->pageLoading());
        // Unlike goToPage(), a new sort isn't ignored while a page is being fetched. It takes over
        // the running fetch and starts from page 1.
        thread()->chooseSort(u"recent"_s);
        QCOMPARE(thread()->sort(), u"recent"_s);
        QTRY_VERIFY(!thread()->pageLoading());
        // value(0) gives a default entry when the list is empty, so a missing group ends in a
        // failed comparison and not in a crash.
        QCOMPARE(thread()->groupsList().value(0).entries.value(0).id, 500);
        QCOMPARE(thread()->page(), 1);
        // The late answer of the old sort arrives and changes nothing.
        letTimePass(800);
        QCOMPARE(thread()->groupsList().value(0).entries.value(0).id, 500);
        QCOMPARE(thread()->page(), 1);
        QVERIFY(shown(u"reviewTile_500"_s));
        // The same sort again, or an unknown key, sends nothing.
        _w.site.clearRequests();
        thread()->chooseSort(u"recent"_s);
        thread()->chooseSort(u"best"_s);
        QCOMPARE(thread()->sort(), u"recent"_s);
        // Leaves time for a request sent by mistake to arrive; checking at once could miss it.
        letTimePass(100);
        QVERIFY(threadRequests().isEmpty());
    }

    void anAnswerForAnEarlierEntryNeverShows()
    {
        // Entry 11 is slow and delivers review 111; any other entry answers at once with 222. If
        // 111 turns up after the change of entry, an outdated answer was accepted.
        _threadAnswer = [](const RecordedRequest &request) {
            const bool first = request.path.contains(u"/library/11/"_s);
            ScriptedResponse answer = othersThread(1, 1, 1, first ? 111 : 222).answer();
            return first ? answer.after(500ms) : answer;
        };
        QVERIFY(open(11));
        QVERIFY(thread());
        // Turns null if the section is rebuilt. The entry is changed on the controller itself
        // below, past the host, so this one object should live through the change.
        QPointer<LibraryReviewsSectionController> same = thread();
        // The same section given another entry: its lists empty, the sort stays, the filter is on again.
        QTRY_VERIFY(!threadRequests().isEmpty());
        same->chooseSort(u"old"_s);
        same->chooseLanguageFilter(false);
        same->rewatchComposer()->setText(u"draft"_s);
        // Called while the answer for entry 11 is still pending. The checks that follow don't
        // wait, so lists and draft must be cleared within this call and not when the new answer
        // comes.
        same->setLibraryEntryId(12);
        QVERIFY(same->groupsList().isEmpty());
        QVERIFY(same->rewatchComposer()->text().isEmpty());
        QVERIFY(same->myLanguageOnly());
        QCOMPARE(same->sort(), u"old"_s);
        QTRY_VERIFY(!same->loading());
        const QList<RecordedRequest> lists = _w.site.requestsTo(SiteDouble::apiPath(u"/library/12/reviews"));
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.first().queryValue(u"sort"_s), u"old"_s);
        QCOMPARE(lists.first().queryValue(u"lang"_s), u"en"_s);
        QCOMPARE(same->groupsList().value(0).entries.value(0).id, 222);
        // Longer than the 500 ms of entry 11, so its late answer has arrived by the time the list
        // is compared again.
        letTimePass(700);
        QCOMPARE(same->groupsList().value(0).entries.value(0).id, 222);
        // The host builds a new section for another entry; the old one's late answer is dropped with it.
        _w.window->setProperty("entryId", 14);
        QTRY_VERIFY(thread() && thread()->libraryEntryId() == 14 && !thread()->loading());
        _w.site.clearRequests();
        // The host's own entryId was still 11 while the controller had been moved to 12, and
        // assigning an equal value changes nothing. The step to 14 makes this a real change that
        // builds a new section.
        _w.window->setProperty("entryId", 11);
        // The request for 11 must have been sent before the host moves on, or there would be no
        // late answer to drop.
        QTRY_VERIFY(!threadRequests().isEmpty());
        _w.window->setProperty("entryId", 12);
        QTRY_VERIFY(thread()->libraryEntryId() == 12 && !thread()->loading());
        letTimePass(700);
        QVERIFY(shown(u"reviewTile_222"_s));
        QVERIFY(!shown(u"reviewTile_111"_s));
    }

    void deletedMidRequestAndHangingSite()
    {
        // The answer is due 400 ms after the request, and the window closes before that. The 600
        // ms wait below then covers its arrival at a section that is gone.
        _threadAnswer = [](const RecordedRequest &) { return othersThread(1).answer().after(400ms); };
        QVERIFY(open(11));
        QTRY_VERIFY(!threadRequests().isEmpty());
        _w.close();
        letTimePass(600);

        _threadAnswer = [](const RecordedRequest &) { return ScriptedResponse::hang(); };
        {
            LibraryReviewsSectionController hanging;
            // The list request gets no answer, so this limit ends the load. It stays well below
            // the 5 seconds the test waits for the signal.
            hanging.setRequestTimeout(1500ms);
            hanging.setLibraryEntryId(11);
            QSignalSpy loaded(&hanging, &LibraryReviewsSectionController::loaded);
            _w.site.clearRequests();
            hanging.load();
            // The list and the rights; both are out before the page calls are tried, so these do
            // fall into a running load.
            QTRY_COMPARE(threadRequests().size(), 2);
            // Page calls during a full load send nothing.
            _w.site.clearRequests();
            hanging.goToPage(2);
            hanging.reloadOthersFirstPage();
            QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 5000);
            // Checked after the load has ended, which also rules out that the page calls were kept
            // and sent later.
            QVERIFY2(described().isEmpty(), qPrintable(described().join(u", "_s)));
            // The rights were answered normally, yet the load as a whole ends with the network
            // error of the list.
            QCOMPARE(loaded.first().first().toString(), userFacingNetworkError());
            QCOMPARE(hanging.loadError(), std::optional(userFacingNetworkError()));
            QVERIFY(!hanging.loading());
        }
    }

    // The length rule counts UTF-16 code units after one trim of Unicode blanks and U+FEFF.
    void theLengthRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("sent");
        const QString nbsp(QChar(0x00A0));
        // U+FEFF isn't a space to QChar::isSpace(), so QString::trimmed() would leave it in place;
        // the rule here has to remove it on its own.
        const QString bom(QChar(0xFEFF));
        // 205 units as typed but 199 after trimming: blanks can't be used to reach the minimum.
        QTest::newRow("199 inside 6 blanks") << u"   "_s + repeated(u"a"_s, 199) + u"   "_s << 199 << false;
        // The limit is inclusive, so exactly 200 is sent.
        QTest::newRow("exactly 200 inside blanks") << u"\n\t "_s + repeated(u"a"_s, 200) + u" \n"_s << 200 << true;
        QTest::newRow("no-break spaces and a byte-order mark around")
            << nbsp + bom + repeated(u"a"_s, 199) + nbsp << 199 << false;
        // The emoji is a surrogate pair in UTF-16: 198 + 2 = 200. Counted as characters it would
        // be 199 and be refused.
        QTest::newRow("a character outside the BMP counts twice") << repeated(u"a"_s, 198) + u"🎬"_s << 200 << true;
        QTest::newRow("only blanks") << u" \n\t "_s + nbsp << 0 << false;
    }
    void theLengthRule()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(bool, sent);
        _w.site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews"), [](const RecordedRequest &request) {
            QJsonObject comment = reviewJson(61, viewer);
            comment.insert(u"content_raw"_s, QString::fromUtf8(request.body));
            return ScriptedResponse::json(201, QJsonObject {{u"success"_s, true}, {u"comment"_s, comment}});
        });
        // No window is needed: the controller sends its requests itself, so the rule is tested
        // without composer items.
        LibraryReviewsSectionController thread;
        thread.setLibraryEntryId(11);
        thread.setInterfaceLanguage(u"en"_s);
        QSignalSpy snacks(&thread, &LibraryReviewsSectionController::snackBarRequested);
        thread.critiqueComposer()->setText(text);
        // The composer's counter and the free function must agree, otherwise the viewer would see
        // another length than the one that decides.
        QCOMPARE(thread.critiqueComposer()->length(), length);
        QCOMPARE(libraryReviewTrimmedText(text).size(), length);
        thread.submitCritique();
        QTRY_VERIFY(!thread.critiqueComposer()->busy());
        const QList<RecordedRequest> posts = _w.site.requestsTo(SiteDouble::apiPath(u"/library/11/reviews"));
        // A text that is too short leaves busy() false from the start, so the wait above ends at
        // once and the count of zero shows that nothing went out.
        QCOMPARE(posts.size(), sent ? 1 : 0);
        if (sent) {
            QTRY_COMPARE(snacks.size(), 1);
            const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
            // What is sent is the trimmed text, not the text as typed.
            QCOMPARE(body.value(u"content"_s).toString(), libraryReviewTrimmedText(text));
            QCOMPARE(body.value(u"kind"_s).toString(), u"critique"_s);
            QCOMPARE(body.value(u"lang"_s).toString(), u"en"_s);
        } else if (length == 0) {
            // Three outcomes exist: an empty text is ignored without a word, a short one gets a
            // hint and a long enough one is sent.
            QCOMPARE(snacks.size(), 0);
        } else {
            QCOMPARE(snacks.size(), 1);
            QCOMPARE(snacks.first(), (QVariantList {S::current()->reviewsCritiqueMin150(), -1}));
        }
    }

    // After each kind: the composer empties, the rights follow, every root counts and the host hears it.
    void publishingUpdatesRightsAndCounts_data()
    {
        QTest::addColumn<bool>("rewatch");
        QTest::newRow("first critique") << false;
        QTest::newRow("rewatch comment") << true;
    }
    void publishingUpdatesRightsAndCounts()
    {
        QFETCH(bool, rewatch);
        Thread answer = othersThread(1);
        // A rewatch needs an earlier review, so this row starts with review 40 in the viewer's
        // group. The total is raised along with it, to 2 instead of 1.
        if (rewatch) {
            answer.myGroups.append(groupJson(viewer, {reviewJson(40, viewer)}));
            answer.totalRoot += 1;
        }
        _threadAnswer = [answer](const RecordedRequest &) { return answer.answer(); };
        _rightsAnswer = [rewatch](const RecordedRequest &) { return rights(rewatch); };
        _w.site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews"), [rewatch](const RecordedRequest &) {
            const QJsonObject comment = reviewJson(62, viewer, rewatch ? u"rewatch"_s : u"critique"_s);
            // The delay keeps the composer busy long enough for the disabled button to be
            // observed.
            return ScriptedResponse::json(201, QJsonObject {{u"success"_s, true}, {u"comment"_s, comment}})
                .after(300ms);
        });
        QVERIFY(open(11));
        QVERIFY(loadedThread());
        QSignalSpy stats(section(), SIGNAL(reviewStats(int, bool)));
        QSignalSpy snacks(thread(), &LibraryReviewsSectionController::snackBarRequested);
        const int before = thread()->totalRoot();
        if (rewatch) {
            QVERIFY(!shown(u"reviewsCritiqueComposer"_s));
            click(item(u"reviewsRewatchButton"_s));
            QTRY_VERIFY(shown(u"reviewsRewatchComposer"_s));
            thread()->rewatchComposer()->setText(repeated(u"b"_s, 210));
        } else {
            QVERIFY(shown(u"reviewsCritiqueComposer"_s));
            thread()->critiqueComposer()->setText(repeated(u"b"_s, 210));
        }
        QTRY_VERIFY(shown(u"reviewComposerCounter"_s));
        // 210 characters against the minimum of 200, so the text is long enough to publish.
        QCOMPARE(item(u"reviewComposerCounter"_s)->property("text").toString(), u"210/200"_s);
        // Two quick presses send one request; the button waits meanwhile.
        QQuickItem *publish = item(u"reviewComposerPublish"_s);
        click(publish);
        QTRY_VERIFY(!publish->isEnabled());
        QVERIFY(rewatch ? thread()->rewatchComposer()->busy() : thread()->critiqueComposer()->busy());
        // The button is disabled by now, so the second press goes straight to the controller,
        // which must refuse it by itself while busy.
        rewatch ? thread()->submitRewatch() : thread()->submitCritique();
        QTRY_VERIFY(rewatch ? !thread()->rewatchComposer()->busy() : !thread()->critiqueComposer()->busy());
        const QList<RecordedRequest> requests = _w.site.requestsTo(SiteDouble::apiPath(u"/library/11/reviews"));
        // The list is read from the same path, so the GET of the load has to be left out of the
        // count.
        QCOMPARE(std::count_if(requests.cbegin(), requests.cend(),
                               [](const RecordedRequest &request) { return request.method == "POST"; }),
                 1);
        QCOMPARE(rewatch ? thread()->rewatchComposer()->text() : thread()->critiqueComposer()->text(), QString());
        QVERIFY(!thread()->canWriteFirstCritique());
        QVERIFY(thread()->canRewatch());
        QVERIFY(!thread()->rewatchComposer()->isOpen());
        // The total goes from 1 to 2 for the critique and from 2 to 3 for the rewatch.
        QCOMPARE(thread()->totalRoot(), before + 1);
        // The scripted list doesn't contain review 62, so it can only have been taken from the
        // answer to the POST and placed in front of the older one.
        QCOMPARE(thread()->myGroupsList().value(0).entries.value(0).id, 62);
        QCOMPARE(thread()->myRootEntriesTotalCount(), rewatch ? 2 : 1);
        QCOMPARE(stats.size(), 1);
        // The host receives the new total once, together with true, in both rows.
        QCOMPARE(stats.first(), (QVariantList {before + 1, true}));
        QCOMPARE(snacks.last().value(0).toString(),
                 rewatch ? S::current()->reviewsCommentPublished() : S::current()->reviewsCritiquePublished());
        QTRY_VERIFY(shown(u"reviewsRewatchButton"_s));
        QVERIFY(!shown(u"reviewsCritiqueComposer"_s));
        QCOMPARE(item(u"reviewsMyTitle"_s)->property("text").toString(), u"YOUR REVIEWS (%1)"_s.arg(rewatch ? 2 : 1));
    }

    // A success without the new review reloads the thread; the text stays in its now hidden composer.
    void anAnswerWithoutTheReviewReloads()
    {
        // Shared by reference between the three handlers: the POST sets it, and from then on the
        // list and the rights describe a viewer who has written a review.
        bool posted = false;
        _rightsAnswer = [&posted](const RecordedRequest &) { return rights(posted); };
        _threadAnswer = [&posted](const RecordedRequest &) {
            Thread answer = othersThread(1);
            if (posted)
                answer.myGroups.append(groupJson(viewer, {reviewJson(63, viewer)}));
            return answer.answer();
        };
        _w.site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews"), [&posted](const RecordedRequest &) {
            posted = true;
            // Reports success but has no "comment" key, so there is nothing to insert and the
            // controller has to ask the site again.
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}});
        });
        QVERIFY(open(11));
        QVERIFY(loadedThread());
        QSignalSpy snacks(thread(), &LibraryReviewsSectionController::snackBarRequested);
        const QString text = repeated(u"c"_s, 200);
        thread()->critiqueComposer()->setText(text);
        _w.site.clearRequests();
        thread()->submitCritique();
        QTRY_COMPARE(snacks.size(), 1);
        QCOMPARE(snacks.first(), (QVariantList {S::current()->reviewsCritiquePublished(), 1}));
        const QStringList sent = described();
        // The POST must come first. The two requests of the reload may follow in either order, so
        // just the rest is sorted.
        QCOMPARE(sent.value(0), u"POST /library/11/reviews?"_s);
        QCOMPARE(sorted(sent.mid(1)),
                 sorted({u"GET /library/11/reviews?sort=popular&page=1&per_page=10"
                         "&replies_per_page=5&lang=en&ui_lang=en"_s,
                         u"GET /library/11/reviews/me?"_s}));
        QCOMPARE(thread()->critiqueComposer()->text(), text);
        QVERIFY(!thread()->canWriteFirstCritique());
        // Review 63 exists only in the reloaded list, which proves that the reload was applied.
        QCOMPARE(thread()->myGroupsList().value(0).entries.value(0).id, 63);
        QTRY_VERIFY(!shown(u"reviewsCritiqueComposer"_s));
    }

    // A refusal keeps the text for another try and frees the button.
    void aRefusedPublicationKeepsTheText()
    {
        _w.site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews"), [](const RecordedRequest &) {
            return ScriptedResponse::error(409, "review_exists", "You already reviewed this entry");
        });
        LibraryReviewsSectionController thread;
        thread.setLibraryEntryId(11);
        QSignalSpy snacks(&thread, &LibraryReviewsSectionController::snackBarRequested);
        const QString text = repeated(u"d"_s, 220);
        thread.critiqueComposer()->setText(text);
        thread.submitCritique();
        // Checked without waiting: the composer must be busy as soon as submitCritique() returns,
        // or a quick second press could slip through.
        QVERIFY(thread.critiqueComposer()->busy());
        QTRY_VERIFY(!thread.critiqueComposer()->busy());
        // No wait here either, so the message has to be out by the time the composer is free
        // again.
        QCOMPARE(snacks.size(), 1);
        QCOMPARE(snacks.first(), (QVariantList {S::current()->errorApiBadRequest(), -1}));
        QCOMPARE(thread.critiqueComposer()->text(), text);
        // The thread was not loaded in this test, so the total starts at 0; a refused review must
        // not raise it.
        QCOMPARE(thread.totalRoot(), 0);
    }

    void upsertKeepsOrder_data()
    {
        QTest::addColumn<QList<int>>("authors");
        QTest::addColumn<QList<int>>("viewerEntries");
        QTest::addColumn<int>("newId");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("groupCount");
        // Author 3 has a group and the viewer has none, so a second group is appended for the new
        // review.
        QTest::newRow("first review: a new group at the end")
            << QList<int> {3} << QList<int> {} << 9 << QList<int> {9} << 2;
        QTest::newRow("a new id goes to the front")
            << QList<int> {viewer} << QList<int> {4, 5} << 9 << QList<int> {9, 4, 5} << 1;
        QTest::newRow("a known id is replaced in place")
            << QList<int> {viewer} << QList<int> {4, 5, 6} << 5 << QList<int> {4, 5, 6} << 1;
        // The repeated id is 4, not the 5 being replaced: an update also removes repetitions among
        // the other entries and keeps the first of each, so {4, 5, 4} becomes {4, 5}.
        QTest::newRow("a duplicate later on is dropped")
            << QList<int> {viewer} << QList<int> {4, 5, 4} << 5 << QList<int> {4, 5} << 1;
    }
    void upsertKeepsOrder()
    {
        QFETCH(QList<int>, authors);
        QFETCH(QList<int>, viewerEntries);
        QFETCH(int, newId);
        QFETCH(QList<int>, expected);
        QFETCH(int, groupCount);
        QList<LibraryReviewGroup> groups;
        for (const int author : authors) {
            LibraryReviewGroup group;
            group.user.id = author;
            // Other authors get a single entry with id 1, which doesn't occur among the viewer's
            // ids.
            for (const int id : author == viewer ? viewerEntries : QList<int> {1}) {
                LibraryReviewEntry entry;
                entry.id = id;
                entry.userId = author;
                group.entries.append(entry);
            }
            groups.append(group);
        }
        // A copy taken before the call, compared after it to show that the function returns a new
        // list and leaves its argument as it was.
        const QList<LibraryReviewGroup> input = groups;
        LibraryReviewEntry fresh;
        fresh.id = newId;
        fresh.userId = viewer;
        fresh.authorName = u"Me"_s;
        fresh.contentHtml = u"<p>new</p>"_s;
        const QList<LibraryReviewGroup> result = LibraryReviewThreadModel::upsertMyRootEntry(groups, fresh);
        QCOMPARE(groups, input);
        QCOMPARE(result.size(), groupCount);
        // The viewer's group is last in all rows, either as the only group or because it was
        // appended.
        const LibraryReviewGroup &own = result.constLast();
        QCOMPARE(own.user.id, viewer);
        QList<int> ids;
        for (const LibraryReviewEntry &entry : own.entries)
            ids.append(entry.id);
        QCOMPARE(ids, expected);
        // The comparison above has already shown that newId is among the entries, and a failed
        // QCOMPARE would have returned. The iterator is therefore valid when it is dereferenced
        // below.
        const auto replaced = std::find_if(own.entries.cbegin(), own.entries.cend(),
                                           [newId](const LibraryReviewEntry &entry) { return entry.id == newId; });
        QCOMPARE(replaced->contentHtml, u"<p>new</p>"_s);
        // A newly made group takes its name from the review's author. Groups that existed before
        // carry no name in this test, so they aren't checked.
        if (groupCount == 2)
            QCOMPARE(own.user.name, u"Me"_s);
    }

    void contentLanguageIsCanonical_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("code");
        QTest::newRow("current code") << u"pt"_s << u"pt"_s;
        QTest::newRow("Hebrew's old code") << u"iw"_s << u"he"_s;
        QTest::newRow("Indonesian's old code") << u"in"_s << u"id"_s;
        // Drops the region and lowers the case: "PT_br" becomes "pt".
        QTest::newRow("with a region, upper case") << u"PT_br"_s << u"pt"_s;
        QTest::newRow("a locale without a language") << u"C"_s << u"en"_s;
    }
    void contentLanguageIsCanonical()
    {
        QFETCH(QString, interface);
        LibraryReviewsSectionController thread;
        thread.setInterfaceLanguage(interface);
        // QTEST compares with the value of the "code" column in the current row, so that column
        // needs no QFETCH.
        QTEST(thread.reviewContentLangCode(), "code");
    }

    // The page bar: the numbers scroll below 36 px each, the edges follow the page, and the current number
    // is centred after a fetch.
    void thePageBarLaysOutByWidth_data()
    {
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("scrolls");
        // The middle part is the bar less four 40-px buttons.
        QTest::newRow("12 pages in 300 px scroll") << 460 << 12 << true;
        // 300 / 8 = 37.5 px, enough for the numbers to share the width without scrolling.
        QTest::newRow("8 pages in 300 px share") << 460 << 8 << false;
        // 287 / 8 = 35.875 px, just under the limit; one pixel more would give exactly 36.
        QTest::newRow("8 pages in 287 px scroll") << 447 << 8 << true;
    }
    void thePageBarLaysOutByWidth()
    {
        QFETCH(int, barWidth);
        QFETCH(int, pages);
        QFETCH(bool, scrolls);
        _threadAnswer = [pages](const RecordedRequest &request) {
            return othersThread(2, request.queryValue(u"page"_s).toInt(), pages).answer();
        };
        // The host's column is 32 px narrower than the window, so adding 32 gives the bar the
        // width under test.
        QVERIFY(open(11, barWidth + 32));
        QVERIFY(loadedThread());
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = item(u"reviewsPageBar"_s)));
        // Waits for the layout; the four buttons of 40 px each account for the 160.
        QTRY_COMPARE(valueOf(item(u"reviewsPageNumbers"_s), &QQuickItem::width), barWidth - 160.0);
        QCOMPARE(bar->property("numbersScroll").toBool(), scrolls);
        const auto enabled = [this](const QString &name) { return item(name)->isEnabled(); };
        QVERIFY(!enabled(u"reviewsFirstPage"_s) && !enabled(u"reviewsPrevPage"_s));
        QVERIFY(enabled(u"reviewsNextPage"_s) && enabled(u"reviewsLastPage"_s));
        thread()->goToPage(pages);
        // Checked right after the call. The next button was enabled a moment ago, so its being
        // disabled now comes from the running fetch and not from the page number.
        QVERIFY(!enabled(u"reviewsFirstPage"_s) && !enabled(u"reviewsNextPage"_s));
        QTRY_VERIFY(!thread()->pageLoading());
        QVERIFY(enabled(u"reviewsFirstPage"_s) && enabled(u"reviewsPrevPage"_s));
        QVERIFY(!enabled(u"reviewsNextPage"_s) && !enabled(u"reviewsLastPage"_s));
        QCOMPARE(item(u"reviewsPageOf"_s)->property("text").toString(), u"Page %1 of %2"_s.arg(pages).arg(pages));
        auto *numbers = bar->property("numbersFlickable").value<QQuickItem *>();
        const qreal viewport = numbers->width();
        // A scrolling number takes 44 px and its middle lies 22 px in. For page 12 of 12 in 300
        // px, centring asks for 11 * 44 + 22 - 150 = 356, but the content ends at 528 - 300 = 228,
        // so the clamp yields 228. Without scrolling the position stays 0.
        const qreal expected
            = scrolls ? std::clamp((pages - 1) * 44 + 22 - viewport / 2, 0.0, pages * 44 - viewport) : 0.0;
        QTRY_COMPARE(numbers->property("contentX").toReal(), expected);
    }

    void theHeaderLaysOutByWidth_data()
    {
        QTest::addColumn<int>("headerWidth");
        QTest::addColumn<bool>("sortMenu");
        // 1 shown, 0 not, -1 not checked (it depends on the sort label's width).
        QTest::addColumn<int>("scopeMark");
        QTest::addColumn<int>("otherScopeMark");
        // The block is the header less the 44-px swap icon (and the sort menu with its gap from 220 px).
        QTest::newRow("219 px: no sort menu") << 219 << false << 1 << 1;
        QTest::newRow("220 px: the sort menu") << 220 << true << -1 << -1;
        QTest::newRow("wide") << 800 << true << 1 << 1;
        // 69 - 44 leaves 25 px, one too few for a mark. The next rows step over the limits: 70
        // leaves 26 px for one mark, 87 leaves 43 and still has one, 88 leaves 44 and fits both.
        QTest::newRow("69 px: no scope mark") << 69 << false << 0 << 0;
        QTest::newRow("70 px: only the scope mark") << 70 << false << 1 << 0;
        QTest::newRow("87 px: still one mark") << 87 << false << 1 << 0;
        QTest::newRow("88 px: both marks") << 88 << false << 1 << 1;
    }
    void theHeaderLaysOutByWidth()
    {
        QFETCH(int, headerWidth);
        QFETCH(int, scopeMark);
        QFETCH(int, otherScopeMark);
        // The window isn't made narrower than 320 px, even for a header of 69 px; the header alone
        // is set to the tested width further down.
        QVERIFY(open(11, std::max(headerWidth + 32, 320)));
        QVERIFY(loadedThread());
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = item(u"reviewsOthersHeader"_s)));
        // Laid out alone at the width under test.
        header->setParentItem(_w.window->contentItem());
        header->setWidth(headerWidth);
        QTRY_COMPARE(header->width(), qreal(headerWidth));
        QTEST(header->property("showsSortMenu").toBool(), "sortMenu");
        if (scopeMark >= 0)
            QCOMPARE(header->property("showsScopeMark").toBool(), scopeMark == 1);
        if (otherScopeMark >= 0)
            QCOMPARE(header->property("showsOtherScopeMark").toBool(), otherScopeMark == 1);
        // findChild() is used because item() passes over hidden items and would return null for
        // the very case in which the mark should be hidden.
        QCOMPARE(header->findChild<QQuickItem *>(u"reviewsScopeMark"_s)->isVisible(),
                 header->property("showsScopeMark").toBool());
        QQuickItem *menu = header->findChild<QQuickItem *>(u"reviewsSortMenu"_s);
        QCOMPARE(menu->isVisible(), header->property("showsSortMenu").toBool());
        if (menu->isVisible())
            QVERIFY(menu->width() <= 170);
    }

    // Loading, error, loaded (own and others' reviews), the empty language view and a scrolling page bar.
    void screenshots_data() { addWidthThemeRows(); }
    // Goes through five states in one run and closes the page between the setups. The suffix
    // carries width and theme, so the rows don't overwrite each other's pictures.
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString suffix = u"_%1_%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        // Captured by reference, so that setting it to false below changes later answers without
        // installing a new handler.
        bool slow = true;
        _threadAnswer = [&slow](const RecordedRequest &) {
            // 3 seconds keep the loading view up while saveScreenshot() waits its 300 ms and grabs
            // the window.
            return ScriptedResponse::error(503, "down", "The reviews are resting").after(slow ? 3000ms : 0ms);
        };
        QVERIFY(open(11, width, dark));
        QTRY_VERIFY(shown(u"reviewsLoading"_s));
        saveScreenshot(u"loading"_s + suffix);
        _w.close();
        slow = false;
        QVERIFY(open(11, width, dark));
        QTRY_VERIFY(shown(u"reviewsLoadError"_s));
        saveScreenshot(u"error"_s + suffix);
        _w.close();

        useSampleSite(u"kinofan"_s);
        // The viewer's own review on the long thread, so both blocks show.
        _catalogue->reviews.append({9000,
                                    102,
                                    _w.state->currentUser().id,
                                    0,
                                    u"Varda schaut zu, wie eine Frau lernt, selbst zu schauen."_s,
                                    u"critique"_s,
                                    u"de"_s,
                                    u"2026-01-12 10:00:00"_s,
                                    {}});
        QVERIFY(open(102, width, dark));
        QVERIFY(loadedThread());
        // With all languages the thread has three pages, which the page bar needs to have
        // something to show.
        thread()->chooseLanguageFilter(false);
        QTRY_VERIFY(!thread()->pageLoading() && thread()->totalPages() == 3);
        // After the scroll to the others' header has ended.
        letTimePass(500);
        item(u"hostFlickable"_s)->setProperty("contentY", 260);
        saveScreenshot(u"loaded"_s + suffix);
        QQuickItem *bar = item(u"reviewsPageBar"_s);
        // Puts the bar 500 px below the top of the 900 px window, so the end of the list is in the
        // picture above it.
        item(u"hostFlickable"_s)
            ->setProperty(
                "contentY",
                bar->mapToItem(item(u"hostFlickable"_s)->property("contentItem").value<QQuickItem *>(), QPointF()).y()
                    - 500);
        saveScreenshot(u"page_bar"_s + suffix);
        _w.close();

        // Back to scripted answers: the sample routes are cleared, and the sample member must be
        // replaced by the scripted viewer before the page opens again.
        installScriptedRoutes();
        _threadAnswer = [](const RecordedRequest &) {
            Thread answer;
            answer.totalRoot = 7;
            answer.othersAll = 7;
            return answer.answer();
        };
        _rightsAnswer = [](const RecordedRequest &) { return rights(false); };
        signIn(true);
        QVERIFY(open(11, width, dark));
        QTRY_VERIFY(shown(u"reviewsEmptyLanguage"_s));
        saveScreenshot(u"empty_language"_s + suffix);
        _w.close();
        // Enough pages for the numbers to scroll at either width.
        const int pages = width == 500 ? 14 : 40;
        _threadAnswer = [pages](const RecordedRequest &request) {
            return othersThread(2, request.queryValue(u"page"_s).toInt(), pages).answer();
        };
        QVERIFY(open(11, width, dark));
        QVERIFY(loadedThread());
        // A page away from the end, so the number can really be centred. With 14 pages at width
        // 500 the visible part is 308 px; page 9 asks for 8 * 44 + 22 - 154 = 220, below the
        // maximum of 616 - 308 = 308.
        thread()->goToPage(pages - 5);
        QTRY_VERIFY(!thread()->pageLoading());
        QVERIFY(item(u"reviewsPageBar"_s)->property("numbersScroll").toBool());
        // After the scroll to the header and the centring of the number.
        letTimePass(500);
        saveScreenshot(u"scrolling_page_bar"_s + suffix);
    }
};

// The .moc include after it is required because the Q_OBJECT class is defined in a source file and
// not in a header.
REELMONDE_TEST_CASE(TestLibraryReviewsSection)
#include "test_library_reviews_section.moc"
