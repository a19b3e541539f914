/*
 * Checks how a review tile handles votes and decides which chips, buttons and menu items it shows,
 * first on its state object alone and then on items built from QML. A press goes through
 * handleVote to the vote host, and the result returns as a refreshed review set on the tile, so
 * the tile's counts come from the host's data. The recording host stands in for the review section
 * and can keep a vote open while the test presses again. The application state has to exist before
 * anyone signs in, and the viewer is signed in again before each test and data row, so a
 * signed-out row does not affect the next. The window test at the end sends real mouse clicks,
 * while the last test works on items without a window.
 */
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "model/review/library_review_entry.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/test_case.h"
#include "widget/kit/widget_setup.h"
#include "widget/review/card/library_review_card_header.h"
#include "widget/review/card/library_review_entry_tile.h"
#include "widget/review/library_review_vote_host.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <qcoro/qcorosignal.h>

#include <cmath>

// These QML modules are linked in statically. Naming the plugins here keeps the linker from
// dropping them, and the QML imports in the last two tests depend on that.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

// The id of the signed-in user. A review by this author counts as the viewer's own, and one by the
// other id does not.
constexpr int viewer = 7;
constexpr int other = 9;

struct VoteCall
{
    int reviewId;
    int value;
    // Lets QCOMPARE compare whole lists of calls, so order and number are checked along with the
    // values.
    bool operator==(const VoteCall &) const = default;
};

// The host of a review thread as the tile sees it: records each vote, can hold it until released, and
// hands the tile a refreshed review before the vote ends, as the section does when it applies the answer.
class RecordingVoteHost : public LibraryReviewVoteHost
{
    Q_OBJECT

public:
    QList<VoteCall> calls;
    // Read when a vote arrives, so switching it off later affects only the next votes, not one
    // already waiting.
    bool hold = false;
    // Gets the review id and the value sent. It may be empty, in which case the vote ends without
    // a new review.
    std::function<void(int, int)> applyAnswer;

    QCoro::Task<> vote(int reviewId, int value) override
    {
        // The call is recorded before the coroutine can wait, so the test sees it while the vote
        // is still open.
        calls.append({reviewId, value});
        // Suspends here until the test emits released. Without the hold the coroutine runs to its
        // end inside the call, because a QCoro task starts at once, so most tests need no event
        // loop.
        if (hold)
            co_await qCoro(this, &RecordingVoteHost::released);
        if (applyAnswer)
            applyAnswer(reviewId, value);
    }

Q_SIGNALS:
    // Emitted by the test itself to let a held vote go on.
    void released();
};

// A review with id 41, 3 likes and 1 dislike; the tests compare against these numbers. The date
// carries no zone mark, which the date test relies on.
LibraryReviewEntry review(int authorId, std::optional<int> myVote = std::nullopt)
{
    LibraryReviewEntry entry;
    entry.id = 41;
    entry.userId = authorId;
    entry.authorName = u"Ana"_s;
    entry.contentHtml = u"<p>Fine film.</p>"_s;
    entry.likes = 3;
    entry.dislikes = 1;
    entry.myVote = myVote;
    entry.dateGmt = u"2024-03-05T14:07:00.000"_s;
    return entry;
}

// Follows the visual children instead of the QObject children, so it finds an item by where it is
// placed, whoever owns it. The list works as a stack, so the order of the results is not the order
// on screen.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending {root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == name)
            found.append(item);
        pending.append(item->childItems());
    }
    return found;
}

QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> found = itemsNamed(root, name);
    // Two matches give null just as none does, so a name that is not unique makes the test fail
    // instead of picking some item.
    return found.size() == 1 ? found.constFirst() : nullptr;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<int>)

class TestLibraryReviewEntryTile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppState> _state;

    // Sets the user and the token together in both directions. Signed out means id 0 and an empty
    // token, so a call with true fully undoes a call with false.
    void signIn(bool signedIn)
    {
        ReelmondeUser user;
        user.id = signedIn ? viewer : 0;
        user.dateFormat = u"dd/MM/yyyy"_s;
        _state->setCurrentUser(user);
        _state->setAuthToken(signedIn ? u"token"_s : QString());
    }

