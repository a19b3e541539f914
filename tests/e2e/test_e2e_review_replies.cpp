/*
 * Exercises the write actions of a review thread: reply, vote, edit and delete. The set-up adds
 * known replies and a critique of the signed-in member to the sample catalogue before the site
 * starts, so the test can address tiles by fixed ids. Each action then goes through the client's
 * controls and is confirmed by a success message, by the recorded POST, or by both. The edit must
 * come before the deletion, as both work on the same critique.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The page properties pushed in the test spell out this id and reply 9012 as literals, so a change
// here or to the reply ids must be repeated there.
constexpr int entryId = 102;
constexpr int myCritique = 8000;

} // namespace

// The review thread's replies, votes, edits and deletions in the real client against the sample site: the
// member opens the entry on a reply further down its thread, replies, likes, edits and deletes.
class TestE2eReviewReplies : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;
    int _rootId = 0;

    static bool clicked(ClientProcess &client, const QString &name)
    {
        // Matching the end of the answer requires the click to have met an enabled control,
        // whatever the control's name.
        return client.command(u"click "_s + name).endsWith(u" clicked enabled"_s);
    }
    QList<RecordedRequest> posts(const QString &action) const
    {
        // Matches on the end of the path, so callers need not know the ids before the action.
        // Requests keep the order in which the site lists them.
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : _e2e->site().requests()) {
            if (request.method == "POST" && request.path.endsWith(action))
                found.append(request);
        }
        return found;
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        SampleSiteCatalogue &catalogue = _e2e->world().catalogue;
        catalogue.addLongReviewThread(entryId);
        // Takes the first top-level review by user 501 on this entry as the root; parentId 0 marks
        // a review that answers no other.
        for (const SampleSiteCatalogue::Review &review : std::as_const(catalogue.reviews)) {
            if (review.entryId == entryId && review.userId == 501 && review.parentId == 0) {
                _rootId = review.id;
                break;
            }
        }
        // Without a root the replies below would get parent 0 and count as top-level reviews.
        QVERIFY(_rootId > 0);
        // Gives ids 9001 to 9012, authors 502 to 505 in turn and rising times. The last, n = 12,
        // becomes 9012 by user 502 at 10:12, the reply the test opens on.
        for (int n = 1; n <= 12; ++n)
            catalogue.reviews.append({9000 + n, entryId, 502 + n % 4, _rootId,
                                      u"The mirrors say more each time; reply %1."_s.arg(n), u"critique"_s, u"en"_s,
                                      u"2025-12-01 10:%1:00"_s.arg(n, 2, 10, QChar(u'0'))});
        // The member's own critique, to edit and delete.
        catalogue.reviews.append({myCritique, entryId, 2, 0, u"My first thoughts on Cléo: "_s + QString(210, u'a'),
                                  u"critique"_s, u"en"_s, u"2025-12-02 10:00:00"_s});
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void aMemberRepliesLikesEditsAndDeletes()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"moviegoer"_s, SampleSite::samplePassword.toString()));

        // Opened on the last reply: its reply page is fetched, its root's composer opens, it is highlighted.
        const QString push = u"push Pages/Entry/LibraryEntryNavigatorPage.qml {\"entryId\":102,"
                             "\"scrollToReviewId\":9012}"_s;
        QCOMPARE(client.command(push), u"value push Pages/Entry/LibraryEntryNavigatorPage.qml"_s);
        QVERIFY(client.waitForControl(u"reviewTile_9012"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"reviewTile_9012"_s, u"highlighted"_s), u"true"_s, 10000);
        // The composer is named after the root, not after the highlighted reply, so what is typed
        // here is sent as an answer within the root's thread.
        const QString composer = u"replyComposer_%1"_s.arg(_rootId);
        QVERIFY(client.waitForControl(composer));

        // A reply.
        const QString reply = u"Agreed: the mirrors do the talking, and the song is where she stops performing. "
                              "The last walk in the park says the rest."_s;
        QCOMPARE(client.command(u"type "_s + composer + u"/composerEditor "_s + reply).section(u' ', 0, 0), u"value"_s);
        // The reply has 120 characters, so the counter reads "120/100". It can still be published,
        // so 100 is not an upper limit.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(composer + u"/reviewComposerCounter"_s, u"text"_s),
                                  u"%1/100"_s.arg(reply.size()), 10000);
        QVERIFY(clicked(client, composer + u"/reviewComposerPublish"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Reply published"_s), 10000);
        QCOMPARE(posts(u"/reply"_s).size(), 1);
        QCOMPARE(QJsonDocument::fromJson(posts(u"/reply"_s).first().body).object().value(u"content"_s).toString(),
                 reply);

        // A like on the root.
        QVERIFY(clicked(client, u"reviewTile_%1/likeButton"_s.arg(_rootId)));
        QTRY_COMPARE_WITH_TIMEOUT(posts(u"/vote"_s).size(), 1, 10000);
        QCOMPARE(QJsonDocument::fromJson(posts(u"/vote"_s).first().body).object().value(u"vote"_s).toInt(), 1);

        // An edit of the member's critique.
        const QString own = u"reviewTile_%1"_s.arg(myCritique);
        QVERIFY(client.waitForControl(own));
        // The tile's name before the slash narrows the search to the member's own tile, as other
        // tiles can hold controls of the same name.
        QVERIFY(clicked(client, own + u"/reviewOptionsButton"_s));
        QVERIFY(client.waitForControl(u"reviewEditItem"_s));
        QVERIFY(clicked(client, u"reviewEditItem"_s));
        QVERIFY(client.waitForControl(u"kitDialog/dialogEditor"_s));
        // It opens on the member's own text.
        QTRY_VERIFY_WITH_TIMEOUT(client.read(u"kitDialog/dialogEditor"_s, u"text"_s).startsWith(u"My first"_s), 10000);
        // Shares no opening with the old text, so the posted content shows a replacement. It ends
        // in a letter, leaving no trailing space that could differ in the comparison.
        const QString edited = u"Second thoughts on Cléo: "_s + QString(205, u'b');
        QCOMPARE(client.command(u"type kitDialog/composerEditor "_s + edited).section(u' ', 0, 0), u"value"_s);
        // Saving waits until the editor holds the whole new text.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"kitDialog/composerEditor"_s, u"text"_s), edited, 10000);
        QVERIFY(clicked(client, u"kitDialog/saveButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Comment updated"_s), 10000);
        QCOMPARE(QJsonDocument::fromJson(posts(u"/edit"_s).first().body).object().value(u"content"_s).toString(),
                 edited);

        // And its deletion.
        QVERIFY(clicked(client, own + u"/reviewOptionsButton"_s));
        QVERIFY(client.waitForControl(u"reviewDeleteItem"_s));
        QVERIFY(clicked(client, u"reviewDeleteItem"_s));
        // The confirmation uses the same dialog and button names as the edit did, so this click is
        // what confirms the deletion.
        QVERIFY(client.waitForControl(u"kitDialog/saveButton"_s));
        QVERIFY(clicked(client, u"kitDialog/saveButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Comment deleted"_s), 10000);
        QCOMPARE(posts(u"/delete"_s).size(), 1);
        // A read that answers with a hook error means the control can no longer be found: the tile
        // has left the thread.
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read "_s + own + u" visible"_s).startsWith(u"hook"_s), 10000);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eReviewReplies)
#include "test_e2e_review_replies.moc"
