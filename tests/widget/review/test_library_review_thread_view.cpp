/*
 * Runs the review section in a window against a site double and checks both what a member sees and
 * which requests go out. init() builds a fresh sample site for each test row, with a root review
 * that has twelve added replies and 105 likers, and signs in. A test then calls open(), waits for
 * the section's controller to finish loading, finds items by objectName and clicks or scrolls
 * them. Results are polled with the QTRY macros because loading and layout finish later. Item and
 * controller pointers belong to one window, so they are looked up again after close() and another
 * open().
 */
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/widget_setup.h"
#include "widget/review/library_reviews_section_controller.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

// The QML in open() repeats this number as libraryEntryId and inside topAnchorKey; change them
// together.
constexpr int entryId = 102;
// The long thread's first reviewer: the critique with replies and many likers.
constexpr int rootAuthor = 501;
// Five more than the sheet's page of 100, so a second, short page has to be fetched.
constexpr int likers = 105;

} // namespace

// The review thread in a window against the sample site: reply threads, the scroll to a review with its
// highlight, and the likers' sheet, with screenshots in both themes and two widths.
class TestLibraryReviewThreadView : public QObject
{
    Q_OBJECT

    KitWindow _w;
    // Members are destroyed in reverse order, so the catalogue goes before the sample it was built
    // from.
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<SampleSiteCatalogue> _catalogue;
    // Found afresh by init(), where 0 stands for not found. The objectNames of the root's tile,
    // composer and load-more button are built from it.
    int _rootId = 0;