private Q_SLOTS:
    void initTestCase() { _state = std::make_unique<AppState>(AppConfig::defaults()); }
    // Runs before each data row as well as each plain test. Arming the warning check comes first,
    // so a warning while signing in would count too.
    void init()
    {
        failOnUnexpectedWarnings();
        signIn(true);
    }

    // The pressed column is the button, 1 for like and -1 for dislike. The sent column is what the
    // host receives, where 0 withdraws the vote.
    void votes_data()
    {
        QTest::addColumn<LibraryReviewEntry>("entry");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("pressed");
        // -99: no call.
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("message");
        const QString own = S::current()->reviewsOwnVoteError();
        // The author is someone else but the review is marked as the viewer's own. Either sign
        // alone must be enough to refuse the vote.
        LibraryReviewEntry mine = review(other);
        mine.isMine = true;
        QTest::newRow("like") << review(other) << true << 1 << 1 << QString();
        QTest::newRow("dislike") << review(other) << true << -1 << -1 << QString();
        // The vote already stands at 1, so pressing 1 again sends 0. Sending 1 would leave the
        // like in place.
        QTest::newRow("the same like again withdraws it") << review(other, 1) << true << 1 << 0 << QString();
        QTest::newRow("the same dislike again withdraws it") << review(other, -1) << true << -1 << 0 << QString();
        // Changing sides takes one call: the press sends -1 directly, without a 0 before it.
        QTest::newRow("dislike after a like") << review(other, 1) << true << -1 << -1 << QString();
        // An own review is refused inside the tile, so the host hears nothing and the user gets a
        // message instead.
        QTest::newRow("own review by author id") << review(viewer) << true << 1 << -99 << own;
        QTest::newRow("own review marked by the site") << mine << true << -1 << -99 << own;
        QTest::newRow("signed out") << review(other) << false << 1 << -99 << getAuthErrorMessage(u"missing_token"_s);
    }

    void votes()
    {
        QFETCH(LibraryReviewEntry, entry);
        QFETCH(bool, signedIn);
        QFETCH(int, pressed);
        QFETCH(int, sent);
        QFETCH(QString, message);
        signIn(signedIn);
        // Declared before the tile, so the host outlives the tile that points to it.
        RecordingVoteHost host;
        LibraryReviewEntryTileState tile;
        tile.setVoteHost(&host);
        tile.setEntry(QVariant::fromValue(entry));
        QSignalSpy messages(&tile, &LibraryReviewEntryTileState::snackBarRequested);
        tile.handleVote(pressed);
        const QList<VoteCall> expected = sent == -99 ? QList<VoteCall>() : QList<VoteCall> {{41, sent}};
        QCOMPARE(host.calls, expected);
        // An accepted vote must stay silent; only a refusal raises a message, and exactly one.
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(messages.first().at(0).toString(), message);
            QCOMPARE(messages.first().at(1).toInt(), -1);
        }
        // The host does not hold the vote, so it is already over when handleVote returns. A
        // refused vote must not leave the tile marked as voting either.
        QVERIFY(!tile.voting());
    }

    // Ownership is checked before the tile looks at whether it has a host. Otherwise the own
    // review would slip out through the standalone request.
    void ownReviewIsRefusedWithoutAHostToo()
    {
        LibraryReviewEntryTileState tile;
        tile.setEntry(QVariant::fromValue(review(viewer)));
        QSignalSpy standalone(&tile, &LibraryReviewEntryTileState::standaloneVoteRequested);
        QSignalSpy messages(&tile, &LibraryReviewEntryTileState::snackBarRequested);
        tile.handleVote(1);
        QCOMPARE(standalone.size(), 0);
        QCOMPARE(messages.size(), 1);
    }

    // With no host the tile hands the vote on as a signal. The value is already worked out: the
    // like is set and pressed again, so 0 is asked for and not 1.
    void withoutAHostTheVoteIsAskedFor()
    {
        LibraryReviewEntryTileState tile;
        tile.setEntry(QVariant::fromValue(review(other, 1)));
        QSignalSpy standalone(&tile, &LibraryReviewEntryTileState::standaloneVoteRequested);
        tile.handleVote(1);
        QCOMPARE(standalone.size(), 1);
        QCOMPARE(standalone.first(), (QVariantList {41, 0}));
        // Nothing tells the tile when such a vote ends, so it must not lock itself.
        QVERIFY(!tile.voting());
    }

    void oneVoteAtATimeAndTheHostsReviewIsShown()
    {
        RecordingVoteHost host;
        host.hold = true;
        LibraryReviewEntryTileState tile;
        tile.setVoteHost(&host);
        tile.setEntry(QVariant::fromValue(review(other)));
        // Plays the section's role: before the vote ends, the tile gets a review with 4 likes. The
        // starting review has 3, so the count shows which review is drawn.
        host.applyAnswer = [&](int, int value) {
            LibraryReviewEntry refreshed = review(other, value);
            refreshed.likes = 4;
            tile.setEntry(QVariant::fromValue(refreshed));
        };
        tile.handleVote(1);
        QVERIFY(tile.voting());
        // Both presses arrive while the first vote is open and must be dropped, not queued. The
        // list of calls below still holds one.
        tile.handleVote(-1);
        tile.handleVote(1);
        QCOMPARE(host.calls, (QList<VoteCall> {{41, 1}}));
        // Wakes the coroutine, which first applies the answer and then finishes. The tile may see
        // the end only later, so the next line waits for it.
        Q_EMIT host.released();
        QTRY_VERIFY(!tile.voting());
        QCOMPARE(tile.likes(), 4);
        QCOMPARE(tile.myVote(), 1);
        // The next press on the same button withdraws the like.
        host.hold = false;
        // The refreshed review has the vote at 1, so this press sends 0. That works only if the
        // tile reads the host's new review and not the one it began with.
        tile.handleVote(1);
        QCOMPARE(host.calls.last(), (VoteCall {41, 0}));
        // This time the host's answer is a review whose vote is 0, applied before handleVote
        // returns.
        QCOMPARE(tile.myVote(), 0);
    }

    void aFailingHostStillEndsTheVote()
    {
        class ThrowingHost : public LibraryReviewVoteHost
        {
        public:
            QCoro::Task<> vote(int, int) override
            {
                throw std::runtime_error("host broke");
                // The statement is not reached, but it makes the function a coroutine. The
                // exception is then kept in the task and comes out where the task is awaited,
                // instead of leaving the call itself.
                co_return;
            }
        } host;
        // Has to be set before the vote, because unexpected warnings fail the test. It works the
        // other way too: the test fails if this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"vote handler failed"_s));
        LibraryReviewEntryTileState tile;
        tile.setVoteHost(&host);
        tile.setEntry(QVariant::fromValue(review(other)));
        tile.handleVote(1);
        // After an error the tile must still drop its voting mark, or its buttons would stay dead.
        QTRY_VERIFY(!tile.voting());
        // No answer was applied, so the count is still that of the first review.
        QCOMPARE(tile.likes(), 3);
    }

    // The booleans are what the host sets on the tile, and the last column lists the flags
    // expected to be on.
    void derivedFlags_data()
    {
        QTest::addColumn<LibraryReviewEntry>("entry");
        QTest::addColumn<bool>("isReply");
        QTest::addColumn<bool>("showReplyActions");
        QTest::addColumn<bool>("hasEdit");
        QTest::addColumn<bool>("hasDelete");
        QTest::addColumn<bool>("ownProfileTab");
        QTest::addColumn<QString>("shown");
        LibraryReviewEntry rewatch = review(other);
        rewatch.kind = u"rewatch"_s;
        // A review with a parent that is drawn as a root. It is also marked as a rewatch, which
        // shows that the reply chip takes precedence over the rewatch chip.
        LibraryReviewEntry replyAsRoot = review(other);
        replyAsRoot.parentId = 3;
        replyAsRoot.kind = u"rewatch"_s;
        // The rights come with the review, the actions from the host. The rows below show that an
        // edit or delete item needs both.
        LibraryReviewEntry editable = review(viewer);
        editable.canEdit = true;
        editable.canDelete = true;
        LibraryReviewEntry withReplies = review(other);
        withReplies.repliesTotal = 3;
        // Listed: rewatch, replyChip, menu, edit, delete, repliesChip, replyButton.
        QTest::newRow("plain root") << review(other) << false << true << false << false << false << u"replyButton"_s;
        QTest::newRow("rewatch root") << rewatch << false << false << false << false << false << u"rewatch"_s;
        QTest::newRow("a reply shown as a root gets the reply chip")
            << replyAsRoot << false << false << false << false << false << u"replyChip"_s;
        QTest::newRow("edit and delete") << editable << false << false << true << true << false
                                         << u"menu edit delete"_s;
        QTest::newRow("delete only") << editable << false << false << false << true << false << u"menu delete"_s;
        // With no action from the host there is nothing to list, so the menu itself goes too and
        // no empty menu is left.
        QTest::newRow("rights without actions show no menu")
            << editable << false << false << false << false << false << QString();
        // This review has no delete right of its own. On the viewer's own profile, being its
        // author is enough; the next row shows that it is not enough elsewhere.
        QTest::newRow("own review on the own profile may be deleted")
            << review(viewer) << false << false << false << true << true << u"menu delete"_s;
        QTest::newRow("own review elsewhere may not")
            << review(viewer) << false << false << false << true << false << QString();
        // The review reports 3 replies and none are loaded, so the chip stands in for the reply
        // button although replying is allowed.
        QTest::newRow("replies chip of a root, no reply while replies are not loaded")
            << withReplies << false << true << false << false << false << u"repliesChip"_s;
        // The same review drawn as a reply shows neither the chip nor the button, although the
        // reply actions are on.
        QTest::newRow("no replies chip on a reply")
            << withReplies << true << true << false << false << false << QString();
    }

    void derivedFlags()
    {
        QFETCH(LibraryReviewEntry, entry);
        QFETCH(bool, isReply);
        QFETCH(bool, showReplyActions);
        QFETCH(bool, hasEdit);
        QFETCH(bool, hasDelete);
        QFETCH(bool, ownProfileTab);
        QFETCH(QString, shown);
        LibraryReviewEntryTileState tile;
        tile.setEntry(QVariant::fromValue(entry));
        tile.setIsReply(isReply);
        tile.setShowReplyActions(showReplyActions);
        tile.setHasEditAction(hasEdit);
        tile.setHasDeleteAction(hasDelete);
        // The reply action is present in each row, so a missing reply button must come from the
        // other inputs.
        tile.setHasReplyAction(true);
        tile.setOwnProfileTab(ownProfileTab);
        // The flags are collected in a fixed order, so one comparison checks all seven and an
        // unexpected one fails as well as a missing one.
        QStringList flags;
        if (tile.showRewatchChip())
            flags << u"rewatch"_s;
        if (tile.showReplyChip())
            flags << u"replyChip"_s;
        if (tile.showMenu())
            flags << u"menu"_s;
        if (tile.mayEdit())
            flags << u"edit"_s;
        if (tile.mayDelete())
            flags << u"delete"_s;
        if (tile.showRepliesChip())
            flags << u"repliesChip"_s;
        if (tile.showReplyButton())
            flags << u"replyButton"_s;
        QCOMPARE(flags.join(u' '), shown);
    }

    void dateText_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("text");
        // The text names no zone, so it is read as local time and 14:07 stays 14:07. Only the date
        // format of the signed-in user is applied.
        QTest::newRow("local ISO time") << u"2024-03-05T14:07:00.000"_s << u"05/03/2024 14:07"_s;
        // Text that is no date is shown unchanged, so the reader still sees something.
        QTest::newRow("unreadable text as written") << u"yesterday"_s << u"yesterday"_s;
    }

    void dateText()
    {
        QFETCH(QString, date);
        QFETCH(QString, text);
        LibraryReviewEntry entry = review(other);
        entry.dateGmt = date;
        LibraryReviewEntryTileState tile;
        tile.setEntry(QVariant::fromValue(entry));
        QCOMPARE(tile.dateText(), text);
    }

    void headerRules()
    {
        QCOMPARE(LibraryReviewCardHeaders::shownRating(7.5), QVariant(7.5));
        // Zero, negative numbers, NaN, text and an empty variant all mean no rating. They give
        // null, so the header has one condition to test.
        QVERIFY(LibraryReviewCardHeaders::shownRating(0).isNull());
        QVERIFY(LibraryReviewCardHeaders::shownRating(-1).isNull());
        QVERIFY(LibraryReviewCardHeaders::shownRating(std::nan("")).isNull());
        QVERIFY(LibraryReviewCardHeaders::shownRating(u"x"_s).isNull());
        QVERIFY(LibraryReviewCardHeaders::shownRating(QVariant()).isNull());
        QCOMPARE(LibraryReviewCardHeaders::ratingText(7.5), u"7.5/10"_s);
        // There is one decimal even for a whole number, so 8 becomes 8.0/10.
        QCOMPARE(LibraryReviewCardHeaders::ratingText(8), u"8.0/10"_s);
        QCOMPARE(LibraryReviewCardHeaders::avatarName(u"   "_s), u"?"_s);
        QCOMPARE(LibraryReviewCardHeaders::avatarName(u"Ana"_s), u"Ana"_s);
        QCOMPARE(LibraryReviewCardHeaders::subtitleSuffix(u"  "_s), QString());
        // The year is trimmed and then put in brackets with its own leading space. A blank year
        // adds nothing, not even the space or empty brackets.
        QCOMPARE(LibraryReviewCardHeaders::subtitleSuffix(u" 1999 "_s), u" (1999)"_s);
        // The title goes into markup, so its own angle brackets have to be escaped or they would
        // be read as tags. The year is blank, so the colour given for it does not appear.
        QCOMPARE(LibraryReviewCardHeaders::entryTitleMarkup(u"A<b>"_s, u" "_s, Qt::red), u"<b>A&lt;b&gt;</b>"_s);
        // 0.14 * 255 is 35.7, which rounds to an alpha of 36.
        QCOMPARE(LibraryReviewCardHeaders::cardBorderColor(true, Qt::white, Qt::gray).alpha(), qRound(0.14 * 255));
        // rgb() leaves the alpha out, so this checks only the colour itself.
        QCOMPARE(LibraryReviewCardHeaders::cardBorderColor(false, Qt::white, Qt::gray).rgb(), QColor(Qt::gray).rgb());
    }

    // In a window: the likes count asks for the likers also at 0, and a menu with only a delete action lists
    // only "Delete" and raises the host's delete.
    void likesAndMenuInAWindow()
    {
        // The kit and the shell are attached to the engine before the component is created, so its
        // items find them from the start.
        KitShell shell;
        QQuickView view;
        installWidgetKit(*view.engine());
        shell.attachTo(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view.engine());
        // Both ids are packed into one number: review 41 and entry 77 give 41 * 1000 + 77 = 41077,
        // so one property proves both arguments and their order.
        component.setData(R"(
import QtQuick
import Reelmonde.Widgets
Item {
    property var review
    property int likesAsked: 0
    property int deletes: 0
    property int edits: 0
    LibraryReviewEntryTile { objectName: "tile"; width: parent.width; libraryEntryId: 77; entry: parent.review
        hasDeleteAction: true
        onLikesRequested: (reviewId, entryId) => parent.likesAsked = reviewId * 1000 + entryId
        onDeleteRequested: parent.deletes++
        onEditRequested: parent.edits++ }
})",
                          QUrl());
        LibraryReviewEntry entry = review(other);
        entry.likes = 0;
        // The review allows both editing and deleting, but the QML gives only a delete action. A
        // missing edit item must therefore come from the host's side.
        entry.canDelete = true;
        entry.canEdit = true;
        // The review is given at creation, so the tile's binding never sees it undefined.
        auto *root = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"review"_s, QVariant::fromValue(entry)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(500, 400);
        view.show();
        // Mouse events need a shown window with a finished layout, so nothing is clicked before
        // this.
        QVERIFY(QTest::qWaitForWindowExposed(&view, scaledMs(5000)));

        QQuickItem *likes = itemNamed(root, u"likesCount"_s);
        QVERIFY(likes);
        // The click takes window coordinates, hence the mapping from the item to the scene.
        QTest::mouseClick(&view, Qt::LeftButton, {}, likes->mapToScene(QPointF(likes->width() / 2, 4)).toPoint());
        QTRY_COMPARE(root->property("likesAsked").toInt(), 41 * 1000 + 77);

        // Several buttons can carry this name, with only the fitting one visible. The helper for a
        // single item would return null here, so the visible one is picked by hand.
        const QList<QQuickItem *> buttons = itemsNamed(root, u"reviewOptionsButton"_s);
        QQuickItem *button = nullptr;
        for (QQuickItem *candidate : buttons) {
            if (candidate->isVisible())
                button = candidate;
        }
        QVERIFY(button);
        QTest::mouseClick(&view, Qt::LeftButton, {}, button->mapToScene(QPointF(16, 16)).toPoint());
        QQuickItem *deleteItem = nullptr;
        // The search starts at the window's content item because a menu is drawn above the tile
        // and not inside it. It is repeated on each try, since the item may appear only once the
        // menu opens.
        QTRY_VERIFY((deleteItem = itemNamed(view.contentItem(), u"reviewDeleteItem"_s)) && deleteItem->isVisible());
        QVERIFY(!itemNamed(view.contentItem(), u"reviewEditItem"_s)->isVisible());
        QObject *menu = nullptr;
        // A menu is not a visual item itself, so it is looked up among the QObject children
        // instead.
        for (QObject *candidate : root->findChildren<QObject *>(u"reviewOptionsMenu"_s)) {
            if (candidate->property("visible").toBool())
                menu = candidate;
        }
        QVERIFY(menu);
        // Opened becomes true once the opening animation has ended. A click before that could miss
        // an item that is still moving.
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          deleteItem->mapToScene(QPointF(deleteItem->width() / 2, deleteItem->height() / 2)).toPoint());
        QTRY_COMPARE(root->property("deletes").toInt(), 1);
        // Shows that the click on the delete item did not raise the edit request as well.
        QCOMPARE(root->property("edits").toInt(), 0);
    }

    // The tile and the author header in QML: the vote buttons' tooltips and counts follow the host's review,
    // and the rating rows, the rate button and the "?" initial follow their rules.
    void drawnTileAndHeaders()
    {
        KitShell shell;
        QQmlEngine engine;
        installWidgetKit(engine);
        shell.attachTo(&engine);
        RecordingVoteHost host;
        QQmlComponent component(&engine);
        // The tile takes its review and host from properties of the root, so replacing the root's
        // review reaches the tile through the binding.
        component.setData(R"(
import QtQuick
import Reelmonde.Widgets
Column {
    property var host
    property var review
    property var rating: 7.5
    property bool showRate: false
    width: 500
    LibraryReviewEntryTile { objectName: "tile"; width: 500; entry: review; voteHost: host; showReplyActions: true
        hasReplyAction: true }
    LibraryReviewUserHeaderBody { objectName: "userHeader"; width: 300; name: "Ana"; rating: parent.rating
        showRateButton: parent.showRate }
    LibraryReviewCardHeaderAvatar { objectName: "avatar"; authorName: "   " }
})",
                          QUrl());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The host is passed as a plain QObject pointer, which QML can hold in a var property. The
        // object is declared after the host and the engine, so it is destroyed before both.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{u"host"_s, QVariant::fromValue(static_cast<QObject *>(&host))},
                                                   {u"review"_s, QVariant::fromValue(review(other, 1))}}));
        auto *root = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(root);
        // The answer clears the vote and sets 2 likes. Setting the root's property is what updates
        // the drawn tile.
        host.applyAnswer = [&](int, int value) {
            LibraryReviewEntry refreshed = review(other, value);
            refreshed.likes = 2;
            refreshed.myVote = std::nullopt;
            root->setProperty("review", QVariant::fromValue(refreshed));
        };

        QQuickItem *like = itemNamed(root, u"likeButton"_s);
        QVERIFY(like);
        // The viewer's like is already set, so the button offers to remove it.
        QCOMPARE(like->property("tooltip").toString(), S::current()->reviewsVoteRemoveLikeTooltip());
        // There is no window to click in, so the button's signal is raised directly. The vote
        // stands at 1, and so 0 is sent.
        QMetaObject::invokeMethod(like, "clicked");
        QCOMPARE(host.calls, (QList<VoteCall> {{41, 0}}));
        QTRY_COMPARE(like->property("tooltip").toString(), S::current()->reviewsVoteLikeTooltip());
        // The count is the text of the first child inside the named item, not a property of that
        // item. 2 is the host's number, where the first review had 3.
        QCOMPARE(itemNamed(root, u"likesCount"_s)->childItems().constFirst()->property("text").toString(), u"2"_s);
        QVERIFY(itemNamed(root, u"replyButton"_s)->isVisible());

        QQuickItem *header = itemNamed(root, u"userHeader"_s);
        QVERIFY(itemNamed(header, u"headerRatingRow"_s)->isVisible());
        QCOMPARE(itemNamed(header, u"headerRatingText"_s)->property("text").toString(), u"7.5/10"_s);
        QVERIFY(!itemNamed(header, u"noRatingRow"_s)->isVisible());
        // A rating of 0 hides the rating row, but the row for a missing rating stays hidden too
        // until the rate button is allowed.
        root->setProperty("rating", 0);
        QVERIFY(!itemNamed(header, u"headerRatingRow"_s)->isVisible());
        QVERIFY(!itemNamed(header, u"noRatingRow"_s)->isVisible());
        // Both conditions now hold, no rating and a rate button, so the other row appears.
        root->setProperty("showRate", true);
        QVERIFY(itemNamed(header, u"noRatingRow"_s)->isVisible());

        // The author name is three spaces, which counts as empty and gives the question mark.
        QCOMPARE(itemNamed(root, u"avatar"_s)->property("name").toString(), u"?"_s);
    }
};

// The moc output is included after the classes because the ones marked Q_OBJECT, the recording
// host among them, are defined in this .cpp file.
REELMONDE_TEST_CASE(TestLibraryReviewEntryTile)
#include "test_library_review_entry_tile.moc"
