/*
 * Checks the functions that return a changed copy of a loaded review thread, so that a new reply,
 * vote, edit or deletion shows without asking the site again. The helpers at the top build small
 * threads from little more than ids: the root is 1 and its replies count up from 11, which lets
 * the expected lists be read straight off. Each data slot gives the starting state and the
 * expected ids or paging numbers, and the slot of the same name makes one change and compares.
 * Paging is checked along with content, because the reply counts, page counts and has-more flag
 * must follow each change.
 */
#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"
#include "support/test_case.h"
#include "widget/review/library_review_thread_edits.h"
#include "widget/review/library_reviews_section.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Differs from the authors the helpers use by default (20 and 30), so only a reply made for this
// id on purpose counts as the viewer's own.
constexpr int viewer = 7;

// The default parent 1 is the id that root() gives. With a parentId of 0 the same helper makes a
// root, as in group(40, {reply(2, 40, 0)}).
LibraryReviewEntry reply(int id, int authorId, int parentId = 1)
{
    LibraryReviewEntry entry;
    entry.id = id;
    entry.userId = authorId;
    entry.parentId = parentId;
    return entry;
}

// A root with `loaded` replies (ids 11, 12, …, by author 20) and the given paging.
LibraryReviewEntry root(int loaded, int total, int page, int perPage, int authorId = 30)
{
    // The loaded count and the total are independent, so a row can describe a partly loaded thread
    // (10 of 12) or counts that disagree (2 loaded, total 1).
    LibraryReviewEntry entry;
    entry.id = 1;
    entry.userId = authorId;
    for (int i = 0; i < loaded; ++i)
        entry.replies.append(reply(11 + i, 20));
    entry.repliesTotal = total;
    entry.repliesPage = page;
    entry.repliesPerPage = perPage;
    // Rounds up in whole numbers: 12 replies by 5 give (12 + 4) / 5 = 3 pages. An empty thread
    // still has one page, and a page size of 0 skips the division and counts as one page too.
    entry.repliesTotalPages = perPage > 0 ? std::max(1, (total + perPage - 1) / perPage) : 1;
    // With a page size of 0 this is false on page 1 whatever the total, so the rows without a size
    // expect the tested function to turn it to true.
    entry.repliesHasMore = page < entry.repliesTotalPages;
    return entry;
}

LibraryReviewGroup group(int authorId, QList<LibraryReviewEntry> entries)
{
    LibraryReviewGroup result;
    result.user.id = authorId;
    result.entries = std::move(entries);
    return result;
}

// Lists one level only, without replies of replies. The order is kept, so comparing with an
// expected list checks the order as well.
QList<int> ids(const QList<LibraryReviewEntry> &entries)
{
    QList<int> result;
    for (const LibraryReviewEntry &entry : entries)
        result.append(entry.id);
    return result;
}

} // namespace