    // Logs in with a real request to the site double and puts the id and token from its answer
    // into the app state. The login route must already be installed.
    void signIn(const QString &username)
    {
        const QByteArray body = QJsonDocument(QJsonObject {{u"login"_s, username},
                                                           {u"password"_s, SampleSite::samplePassword.toString()}})
                                    .toJson(QJsonDocument::Compact);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(_w.site.origin().toString() + SiteDouble::apiPath(u"/auth/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(request, body);
        QVERIFY(waitFor([reply] { return reply->isFinished(); }, 5000));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        ReelmondeUser member;
        member.id = answer.value(u"user"_s).toObject().value(u"id"_s).toInt();
        member.username = username;
        member.dateFormat = u"dd/MM/yyyy"_s;
        _w.state->setCurrentUser(member);
        _w.state->setAuthToken(answer.value(u"token"_s).toString());
    }

    // Loads the section in a new engine, optionally aimed at one review. The default is a null
    // pointer in a QVariant because QML sees that as null, while an empty QVariant would arrive as
    // undefined.
    bool open(int width, bool dark, const QVariant &scrollTo = QVariant::fromValue(nullptr))
    {
        QQmlContext *context = _w.newEngine();
        // The context properties must be set before show(), since the QML reads all three while it
        // is being created.
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"scrollTarget"_s, scrollTo);
        // The rectangle and the 400 extra pixels of content height leave room to scroll above and
        // below the section. onScrollDone clears the target before it counts, so once scrollsDone
        // is 1 the request to scroll has been dropped.
        const QString qml = uR"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
ApplicationWindow {
    id: host
    property var target: scrollTarget
    property int scrollsDone: 0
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
            LibraryReviewsSection {
                objectName: "section"
                width: column.width
                libraryEntryId: 102
                rateEnabled: true
                scrollToReviewId: host.target
                topAnchorKey: "top_102"
                onScrollDone: {
                    host.target = null;
                    host.scrollsDone += 1;
                }
            }
        }
    }
    OverlayHost {}
}
)"_s;
        return _w.show(qml);
    }

    // Searches breadth first from the window's content item, so the match nearest the top wins;
    // null when there is none. With visibleOnly a hidden item is skipped together with everything
    // under it.
    QQuickItem *item(const QString &name, bool visibleOnly = true) const
    {
        QList<QQuickItem *> pending {_w.window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (visibleOnly && !next->isVisible())
                continue;
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    // Looks for the section even while it is hidden. The result is null until the section exists,
    // which is why the waits test thread() before they ask it anything.
    LibraryReviewsSectionController *thread() const
    {
        QQuickItem *section = item(u"section"_s, false);
        return section ? section->property("controller").value<LibraryReviewsSectionController *>() : nullptr;
    }
    QQuickItem *flick() const { return item(u"hostFlickable"_s); }
    QQuickItem *content() const { return flick()->property("contentItem").value<QQuickItem *>(); }
    // Measured against the Flickable's content item, so the value does not change as the view
    // scrolls.
    qreal contentY(QQuickItem *target) const { return target->mapToItem(content(), QPointF()).y(); }
    // Leaves the target the given distance below the top edge: at 900 the view scrolls to 700, and
    // at 150 it stays at 0 instead of going negative.
    void scrollTo(QQuickItem *target, qreal above = 200)
    {
        flick()->setProperty("contentY", std::max(0.0, contentY(target) - above));
    }
    // Returns void because QVERIFY and QTRY_VERIFY leave the function with a bare return when they
    // fail.
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        scrollTo(target);
        QPointF last(-1, -1);
        int unchanged = 0;
        // The click waits until the target has stood still for three polls in a row after the
        // first reading, and any move starts the count again. Pressing earlier could hit the place
        // the item has just left.
        QTRY_VERIFY([&] {
            const QPointF now = target->mapToScene(QPointF());
            unchanged = now == last ? unchanged + 1 : 0;
            last = now;
            return unchanged >= 3;
        }());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
    }
    // Searches below one item and never returns that item itself. It is needed for names such as
    // likesCount that occur in more than one tile, where item() would return whichever comes first
    // in the window.
    QQuickItem *within(QQuickItem *parent, const QString &name) const
    {
        QList<QQuickItem *> pending {parent};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->isVisible() && next->objectName() == name && next != parent)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    // Counts the requests recorded since the last clearRequests() whose path contains the given
    // part.
    int count(const QString &part) const
    {
        const QList<RecordedRequest> all = _w.site.requests();
        return int(std::count_if(all.cbegin(), all.cend(),
                                 [&part](const RecordedRequest &request) { return request.path.contains(part); }));
    }
    void saveScreenshot(const QString &name)
    {
        // Moves the pointer to the corner so that no hover state gets into the picture. The two
        // points differ, so at least one move is real wherever the pointer was before.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 3, _w.window->height() - 3));
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        letTimePass(300);
        QVERIFY(_w.window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/reviews_"_s + name
                                             + u".png"_s));
    }
    // Keeps the pictures of different rows apart: 1200 and dark give "_1200_dark".
    static QString suffix(int width, bool dark) { return u"_%1_%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_w.start());
    }

    // Runs before each data row. Old routes go first, the catalogue is filled before it is
    // installed, and signing in needs the installed routes. The requests are cleared last, so the
    // login does not appear in a test's counts.
    void init()
    {
        failOnUnexpectedWarnings();
        _w.site.clearRoutes();
        _sample = std::make_unique<SampleSite>();
        _catalogue = std::make_unique<SampleSiteCatalogue>(*_sample);
        _catalogue->addLongReviewThread(entryId);
        _rootId = 0;
        // The root is the first review of this entry by rootAuthor that has no parent; the check
        // after the loop stops the row if there is none.
        for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue->reviews)) {
            if (review.entryId == entryId && review.userId == rootAuthor && review.parentId == 0) {
                _rootId = review.id;
                break;
            }
        }
        QVERIFY(_rootId > 0);
        static const QStringList lines {
            u"The mirror scenes carry the whole film: every reflection shows Cléo a little less sure of herself."_s,
            u"I saw it in a cinema last winter and the hour and a half felt like a real afternoon in Paris."_s,
            u"The song in the middle is where it turns; after it she stops performing and starts looking."_s,
        };
        // Makes replies 9001 to 9012 by members 502 to 505, so none is by the root's author. For n
        // = 5 the author is 503 and the time 10:05:00. Times rise with the id, so oldest first is
        // also id order.
        for (int n = 1; n <= 12; ++n)
            _catalogue->reviews.append({9000 + n, entryId, 502 + n % 4, _rootId, lines.at(n % 3) + u" (%1)"_s.arg(n),
                                        u"critique"_s, u"en"_s, u"2025-12-01 10:%1:00"_s.arg(n, 2, 10, QChar(u'0'))});
        // More likers than one page of the sheet holds.
        for (int n = 0; n < likers; ++n) {
            _catalogue->reviewerNames.insert(2000 + n, u"Film lover %1"_s.arg(n + 1));
            // The day runs from 1 to 9 and so needs only the one literal 0 in front, while the
            // minute is padded to two digits: n = 10 gives day 2, minute 10.
            _catalogue->votes.append(
                {_rootId, 2000 + n, 1, u"2025-12-0%1 09:%2:00"_s.arg(1 + n % 9).arg(n % 60, 2, 10, QChar(u'0'))});
        }
        _sample->install(_w.site);
        _catalogue->install(_w.site);
        signIn(u"moviegoer"_s);
        _w.site.clearRequests();
    }

    // Also runs when a test has failed half way, so the next row does not start with a window
    // still open.
    void cleanup() { _w.close(); }

    // Supplies the width and dark columns that screens() fetches.
    void screens_data() { addWidthThemeRows(); }

    // The reply button opens the composer; "Load more replies" appends the next page under the shown ones.
    void screens()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(width, dark));
        QTRY_VERIFY(thread() && !thread()->loading());
        thread()->chooseLanguageFilter(false);
        thread()->chooseSort(u"old"_s);
        // Both choices can set off loading, so the test waits for both flags to drop and for the
        // root's tile to be there before it keeps a pointer to it.
        QTRY_VERIFY(!thread()->pageLoading() && !thread()->loading() && item(u"reviewTile_%1"_s.arg(_rootId)));
        QQuickItem *tile = item(u"reviewTile_%1"_s.arg(_rootId));
        QTRY_VERIFY(within(tile, u"replyButton"_s));
        click(within(tile, u"replyButton"_s));
        QTRY_VERIFY(item(u"replyComposer_%1"_s.arg(_rootId)));
        thread()->replyComposer(_rootId)->setText(u"Agreed about the mirrors, and"_s);
        // The first page holds five replies, 9001 to 9005; seeing 9006 as well would mean that too
        // many were shown.
        QTRY_VERIFY(item(u"reviewTile_9005"_s));
        QVERIFY(!item(u"reviewTile_9006"_s));
        scrollTo(item(u"replyComposer_%1"_s.arg(_rootId)), 120);
        saveScreenshot(u"reply_composer"_s + suffix(width, dark));
        click(item(u"loadMoreReplies_%1"_s.arg(_rootId)));
        QTRY_VERIFY(item(u"reviewTile_9010"_s));
        // The count covers everything since init(), so the first five replies came without a
        // request of their own and the button sent exactly one.
        QCOMPARE(count(u"/replies"_s), 1);
        // Opened on a reply that is not loaded yet: its page is fetched, the tile scrolled to and highlighted.
        _w.close();
        QVERIFY(open(width, dark, 9012));
        QTRY_COMPARE(_w.window->property("scrollsDone").toInt(), 1);
        // The highlight must still be on once the scroll has been reported as done, or the
        // screenshot below would not show it.
        QCOMPARE(thread()->scrollTarget()->highlightedReviewId(), 9012);
        QQuickItem *target = item(u"reviewTile_9012"_s);
        QVERIFY(target);
        // The tile's top must lie inside the window with more than 40 pixels below it, so a tile
        // that barely peeks in at the bottom does not count.
        const qreal top = target->mapToItem(_w.window->contentItem(), QPointF()).y();
        QVERIFY2(top >= 0 && top + 40 < _w.window->height(), qPrintable(QString::number(top)));
        // Nobody pressed Reply in this second window: the composer opened and filled in the first
        // one has to be back.
        QVERIFY(item(u"replyComposer_%1"_s.arg(_rootId)));
        saveScreenshot(u"highlighted_reply"_s + suffix(width, dark));
        // The likers' sheet, a page of 100 at a time.
        _w.site.clearRequests();
        QQuickItem *likes = within(item(u"reviewTile_%1"_s.arg(_rootId)), u"likesCount"_s);
        click(likes);
        QTRY_VERIFY(item(u"reviewLikesSheet"_s));
        QTRY_VERIFY(item(u"memberList"_s) && item(u"memberList"_s)->property("count").toInt() == 100);
        QCOMPARE(count(u"/likes"_s), 1);
        // Looks at the latest request, so nothing else may be sent between opening the sheet and
        // this line.
        QCOMPARE(_w.site.requests().last().queryValue(u"limit"_s), u"100"_s);
        saveScreenshot(u"likes_sheet"_s + suffix(width, dark));
    }

    // Reply pressed at the bottom of the view: its composer is scrolled fully into view and its field takes the
    // keys.
    void replyBringsItsComposerIntoView()
    {
        QVERIFY(open(1200, true));
        QTRY_VERIFY(thread() && !thread()->loading());
        thread()->chooseLanguageFilter(false);
        thread()->chooseSort(u"old"_s);
        QTRY_VERIFY(!thread()->pageLoading() && !thread()->loading() && item(u"reviewTile_%1"_s.arg(_rootId)));
        QQuickItem *tile = item(u"reviewTile_%1"_s.arg(_rootId));
        QTRY_VERIFY(within(tile, u"replyButton"_s));
        QQuickItem *button = within(tile, u"replyButton"_s);
        // The button just above the bottom edge, the composer's place below the fold.
        const qreal buttonBottom = contentY(button) + button->height();
        // click() would put the button near the top and leave room for the composer, so the view
        // is placed by hand. With a view 900 high and the button ending at 2000, contentY becomes
        // 1112 and the button ends at 888, 12 pixels above the edge.
        flick()->setProperty("contentY", std::max(0.0, buttonBottom + 12 - flick()->height()));
        QTRY_VERIFY(button->mapToItem(flick(), QPointF(0, button->height())).y() <= flick()->height());
        // The tile above may still be settling (its spoiler folds as it is laid out): the button is pressed
        // where it stays between two polls.
        QPointF centre;
        QTRY_VERIFY([&] {
            const QPointF now = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            const bool still = now == centre;
            centre = now;
            return still;
        }());
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(item(u"replyComposer_%1"_s.arg(_rootId)));
        QQuickItem *composer = item(u"replyComposer_%1"_s.arg(_rootId));
        // Both edges must lie inside the view, so scrolling too far fails as well as not scrolling
        // enough. The composer's top is printed on failure.
        QTRY_VERIFY2(composer->mapToItem(flick(), QPointF(0, composer->height())).y() <= flick()->height()
                         && composer->mapToItem(flick(), QPointF()).y() >= 0,
                     qPrintable(QString::number(composer->mapToItem(flick(), QPointF()).y())));
        QQuickItem *field = within(composer, u"reviewComposerField"_s);
        QVERIFY(field);
        // Focus may rest on the field itself or on an item inside it; either way the keys reach
        // it.
        QTRY_VERIFY(field->hasActiveFocus()
                    || (_w.window->activeFocusItem() && field->isAncestorOf(_w.window->activeFocusItem())));
    }

    // The sheet pages on by 100, rows carry the like's date, and a review without likers shows the empty
    // view.
    void theLikersSheet()
    {
        QVERIFY(open(1200, false));
        QTRY_VERIFY(thread() && !thread()->loading());
        thread()->chooseLanguageFilter(false);
        thread()->chooseSort(u"old"_s);
        QTRY_VERIFY(!thread()->pageLoading() && !thread()->loading() && item(u"reviewTile_%1"_s.arg(_rootId)));
        click(within(item(u"reviewTile_%1"_s.arg(_rootId)), u"likesCount"_s));
        QQuickItem *list = nullptr;
        // The list is looked up again on each poll because it appears only after the sheet has
        // opened; the last lookup leaves the pointer used below.
        QTRY_VERIFY((list = item(u"memberList"_s)) && list->property("count").toInt() == 100);
        // Each poll pushes the view to the end again, since the list has to be scrolled there
        // before it asks for more, and stops at 105 rows.
        QTRY_VERIFY([&] {
            list->setProperty("contentY", list->property("contentHeight").toReal());
            return list->property("count").toInt() == likers;
        }());
        QStringList offsets;
        for (const RecordedRequest &request : _w.site.requests()) {
            if (request.path.contains(u"/likes"_s))
                offsets.append(request.queryValue(u"offset"_s));
        }
        // Exactly two requests, although the list was pushed to its end repeatedly: no page is
        // asked for twice and none after the last.
        QCOMPARE(offsets, (QStringList {u"0"_s, u"100"_s}));
        // Reply 1 has no likers: the sheet opens on its empty view, though its count is 0.
        _w.close();
        QVERIFY(open(1200, false));
        QTRY_VERIFY(thread() && !thread()->loading());
        thread()->chooseLanguageFilter(false);
        thread()->chooseSort(u"old"_s);
        QTRY_VERIFY(!thread()->pageLoading() && !thread()->loading() && item(u"reviewTile_9001"_s));
        click(within(item(u"reviewTile_9001"_s), u"likesCount"_s));
        QTRY_VERIFY(item(u"reviewLikesSheet"_s));
        // Waits for the first load to end, because an absent memberList says that there are no
        // likers only after that.
        QTRY_VERIFY(!item(u"firstPageSpinner"_s));
        QVERIFY(!item(u"memberList"_s));
    }
};

REELMONDE_TEST_CASE(TestLibraryReviewThreadView)
#include "test_library_review_thread_view.moc"
