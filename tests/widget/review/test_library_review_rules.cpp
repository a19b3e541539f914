/*
 * Checks the plain functions that decide whether a review counts as the viewer's own, may be
 * deleted and may be replied to. Each test builds entries with the helpers below, passes them to
 * one function and compares the boolean it returns. The helpers set only the fields these rules
 * are tested on and leave the others at their defaults.
 */
#include "model/review/library_review_entry.h"
#include "support/test_case.h"
#include "utils/library_review_entry_actions.h"
#include "widget/review/library_reviews_section.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The two ids are positive and differ. The rows use a viewer id of 0 for someone signed out.
constexpr int viewer = 7;
constexpr int other = 9;

LibraryReviewEntry review(int authorId, bool isMine = false, bool canDelete = false)
{
    LibraryReviewEntry entry;
    entry.id = 100;
    entry.userId = authorId;
    entry.isMine = isMine;
    entry.canDelete = canDelete;
    return entry;
}

// Works on its own copy. The total is given separately from the loaded replies, so {} with 3
// describes replies that exist on the site but haven't been loaded.
LibraryReviewEntry withReplies(LibraryReviewEntry entry, QList<int> replyAuthors, int total)
{
    for (const int author : replyAuthors) {
        LibraryReviewEntry reply = review(author);
        reply.parentId = entry.id;
        entry.replies.append(reply);
    }
    entry.repliesTotal = total;
    return entry;
}

} // namespace

// The viewer's rights on a review: ownership, deletion and the reply rule.
class TestLibraryReviewRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isOwn_data()
    {
        QTest::addColumn<LibraryReviewEntry>("entry");
        QTest::addColumn<int>("viewerId");
        QTest::addColumn<bool>("own");
        QTest::newRow("written by the viewer") << review(viewer) << viewer << true;
        QTest::newRow("marked mine by the site") << review(other, true) << viewer << true;
        // The site's mark is enough by itself, even without a viewer id to compare.
        QTest::newRow("marked mine, signed out") << review(other, true) << 0 << true;
        QTest::newRow("another member's") << review(other) << viewer << false;
        // Comparing ids alone would call 0 and 0, or -1 and -1, a match, so only a positive id may
        // count.
        QTest::newRow("signed out never matches an author of 0") << review(0) << 0 << false;
        QTest::newRow("negative ids never match") << review(-1) << -1 << false;
    }

    void isOwn()
    {
        QFETCH(LibraryReviewEntry, entry);
        QFETCH(int, viewerId);
        QFETCH(bool, own);
        QCOMPARE(libraryReviewEntryIsOwn(entry, viewerId), own);
    }

    void canDelete_data()
    {
        QTest::addColumn<LibraryReviewEntry>("entry");
        QTest::addColumn<bool>("ownProfileTab");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("site allows") << review(other, false, true) << false << true;
        // Without the site's permission both conditions are needed: the viewer's own review and
        // their own profile tab. The next two rows each remove one.
        QTest::newRow("own review on the own profile") << review(viewer) << true << true;
        QTest::newRow("own review elsewhere") << review(viewer) << false << false;
        QTest::newRow("another's review on the own profile") << review(other) << true << false;
    }

    void canDelete()
    {
        QFETCH(LibraryReviewEntry, entry);
        QFETCH(bool, ownProfileTab);
        QFETCH(bool, allowed);
        QCOMPARE(libraryReviewCanDeleteForViewer(entry, viewer, ownProfileTab), allowed);
    }

    void canReply_data()
    {
        QTest::addColumn<LibraryReviewEntry>("entry");
        QTest::addColumn<bool>("isReply");
        QTest::addColumn<int>("viewerId");
        QTest::addColumn<bool>("allowed");
        // Its parentId alone marks it as a reply, even when it is drawn as a root.
        LibraryReviewEntry reply = review(other);
        reply.parentId = 5;
        QTest::newRow("drawn as a reply") << review(other) << true << viewer << false;
        QTest::newRow("a reply shown as a root") << reply << false << viewer << false;
        QTest::newRow("signed out") << review(other) << false << 0 << false;
        QTest::newRow("another's root without replies") << review(other) << false << viewer << true;
        QTest::newRow("own root without replies") << review(viewer) << false << viewer << false;
        // With 3 replies but none loaded, the first author is unknown, so replying is refused.
        QTest::newRow("replies on the site, none loaded")
            << withReplies(review(other), {}, 3) << false << viewer << false;
        // The first loaded reply decides, not the root's author: with {other, viewer} the viewer
        // may reply even on their own review, with {viewer, other} not even on another's.
        QTest::newRow("first loaded reply is another's")
            << withReplies(review(viewer), {other, viewer}, 2) << false << viewer << true;
        QTest::newRow("first loaded reply is the viewer's")
            << withReplies(review(other), {viewer, other}, 2) << false << viewer << false;
    }

    void canReply()
    {
        QFETCH(LibraryReviewEntry, entry);
        QFETCH(bool, isReply);
        QFETCH(int, viewerId);
        QFETCH(bool, allowed);
        QCOMPARE(libraryReviewViewerCanReplyTo(entry, isReply, viewerId), allowed);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestLibraryReviewRules)
#include "test_library_review_rules.moc"