// The thread's changes without a reload: replies inserted and appended, votes, edits and deletions.
class TestLibraryReviewThreadEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the first row the total rises from 9 to 10, which makes (10 + 4) / 5 = 2 pages, and with
    // page 1 loaded more remain. The new reply goes in front and pushes 15 off the end of the five
    // shown.
    void insertingAReply_data()
    {
        QTest::addColumn<LibraryReviewEntry>("before");
        QTest::addColumn<int>("replyId");
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("mayReplyAfter");
        // Five loaded of nine, no page size from the site: paged by 5, cut to one page.
        QTest::newRow("full page, no size")
            << root(5, 9, 1, 0) << 50 << QList<int> {50, 11, 12, 13, 14} << 10 << 2 << true << false;
        // From here on the thread has a page size. In the next row 7 replies become 8, still (8 +
        // 4) / 5 = 2 pages, so a thread on page 2 has no more and keeps all three replies.
        QTest::newRow("first reply") << root(0, 0, 1, 5) << 50 << QList<int> {50} << 1 << 1 << false << false;
        QTest::newRow("last page loaded")
            << root(2, 7, 2, 5) << 50 << QList<int> {50, 11, 12} << 8 << 2 << false << false;
        // The same reply again changes nothing (the viewer still may not answer twice).
        QTest::newRow("already there") << root(3, 3, 1, 5) << 12 << QList<int> {11, 12, 13} << 3 << 1 << false << true;
    }
    void insertingAReply()
    {
        QFETCH(LibraryReviewEntry, before);
        QFETCH(int, replyId);
        // Id 50 is written by the viewer and the existing id 12 by author 20. The reply rule
        // checked at the end therefore finds a reply of the viewer's in the first three rows and
        // none in the last.
        const LibraryReviewEntry after
            = LibraryReviewThreadEdits::insertReplyIntoEntry(before, reply(replyId, replyId == 50 ? viewer : 20));
        QTEST(ids(after.replies), "replies");
        QTEST(after.repliesTotal, "total");
        QTEST(after.repliesTotalPages, "totalPages");
        QTEST(after.repliesHasMore, "hasMore");
        // Page and page size stay as they came: in the first row the size remains 0 although the
        // pages were counted by 5.
        QCOMPARE(after.repliesPage, before.repliesPage);
        QCOMPARE(after.repliesPerPage, before.repliesPerPage);
        // The reply rule after it: the viewer's reply in front refuses a second one.
        QTEST(libraryReviewViewerCanReplyTo(after, false, viewer), "mayReplyAfter");
    }

    void appendingARepliesPage_data()
    {
        QTest::addColumn<QList<int>>("answerIds");
        QTest::addColumn<QVariantMap>("paging");
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("next page") << QList<int> {16, 17, 18, 19, 20}
                                   << QVariantMap {{u"total"_s, 12}, {u"page"_s, 2}, {u"has_more"_s, true}}
                                   << QList<int> {11, 12, 13, 14, 15, 16, 17, 18, 19, 20} << 2 << true;
        // A reply published here moved the site's pages by one: the overlap is shown once.
        QTest::newRow("overlap") << QList<int> {15, 16, 17}
                                 << QVariantMap {{u"total"_s, 8}, {u"page"_s, 2}, {u"has_more"_s, false}}
                                 << QList<int> {11, 12, 13, 14, 15, 16, 17} << 2 << false;
        // Without a page in the answer, the 2 passed as the last argument is used. The has-more
        // flag is taken from the answer and not worked out: it is false here with six replies
        // loaded of the twelve known before.
        QTest::newRow("no page in the answer") << QList<int> {16} << QVariantMap {{u"has_more"_s, false}}
                                               << QList<int> {11, 12, 13, 14, 15, 16} << 2 << false;
    }
    void appendingARepliesPage()
    {
        QFETCH(QList<int>, answerIds);
        QFETCH(QVariantMap, paging);
        // The replies travel in the map as ready LibraryReviewEntry values wrapped in QVariant,
        // not as maps of fields.
        QVariantList replies;
        for (const int id : answerIds)
            replies.append(QVariant::fromValue(reply(id, 20)));
        paging.insert(u"replies"_s, replies);
        const LibraryReviewEntry after = LibraryReviewThreadEdits::appendRepliesPage(root(5, 12, 1, 5), paging, 2);
        QTEST(ids(after.replies), "replies");
        QTEST(after.repliesPage, "page");
        QTEST(after.repliesHasMore, "hasMore");
    }

    // One review replaced wherever it stands: a root, a reply, a reply of a reply; other reviews stay.
    void replacingAtAnyDepth_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("root") << 1 << QList<int> {1};
        QTest::newRow("reply") << 12 << QList<int> {12};
        QTest::newRow("nested") << 90 << QList<int> {90};
        QTest::newRow("missing") << 404 << QList<int> {};
    }
    // Marks the review with 99 likes, then gathers the ids of all that carry the mark. This shows
    // both that the right one changed and that no other did.
    void replacingAtAnyDepth()
    {
        QFETCH(int, id);
        QFETCH(QList<int>, changed);
        LibraryReviewEntry thread = root(3, 3, 1, 5);
        // replies[1] is id 12, so 90 sits two levels below the root and its parentId agrees with
        // its place.
        thread.replies[1].replies.append(reply(90, 20, 12));
        const QList<LibraryReviewGroup> groups {group(30, {thread}), group(40, {reply(2, 40, 0)})};
        const QList<LibraryReviewGroup> after
            = LibraryReviewThreadEdits::replaceEntryInGroups(groups, id, [](const LibraryReviewEntry &entry) {
                  LibraryReviewEntry copy = entry;
                  copy.likes = 99;
                  return copy;
              });
        QList<int> liked;
        // A named std::function, because a lambda held by auto cannot call itself by name. It
        // visits a review before its replies.
        const std::function<void(const QList<LibraryReviewEntry> &)> collect
            = [&](const QList<LibraryReviewEntry> &entries) {
                  for (const LibraryReviewEntry &entry : entries) {
                      if (entry.likes == 99)
                          liked.append(entry.id);
                      collect(entry.replies);
                  }
              };
        for (const LibraryReviewGroup &each : after)
            collect(each.entries);
        QCOMPARE(liked, changed);
        // The input must keep its 0 likes. This matters in the row for id 90, where the changed
        // copy differs from it at the deepest level.
        QCOMPARE(groups.first().entries.first().replies.at(1).replies.first().likes, 0);
    }

    // A vote's answer on a reply inside a root: counts as given, and a vote of none or 0 clears the viewer's.
    void applyingAVote_data()
    {
        // The optional tells an answer without a vote from a vote of 0. Both must end as no vote,
        // shown as an invalid QVariant, which is not equal to QVariant(0).
        QTest::addColumn<std::optional<int>>("answered");
        QTest::addColumn<QVariant>("shown");
        QTest::newRow("like") << std::optional<int>(1) << QVariant(1);
        QTest::newRow("withdrawn") << std::optional<int>(0) << QVariant();
        QTest::newRow("absent") << std::optional<int>() << QVariant();
    }
    void applyingAVote()
    {
        QFETCH(std::optional<int>, answered);
        QFETCH(QVariant, shown);
        LibraryReviewEntry thread = root(2, 2, 1, 5);
        // Starting from -1 makes the clearing visible: a vote left alone would still read -1 and
        // fail the last two rows.
        thread.replies[0].myVote = -1;
        thread.replies[0].contentRaw = u"typed"_s;
        // After the groups come the review's id 11, likes 4, dislikes 1, score 3 and the viewer's
        // vote as answered.
        const QList<LibraryReviewGroup> after
            = LibraryReviewThreadEdits::applyVoteToGroups({group(30, {thread})}, 11, 4, 1, 3, answered);
        const LibraryReviewEntry voted = after.first().entries.first().replies.first();
        QCOMPARE(voted.likes, 4);
        QCOMPARE(voted.dislikes, 1);
        QCOMPARE(voted.score, 3);
        QCOMPARE(voted.myVote ? QVariant(*voted.myVote) : QVariant(), shown);
        QCOMPARE(voted.contentRaw, u"typed"_s);
    }

    // The edited copy keeps its place in the thread and what the member typed.
    void applyingAnEdit_data()
    {
        QTest::addColumn<QString>("answerRaw");
        QTest::addColumn<QString>("raw");
        QTest::newRow("answer's text") << u"a < b & 'c'"_s << u"a < b & 'c'"_s;
        // An empty raw text in the answer falls back to what was sent. The angle brackets must
        // come through as typed, not escaped.
        QTest::newRow("sent text") << QString() << u"sent <text>"_s;
    }
    void applyingAnEdit()
    {
        QFETCH(QString, answerRaw);
        LibraryReviewEntry old = root(2, 4, 1, 2);
        old.lang = u"es"_s;
        old.myVote = 1;
        LibraryReviewEntry edited;
        edited.id = 1;
        edited.userId = 30;
        edited.contentHtml = u"<p>new</p>"_s;
        edited.contentRaw = answerRaw;
        edited.likes = 5;
        // Merges two copies: text and likes come from the answer, while the replies, their total,
        // the language and the viewer's vote, none of which edited sets, come from the old one.
        const LibraryReviewEntry copy = LibraryReviewThreadEdits::applyEdit(old, edited, u"sent <text>"_s);
        QTEST(copy.contentRaw, "raw");
        QCOMPARE(copy.contentHtml, u"<p>new</p>"_s);
        QCOMPARE(copy.likes, 5);
        QCOMPARE(copy.myVote, std::optional<int>(1));
        QCOMPARE(ids(copy.replies), ids(old.replies));
        QCOMPARE(copy.repliesTotal, 4);
        QCOMPARE(copy.lang, u"es"_s);
    }

    // Deleted ids leave roots, direct replies and empty groups; paging is recounted.
    void deleting_data()
    {
        QTest::addColumn<LibraryReviewEntry>("before");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<bool>("hasMore");
        // Nine of ten loaded replies remain and the total drops to 11, still (11 + 4) / 5 = 3
        // pages, so page 2 has more.
        QTest::newRow("one reply of 12") << root(10, 12, 2, 5) << QList<int> {12}
                                         << QList<int> {11, 13, 14, 15, 16, 17, 18, 19, 20} << 11 << 3 << true;
        // No size from the site: paged by 5, as further pages are asked.
        QTest::newRow("no page size") << root(5, 12, 1, 0) << QList<int> {12} << QList<int> {11, 13, 14, 15} << 11 << 3
                                      << true;
        // The thread claims one reply but holds two, and three ids are deleted: the total stops at
        // 0 instead of going negative, and one page is left.
        QTest::newRow("more ids than replies")
            << root(2, 1, 1, 5) << QList<int> {11, 12, 13} << QList<int> {} << 0 << 1 << false;
        QTest::newRow("nothing of it") << root(2, 2, 1, 5) << QList<int> {77} << QList<int> {11, 12} << 2 << 1 << false;
    }
    void deleting()
    {
        QFETCH(LibraryReviewEntry, before);
        QFETCH(QList<int>, deleted);
        const QSet<int> set(deleted.cbegin(), deleted.cend());
        const QList<LibraryReviewGroup> after
            = LibraryReviewThreadEdits::removeEntriesInGroups({group(30, {before}), group(40, {reply(2, 40, 0)})}, set);
        // No root is among the deleted ids, so both groups stay, and the first() calls below have
        // something to return.
        QCOMPARE(after.size(), 2);
        const LibraryReviewEntry kept = after.first().entries.first();
        QTEST(ids(kept.replies), "replies");
        QTEST(kept.repliesTotal, "total");
        QTEST(kept.repliesTotalPages, "totalPages");
        QTEST(kept.repliesHasMore, "hasMore");
    }

    // A deleted root with its replies takes its group when it was the author's only root.
    void deletingARootDropsItsGroup()
    {
        const QList<LibraryReviewGroup> groups {group(30, {root(3, 3, 1, 5)}), group(40, {reply(2, 40, 0)}),
                                                group(41, {reply(3, 41, 0), reply(4, 41, 0)})};
        // Five ids but only two roots, 1 and 3. countRoots must leave out 11 to 13, which are
        // replies of root 1.
        const QSet<int> deleted {1, 11, 12, 13, 3};
        QCOMPARE(LibraryReviewThreadEdits::countRoots(groups, deleted), 2);
        const QList<LibraryReviewGroup> after = LibraryReviewThreadEdits::removeEntriesInGroups(groups, deleted);
        // Group 30 has nothing left and goes; group 41 loses root 3 but keeps 4. The groups of 40
        // and 41 remain in their old order.
        QCOMPARE(after.size(), 2);
        QCOMPARE(ids(after.at(0).entries), QList<int> {2});
        QCOMPARE(ids(after.at(1).entries), QList<int> {4});
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
REELMONDE_GUILESS_TEST_CASE(TestLibraryReviewThreadEdits)
#include "test_library_review_thread_edits.moc"
