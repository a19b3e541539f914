/*
 * Drives the client's content, list and member calls over the network against a sample site, then
 * compares the answers with the ratings, lists, watches, reviews, votes, messages and resume
 * points that the catalogue and inbox doubles hold. Each test starts from fresh doubles on one
 * shared stepping clock with cinefilo signed in; signing in as someone else swaps the token that
 * later requests carry, and so the viewer and owner of whatever follows. The sample members are
 * cinefilo (id 1), moviegoer (2) and kinofan (3). Refusals are mostly table-driven: the state is
 * taken after the setup, the change is tried, and the state must be the same.
 */
#include "api/api_client.h"
#include "api/api_result.h"
#include "api/listas_api.h"
#include "api/reelmonde_content_api.h"
#include "api/reelmonde_members_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_inbox.h"
#include "model/library/entry_watch.h"
#include "model/library/library_entry.h"
#include "model/library/lists_load_result.h"
#include "model/library/toggle_result.h"
#include "model/media/playback_progress.h"
#include "model/review/library_review_group.h"
#include "model/review/library_reviews_me_state.h"
#include "model/social/conversation.h"
#include "model/social/private_message.h"
#include "support/community_api_fixture.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "json/json_writer.h"

#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

using Fixture = CommunityApiFixture;
using Api = ReelmondeContentApi;

// An operation through the client, run against the sample site; the test names what it must answer.
using MapCall = std::function<QVariantMap()>;
// A change that a member without a valid token must not make; listId is one of cinefilo's own lists.
using RefusedChange = std::function<bool(int listId)>;
// Makes the two callable types known to Qt's metatype system, so that a table column can hold a
// function and QFETCH can hand it back to the test.
Q_DECLARE_METATYPE(MapCall)
Q_DECLARE_METATYPE(RefusedChange)

// A sample member rates an entry, puts it in a list, logs a watch, reviews it and writes to another
// member; each change is read back through the client and seen in the double's state.
class TestCatalogueSampleSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and around each row of a table,
    // so no row sees what another row changed. A slot ending in _data only fills the table of the
    // slot with the same name and is not run as a test itself.
    void init();
    void cleanup();
    void ratingIsStoredAndRemoved();
    void rateRefusals_data();
    void rateRefusals();
    void listToggleAddsAndRemoves();
    void watchIsLoggedAndDeleted();
    void reviewJoinsMyGroupsBesideOthers();
    void messageReachesTheRecipient();
    void progressSaveReplacesTheResumePoint();
    void signedOutRequestsAreRefused();
    void listIsRenamedAndDeleted();
    void listChangesAreRefused_data();
    void listChangesAreRefused();
    void listMembersShowWhoHoldsTheEntry();
    void reviewThreadGrowsAndShrinks();
    void deletingAReviewTakesItsReplies();
    void votesCountOnceAndChange_data();
    void votesCountOnceAndChange();
    void reviewChangesAreRefused_data();
    void reviewChangesAreRefused();
    void progressDeleteRemovesOnlyThatPoint();
    void playFeedsShowMembersActivity();
    void messageIsEditedAndDeleted();
    void readStatusFollowsTheRecipient();
    void messageChangesAreRefused_data();
    void messageChangesAreRefused();
    void unknownTokenChangesNothing_data();
    void unknownTokenChangesNothing();
    void clientRefusesIdsBelowOne_data();
    void clientRefusesIdsBelowOne();
    void sampleActivityShowsThroughTheClient();
    void entryDetailFollowsTheCatalogue();
    void entryPicturesAreServed_data();
    void entryPicturesAreServed();
    void everyEntryHasAPoster();

private:
    // Logs in through the real login route and hands the token to the fixture, so that the calls
    // after it act as that member. The earlier member is not signed out; going back to one means
    // logging in again.
    void signInAs(const QString &username);
    // The picture at `url` of the double, decoded; null when it did not come or is no picture.
    QImage fetchPicture(const QString &url, QByteArray *bytes = nullptr) const;
    // Both lookups return null when nothing matches, and otherwise a pointer into the result's own
    // list. On a temporary result the pointer may be used only within the same full expression.
    static const UserList *listNamed(const ListsLoadResult &result, const QString &key);
    static const UserList *listWithId(const ListsLoadResult &result, int id);
    // The review contents and message texts by id, to show that a refused change left them alone.
    QMap<int, QString> reviewContents() const;
    // A deleted message maps to its text followed by its deletion time, so a deletion changes the
    // value even if the stored text stays.
    QMap<int, QString> messageTexts() const;

    // Holds the site that the three doubles below install themselves into, as well as the client's
    // sign-in. It is declared first and would by default be destroyed last, which is why cleanup()
    // resets the members explicitly in another order.
    std::unique_ptr<Fixture> _f;
    // The catalogue and the inbox are both constructed from this object, so it has to be created
    // before them and released after them.
    std::unique_ptr<SampleSite> _sample;
    // Its ratings, lists, watches, reviews, votes and progress are public, so tests look into them
    // directly to see what a request really stored. Some tests also write to them to set a scene
    // without another sign-in.
    std::unique_ptr<SampleSiteCatalogue> _catalogue;
    std::unique_ptr<SampleSiteInbox> _inbox;
    // The site's clock: a minute later at every reading, so each change gets its own time.
    QDateTime _clock;
};

// Order matters here: the catalogue and inbox need the sample, the clock must be in place before
// requests are served, and the login at the end needs a site with its routes installed.
void TestCatalogueSampleSite::init()
{
    _f = std::make_unique<Fixture>();
    _sample = std::make_unique<SampleSite>();
    _catalogue = std::make_unique<SampleSiteCatalogue>(*_sample);
    _inbox = std::make_unique<SampleSiteInbox>(*_sample);
    // A fixed start in UTC keeps the times independent of the machine's clock and time zone.
    _clock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    // Advances the stored time and returns the new value, so the first reading is 12:01, the
    // second 12:02 and so on. Orderings such as "newest first" and the poll cursors rely on no two
    // readings being equal.
    _catalogue->now = [this] { return _clock = _clock.addSecs(60); };
    // Both copies of the function capture this object and so step the same _clock. Messages and
    // catalogue changes therefore fall on one common time line.
    _inbox->now = _catalogue->now;
    _sample->install(_f->site);
    _catalogue->install(_f->site);
    _inbox->install(_f->site);
    // Most tests rely on this default; it makes member 1 the owner of what they create until they
    // sign in as someone else.
    signInAs(u"cinefilo"_s);
}

// The site goes first, while the doubles installed into it still exist. The inbox and the
// catalogue follow, and the sample they were built from goes last.
void TestCatalogueSampleSite::cleanup()
{
    _f.reset();
    _inbox.reset();
    _catalogue.reset();
    _sample.reset();
}

void TestCatalogueSampleSite::signInAs(const QString &username)
{
    const OrderedJsonObject body {{u"login"_s, username}, {u"password"_s, SampleSite::samplePassword.toString()}};
    // The login is sent with TokenPolicy::None because it is the request that yields the token; it
    // must work the same whether or not a member is already signed in.
    const ApiResponse response = Fixture::run(ApiClient::send(
        {.method = "POST", .path = u"/auth/login"_s, .body = body.toJson(), .tokenPolicy = TokenPolicy::None}));
    // A failed check marks the test as failed but returns from this helper alone, so the calling
    // test goes on to its next line.
    QCOMPARE(response.statusCode, 200);
    _f->signIn(QJsonDocument::fromJson(response.body).object().value(u"token").toString());
}

// Finds a list by its key, such as "watchlist" or "likes", which stays the same across members,
// while ids differ from list to list.
const UserList *TestCatalogueSampleSite::listNamed(const ListsLoadResult &result, const QString &key)
{
    const auto found = std::find_if(result.lists.cbegin(), result.lists.cend(),
                                    [&key](const UserList &list) { return list.listKey == key; });
    return found == result.lists.cend() ? nullptr : &*found;
}

// Follows one rating through its life: stored under the member and entry, shown on the member's
// review, removed, and then removed again to no effect.
void TestCatalogueSampleSite::ratingIsStoredAndRemoved()
{
    const QVariantMap rated = Fixture::run(Api::postLibraryEntryRating(101, 8.5));
    QCOMPARE(rated.value(u"success"_s), QVariant(true));
    QCOMPARE(rated.value(u"rating"_s), QVariant(8.5));
    // The ratings are keyed by member id and entry id, so {1, 101} is cinefilo's rating of entry
    // 101.
    QCOMPARE(_catalogue->ratings.value({1, 101}), 8.5);

    // The rating shows on the member's own review.
    Fixture::run(Api::postLibraryReview(101, u"Still haunting."_s, u"critique"_s, u"en"_s));
    const QVariantMap page = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    // value(0) on an empty list gives an invalid variant, which converts to an empty group. A
    // missing review then fails the comparison below instead of running past the end of a list.
    const auto mine = page.value(u"my_groups"_s).toList().value(0).value<LibraryReviewGroup>();
    QCOMPARE(mine.entries.value(0).rating, std::optional<double>(8.5));

    QCOMPARE(Fixture::run(Api::deleteLibraryEntryRating(101)).value(u"deleted"_s), QVariant(true));
    QVERIFY(!_catalogue->ratings.contains({1, 101}));
    // A second removal is answered with deleted = false, which tells "nothing was there" from a
    // removal that took place.
    QCOMPARE(Fixture::run(Api::deleteLibraryEntryRating(101)).value(u"deleted"_s), QVariant(false));
}

// Entry 101 exists, so its two rows fail on the rating alone, while 7.0 is a fair rating and fails
// only for the entry. Together 10.5 and 0.0 lie outside the scale at either end.
void TestCatalogueSampleSite::rateRefusals_data()
{
    QTest::addColumn<int>("entryId");
    QTest::addColumn<double>("rating");
    QTest::newRow("unknown entry") << 999 << 7.0;
    QTest::newRow("above the scale") << 101 << 10.5;
    QTest::newRow("zero") << 101 << 0.0;
}

void TestCatalogueSampleSite::rateRefusals()
{
    QFETCH(int, entryId);
    QFETCH(double, rating);
    // Only the refusal and the empty store are checked, so it does not matter to this test whether
    // the client or the site turns the rating down.
    QCOMPARE(Fixture::run(Api::postLibraryEntryRating(entryId, rating)).value(u"success"_s), QVariant(false));
    QVERIFY(_catalogue->ratings.isEmpty());
}

// The same call adds and removes: the first toggle of an entry puts it in the list and the second
// takes it out, with `added` telling which of the two happened.
void TestCatalogueSampleSite::listToggleAddsAndRemoves()
{
    const ToggleResult added = Fixture::run(ListasApi::toggleEntry(103, u"watchlist"_s));
    QVERIFY(added.ok);
    QVERIFY(added.added);

    const ListsLoadResult withEntry = Fixture::run(ListasApi::getLists(103));
    const UserList *watchlist = listNamed(withEntry, u"watchlist"_s);
    QVERIFY(watchlist);
    // Comparing the whole optional means that an answer which does not say whether the list holds
    // the entry fails too, not only a wrong one.
    QCOMPARE(watchlist->containsEntry, std::optional<bool>(true));
    QCOMPARE(watchlist->entryCount, 1);
    QCOMPARE(listNamed(withEntry, u"likes"_s)->containsEntry, std::optional<bool>(false));

    const ToggleResult removed = Fixture::run(ListasApi::toggleEntry(103, u"watchlist"_s));
    QVERIFY(removed.ok);
    QVERIFY(!removed.added);
    // The temporary result lives until the end of this statement, so the pointer into it is still
    // good when entryCount is read.
    QCOMPARE(listNamed(Fixture::run(ListasApi::getLists(103)), u"watchlist"_s)->entryCount, 0);

    // A new list is toggled by its key like the system ones; an unknown key is refused.
    const int listId = Fixture::run(ListasApi::createList(u"Nouvelle vague"_s, u"Godard y compañía"_s, true));
    QVERIFY(listId > 0);
    // createList() answers with the id alone, but toggling goes by key, so the key is looked up in
    // the double's own store.
    const auto created = std::find_if(_catalogue->lists.cbegin(), _catalogue->lists.cend(),
                                      [listId](const auto &list) { return list.id == listId; });
    QVERIFY(created != _catalogue->lists.cend());
    QVERIFY(Fixture::run(ListasApi::toggleEntry(102, created->key)).added);
    QCOMPARE(listNamed(Fixture::run(ListasApi::getLists(102)), created->key)->containsEntry, std::optional<bool>(true));
    QVERIFY(!Fixture::run(ListasApi::toggleEntry(102, u"no/such"_s)).ok);
}

// Covers watches with and without a date, the order they come back in, and who may delete them.
void TestCatalogueSampleSite::watchIsLoggedAndDeleted()
{
    const QVariantMap dated = Fixture::run(ListasApi::addEntryWatch(104, QDate(2026, 2, 14)));
    QCOMPARE(dated.value(u"success"_s), QVariant(true));
    // No date is a valid choice and not an error: the watch is stored and counted like a dated
    // one.
    const QVariantMap undated = Fixture::run(ListasApi::addEntryWatch(104, std::nullopt));
    QCOMPARE(undated.value(u"success"_s), QVariant(true));
    QCOMPARE(_catalogue->watches.size(), 2);
    // The double keeps watches in the order they were logged, so the dated one is at 0 here, while
    // the client's answer below lists them the other way round.
    QCOMPARE(_catalogue->watches.at(0).watchedAt, u"2026-02-14"_s);

    const QList<EntryWatch> logged = Fixture::run(ListasApi::getEntryWatches(104));
    QCOMPARE(logged.size(), 2);
    // Newest first: the undated watch, then the dated one.
    QCOMPARE(logged.at(0).id, undated.value(u"id"_s).toInt());
    // A watch without a date reaches the model as an invalid date-time, which callers have to test
    // for before showing it.
    QVERIFY(!logged.at(0).watchedAt.isValid());
    QCOMPARE(logged.at(1).watchedAt.date(), QDate(2026, 2, 14));

    QVERIFY(Fixture::run(ListasApi::deleteEntryWatch(dated.value(u"id"_s).toInt())));
    // Only the undated watch is left, and it is the one that kinofan then tries to delete by its
    // id.
    QCOMPARE(Fixture::run(ListasApi::getEntryWatches(104)).size(), 1);
    // Another member cannot delete this member's watch.
    signInAs(u"kinofan"_s);
    QVERIFY(!Fixture::run(ListasApi::deleteEntryWatch(undated.value(u"id"_s).toInt())));
    QCOMPARE(_catalogue->watches.size(), 1);
}

// The page splits reviews by author: the viewer's own go to my_groups and the rest to groups.
// Posting must move cinefilo from no group to one without touching moviegoer's.
void TestCatalogueSampleSite::reviewJoinsMyGroupsBesideOthers()
{
    const QVariantMap before = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    QVERIFY(before.value(u"my_groups"_s).toList().isEmpty());
    const QVariantList groups = before.value(u"groups"_s).toList();
    QCOMPARE(groups.size(), 1);
    const auto other = groups.at(0).value<LibraryReviewGroup>();
    QCOMPARE(other.user.name, u"Movie Goer"_s);
    QCOMPARE(other.entries.size(), 1);
    // The seeded reply is nested under its review and does not form a group of its own.
    QCOMPARE(other.entries.at(0).replies.size(), 1);
    QCOMPARE(other.entries.at(0).replies.at(0).contentRaw, u"Agreed, the light is unforgettable."_s);

    const QVariantMap posted
        = Fixture::run(Api::postLibraryReview(101, u"Ana Torrent's eyes."_s, u"critique"_s, u"ES"_s));
    QCOMPARE(posted.value(u"success"_s), QVariant(true));
    const QVariantMap comment = posted.value(u"data"_s).toMap().value(u"comment"_s).toMap();
    QCOMPARE(comment.value(u"content_raw"_s), QVariant(u"Ana Torrent's eyes."_s));
    // The language was sent as "ES" and is stored as "es", so its case is folded somewhere on the
    // way and readers can compare it directly.
    QCOMPARE(_catalogue->reviews.constLast().lang, u"es"_s);
    QCOMPARE(_catalogue->reviews.constLast().userId, 1);

    const QVariantMap after = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    const auto mine = after.value(u"my_groups"_s).toList().value(0).value<LibraryReviewGroup>();
    QCOMPARE(mine.entries.size(), 1);
    QVERIFY(mine.entries.at(0).isMine);
    QCOMPARE(mine.entries.at(0).contentRaw, u"Ana Torrent's eyes."_s);
    // Root reviews are counted without their replies: moviegoer's and the new one make 2, and
    // leaving out the viewer's own makes 1.
    QCOMPARE(after.value(u"total_root"_s), QVariant(2));
    QCOMPARE(after.value(u"total_root_others"_s), QVariant(1));

    QCOMPARE(Fixture::run(Api::postLibraryReview(101, u"   "_s, u"critique"_s, u"es"_s)).value(u"success"_s),
             QVariant(false));
    // The three are the seeded review, its seeded reply and the new review; the blank one was not
    // stored.
    QCOMPARE(_catalogue->reviews.size(), 3);
}

// Plays both ends of a conversation: cinefilo reads and answers, then moviegoer sees the unread
// reply, polls for it and clears it by reading.
void TestCatalogueSampleSite::messageReachesTheRecipient()
{
    // The sample inbox holds one unread message from moviegoer; reading the thread reads it.
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 1);
    QCOMPARE(Fixture::run(Api::getMessages(2, std::nullopt, std::nullopt)).size(), 1);
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 0);

    const std::optional<PrivateMessage> sent = Fixture::run(Api::sendMessage(2, u"Sí, anoche. ¡Qué belleza!"_s));
    // A sent message comes back as an optional: set on success, empty when the site or the client
    // refuses, as for the two sends below.
    QVERIFY(sent);
    QCOMPARE(sent->recipientId, 2);
    QCOMPARE(sent->message, std::optional<QString>(u"Sí, anoche. ¡Qué belleza!"_s));
    // One seeded message plus the one just sent. The two refused sends come after this check and
    // must fail by answering nothing.
    QCOMPARE(_inbox->messages.size(), 2);
    QVERIFY(!Fixture::run(Api::sendMessage(1, u"to myself"_s)));
    QVERIFY(!Fixture::run(Api::sendMessage(2, u"  "_s)));

    signInAs(u"moviegoer"_s);
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 1);
    // Both messages belong to one conversation, seen here from moviegoer's side, so the other user
    // is cinefilo.
    const QList<Conversation> conversations = Fixture::run(Api::getConversations(0));
    QCOMPARE(conversations.size(), 1);
    QCOMPARE(conversations.at(0).otherUser.username, u"cinefilo"_s);
    QVERIFY(conversations.at(0).hasUnread);
    const QList<PrivateMessage> thread = Fixture::run(Api::getMessages(1, std::nullopt, std::nullopt));
    // Newest first.
    QCOMPARE(thread.size(), 2);
    QCOMPARE(thread.at(0).id, sent->id);
    // The poll after the first message's time brings only the reply.
    const QString cursor = thread.at(1).createdAt.toUTC().toString(Qt::ISODateWithMs);
    const QList<PrivateMessage> newer = Fixture::run(Api::getMessages(1, std::nullopt, cursor));
    QCOMPARE(newer.size(), 1);
    QCOMPARE(newer.at(0).id, sent->id);
    // Fetching the thread above marked it read for moviegoer, so the conversation is no longer
    // unread.
    QVERIFY(!Fixture::run(Api::getConversations(0)).at(0).hasUnread);
}

// A resume point is identified by member, entry and episode. Three saves leave two points, because
// the second save for 103 and "s01e01" overwrites the first.
void TestCatalogueSampleSite::progressSaveReplacesTheResumePoint()
{
    Fixture::run(Api::saveMediaplayerProgress(103, 60'000, 3'000'000, u"file:///media/tp.mkv"_s, u"s01e01"_s));
    Fixture::run(Api::saveMediaplayerProgress(103, 90'000, 3'000'000, u"file:///media/tp.mkv"_s, u"s01e01"_s));
    Fixture::run(Api::saveMediaplayerProgress(101, 5'000, 5'880'000, u"file:///media/colmena.mkv"_s, std::nullopt));
    QCOMPARE(_catalogue->progress.size(), 2);

    const QVariantMap bundle = Fixture::run(Api::getMediaplayerProgressBundle());
    const QVariantList points = bundle.value(u"progress"_s).toList();
    QCOMPARE(points.size(), 2);
    // Entry 103 still comes first although it was saved again, and its position is the later
    // 90'000, not 60'000.
    const auto episode = points.at(0).value<PlaybackProgress>();
    QCOMPARE(episode.entryId, 103);
    QCOMPARE(episode.posMs, 90'000);
    QCOMPARE(episode.localUrl, u"file:///media/tp.mkv"_s);
    // The bundle carries the entries next to the points, keyed by the entry id as text, so a card
    // can be drawn without another request.
    const auto card = bundle.value(u"entries"_s).toMap().value(u"101"_s).value<LibraryEntry>();
    QCOMPARE(card.title, u"El espíritu de la colmena"_s);
    QCOMPARE(card.year, u"1973"_s);
}

// Tries one change of each kind with a token the site never issued, then checks that the stores
// are as empty as at the start.
void TestCatalogueSampleSite::signedOutRequestsAreRefused()
{
    // A token the site does not know: the client sends it, the site refuses.
    _f->signIn(u"sample-token-unknown"_s);
    QCOMPARE(Fixture::run(Api::postLibraryEntryRating(101, 6.0)).value(u"success"_s), QVariant(false));
    QVERIFY(!Fixture::run(ListasApi::toggleEntry(101, u"likes"_s)).ok);
    QCOMPARE(Fixture::run(ListasApi::addEntryWatch(101, std::nullopt)).value(u"success"_s), QVariant(false));
    QVERIFY(!Fixture::run(Api::sendMessage(2, u"hola"_s)));
    QVERIFY(_catalogue->ratings.isEmpty() && _catalogue->watches.isEmpty() && _catalogue->lists.isEmpty());
    // The single message is the seeded one; the refused send added nothing.
    QCOMPARE(_inbox->messages.size(), 1);
    // Reading reviews needs no sign-in.
    QCOMPARE(Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s)).value(u"success"_s),
             QVariant(true));
}

// Finds a list by id, for lists whose key the test does not know.
const UserList *TestCatalogueSampleSite::listWithId(const ListsLoadResult &result, int id)
{
    const auto found = std::find_if(result.lists.cbegin(), result.lists.cend(),
                                    [id](const UserList &list) { return list.id == id; });
    return found == result.lists.cend() ? nullptr : &*found;
}

// Replies are stored beside reviews and so are included. Because the map is ordered by id, two
// snapshots are equal only if no text was changed, added or removed.
QMap<int, QString> TestCatalogueSampleSite::reviewContents() const
{
    QMap<int, QString> contents;
    for (const auto &review : _catalogue->reviews)
        contents.insert(review.id, review.content);
    return contents;
}

QMap<int, QString> TestCatalogueSampleSite::messageTexts() const
{
    QMap<int, QString> texts;
    // The text alone might survive a deletion, so the deletion time is joined to it; for a message
    // that was not deleted it adds nothing that differs between snapshots.
    for (const auto &message : _inbox->messages)
        texts.insert(message.id, message.text + message.deletedAt);
    return texts;
}

// Takes one list from private to public, back to private and then away, looking at it after each
// step as its owner and as another member.
void TestCatalogueSampleSite::listIsRenamedAndDeleted()
{
    const int id = Fixture::run(ListasApi::createList(u"Nouvelle vague"_s, u"Godard y compañía"_s, false));
    QVERIFY(id > 0);
    // With both flags true the list becomes public and loses its description, even though a text
    // is passed along; the text is there to show that it is not kept. With both false, further
    // down, the text is stored and the list is private again.
    QVERIFY(Fixture::run(ListasApi::updateList(id, u"Rive gauche"_s, u"kept?"_s, true, true)));

    // The pointer points into the result, which must outlive it.
    const ListsLoadResult afterRename = Fixture::run(ListasApi::getLists());
    const UserList *renamed = listWithId(afterRename, id);
    QVERIFY(renamed);
    QCOMPARE(renamed->name, u"Rive gauche"_s);
    QCOMPARE(renamed->description, std::nullopt);
    QVERIFY(renamed->isPublic);

    // Now public, it shows on cinefilo's profile to another member, without the private system lists.
    signInAs(u"kinofan"_s);
    const ListsLoadResult profile = Fixture::run(ListasApi::getListsForProfile(1));
    QVERIFY(!profile.errorMessage);
    // Exactly one list shows: cinefilo's own system lists are private and stay hidden from
    // kinofan.
    QCOMPARE(profile.lists.size(), 1);
    QCOMPARE(profile.lists.at(0).id, id);

    signInAs(u"cinefilo"_s);
    QVERIFY(Fixture::run(ListasApi::updateList(id, u"Rive gauche"_s, u"Varda, Resnais"_s, false, false)));
    QCOMPARE(listWithId(Fixture::run(ListasApi::getLists()), id)->description, std::optional(u"Varda, Resnais"_s));
    // The owner sees private lists on the profile too, so the count is above one here, while the
    // same request by kinofan just below gives none.
    QVERIFY(Fixture::run(ListasApi::getListsForProfile(1)).lists.size() > 1);
    signInAs(u"kinofan"_s);
    QVERIFY(Fixture::run(ListasApi::getListsForProfile(1)).lists.isEmpty());

    signInAs(u"cinefilo"_s);
    QVERIFY(Fixture::run(ListasApi::deleteList(id)));
    QVERIFY(!listWithId(Fixture::run(ListasApi::getLists()), id));
    // Deleting the same id again fails, as the list is already gone.
    QVERIFY(!Fixture::run(ListasApi::deleteList(id)));
}

// Crosses three kinds of list with renaming and deleting, which gives six rows. The text in
// `whose` serves both as the row's name and as the choice of target in the test.
void TestCatalogueSampleSite::listChangesAreRefused_data()
{
    QTest::addColumn<QString>("whose");
    QTest::addColumn<bool>("rename");
    for (const QString &whose : {u"another member's"_s, u"a system"_s, u"an unknown"_s}) {
        QTest::addRow("rename %s list", qPrintable(whose)) << whose << true;
        QTest::addRow("delete %s list", qPrintable(whose)) << whose << false;
    }
}

void TestCatalogueSampleSite::listChangesAreRefused()
{
    QFETCH(QString, whose);
    QFETCH(bool, rename);
    signInAs(u"kinofan"_s);
    // Made in every row, also in those that aim elsewhere. The list is public, so it is ownership
    // and not visibility that must stop cinefilo.
    const int othersList = Fixture::run(ListasApi::createList(u"Stummfilme"_s, std::nullopt, true));
    signInAs(u"cinefilo"_s);
    const int likes = listNamed(Fixture::run(ListasApi::getLists()), u"likes"_s)->id;
    // No list has the id 9999. The system list is cinefilo's own, which shows that owning it is
    // not enough to rename or delete it.
    const int target = whose == u"a system" ? likes : whose == u"an unknown" ? 9999 : othersList;
    // Counted after the setup, so that the lists made above are not taken for a change. The count
    // catches a deletion, and the search for the new name below catches a rename.
    const auto before = _catalogue->lists.size();

    const bool done = rename ? Fixture::run(ListasApi::updateList(target, u"Mine now"_s, {}, true, true))
                             : Fixture::run(ListasApi::deleteList(target));
    QVERIFY(!done);
    QCOMPARE(_catalogue->lists.size(), before);
    QVERIFY(std::none_of(_catalogue->lists.cbegin(), _catalogue->lists.cend(),
                         [](const auto &list) { return list.name == u"Mine now"; }));
}

// The sheet shows, for one entry and one kind of list, which members hold it. Members 1 and 3 both
// like entry 101, while only member 1 has it in "watched".
void TestCatalogueSampleSite::listMembersShowWhoHoldsTheEntry()
{
    QVERIFY(Fixture::run(ListasApi::toggleEntry(101, u"likes"_s)).added);
    QVERIFY(Fixture::run(ListasApi::toggleEntry(101, u"watched"_s)).added);
    signInAs(u"kinofan"_s);
    QVERIFY(Fixture::run(ListasApi::toggleEntry(101, u"likes"_s)).added);

    // The key is given with spaces and a capital and must still match "likes".
    const QVariantMap likes = Fixture::run(ListasApi::getEntryListMembers(101, u" Likes "_s, 0));
    QCOMPARE(likes.value(u"success"_s), QVariant(true));
    QCOMPARE(likes.value(u"total"_s), QVariant(2));
    QCOMPARE(likes.value(u"has_more"_s), QVariant(false));
    const QVariantList users = likes.value(u"users"_s).toList();
    QCOMPARE(users.size(), 2);
    // The latest to add it comes first.
    QCOMPARE(users.at(0).toMap().value(u"id"_s), QVariant(3));
    QCOMPARE(users.at(1).toMap().value(u"display_name"_s), QVariant(u"Cinéfilo"_s));
    QVERIFY(!users.at(1).toMap().value(u"added_at"_s).toString().isEmpty());

    const QVariantList watched
        = Fixture::run(ListasApi::getEntryListMembers(101, u"watched"_s, 0)).value(u"users"_s).toList();
    QCOMPARE(watched.size(), 1);
    // Rows of the "watched" list carry a watched_at field, here even though the entry was only
    // toggled into the list and no watch was logged.
    QVERIFY(watched.at(0).toMap().contains(u"watched_at"_s));
    // Starting at 5 lies past the two members, which gives an empty page and not an error.
    QCOMPARE(Fixture::run(ListasApi::getEntryListMembers(101, u"likes"_s, 5)).value(u"users"_s).toList().size(), 0);

    // Taking it out of the list takes the member off the sheet.
    QVERIFY(!Fixture::run(ListasApi::toggleEntry(101, u"likes"_s)).added);
    QCOMPARE(Fixture::run(ListasApi::getEntryListMembers(101, u"likes"_s, 0)).value(u"total"_s), QVariant(1));
    QCOMPARE(Fixture::run(ListasApi::getEntryListMembers(999, u"likes"_s, 0)).value(u"success"_s), QVariant(false));
}

// Adds, edits and deletes one reply under the seeded review 1, and after each step compares the
// reply list with the thread nested in the review page.
void TestCatalogueSampleSite::reviewThreadGrowsAndShrinks()
{
    const QVariantMap replied
        = Fixture::run(Api::postLibraryReviewReply(101, 1, u"Y la música de Luis de Pablo."_s, u"ES"_s));
    QCOMPARE(replied.value(u"success"_s), QVariant(true));
    const QVariantMap comment = replied.value(u"data"_s).toMap().value(u"comment"_s).toMap();
    QCOMPARE(comment.value(u"parent_id"_s), QVariant(1));
    QCOMPARE(comment.value(u"can_edit"_s), QVariant(true));
    // The id comes from the answer, as the edit and the deletion below need to name this very
    // reply.
    const int replyId = comment.value(u"id"_s).toInt();

    const QVariantMap replies = Fixture::run(Api::getLibraryReviewReplies(101, 1, 1));
    QCOMPARE(replies.value(u"total"_s), QVariant(2));
    // Replies run from oldest to newest, the opposite of messages, so the latest is the last one.
    const auto newest = replies.value(u"replies"_s).toList().constLast().value<LibraryReviewEntry>();
    QCOMPARE(newest.id, replyId);
    QCOMPARE(newest.lang, u"es"_s);
    // Requests the page anew at each call, so every check sees the site's present state. If there
    // is no group or entry, the result is a default one and the comparison fails.
    const auto thread = [] {
        const QVariantMap page = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
        return page.value(u"groups"_s).toList().value(0).value<LibraryReviewGroup>().entries.value(0);
    };
    QCOMPARE(thread().repliesTotal, 2);

    const QVariantMap edited = Fixture::run(Api::postLibraryReviewEdit(101, replyId, u"Y la música."_s, u"es"_s));
    QCOMPARE(edited.value(u"success"_s), QVariant(true));
    QCOMPARE(edited.value(u"data"_s).toMap().value(u"comment"_s).toMap().value(u"content_raw"_s),
             QVariant(u"Y la música."_s));
    QCOMPARE(thread().replies.constLast().contentRaw, u"Y la música."_s);

    const QVariantMap deleted = Fixture::run(Api::postLibraryReviewDelete(101, replyId));
    // The answer names each id that went. A reply has nothing beneath it, so it stands alone,
    // unlike the deleted review in the next test.
    QCOMPARE(deleted.value(u"data"_s).toMap().value(u"deleted_ids"_s), QVariant(QVariantList {replyId}));
    QCOMPARE(thread().repliesTotal, 1);
    QCOMPARE(Fixture::run(Api::getLibraryReviewReplies(101, 1, 1)).value(u"total"_s), QVariant(1));
}

// Follows the member's standing on entry 102 through a critique, its deletion and a new one, and
// checks that a deleted review leaves neither replies nor votes behind.
void TestCatalogueSampleSite::deletingAReviewTakesItsReplies()
{
    // Asks for the standing afresh at every call, as it changes with each post and deletion below.
    const auto me
        = [] { return Fixture::run(Api::getLibraryReviewsMe(102)).value(u"me"_s).value<LibraryReviewsMeState>(); };
    QVERIFY(me().canWriteFirstCritique);
    QVERIFY(!me().hasRootReview);
    const QVariantMap posted
        = Fixture::run(Api::postLibraryReview(102, u"Paris en temps réel."_s, u"critique"_s, u"fr"_s));
    const int reviewId = posted.value(u"data"_s).toMap().value(u"comment"_s).toMap().value(u"id"_s).toInt();
    // Having a critique closes the way to a first critique and opens the one to rewatch comments;
    // the deletion further down turns it back.
    QVERIFY(me().hasRootReview);
    QVERIFY(me().canRewatch);
    QVERIFY(!me().canWriteFirstCritique);
    // The standing holds: a second critique is refused.
    QCOMPARE(Fixture::run(Api::postLibraryReview(102, u"Otra vez."_s, u"critique"_s, u"es"_s)).value(u"success"_s),
             QVariant(false));

    signInAs(u"moviegoer"_s);
    const QVariantMap reply
        = Fixture::run(Api::postLibraryReviewReply(102, reviewId, u"Two hours, almost."_s, u"en"_s));
    const int replyId = reply.value(u"data"_s).toMap().value(u"comment"_s).toMap().value(u"id"_s).toInt();
    QCOMPARE(Fixture::run(Api::postLibraryReviewVote(102, reviewId, 1)).value(u"likes"_s), QVariant(1));

    signInAs(u"cinefilo"_s);
    const QVariantMap deleted = Fixture::run(Api::postLibraryReviewDelete(102, reviewId));
    QCOMPARE(deleted.value(u"success"_s), QVariant(true));
    // The review comes first and its reply after it. The reply goes as well although moviegoer
    // wrote it.
    QCOMPARE(deleted.value(u"data"_s).toMap().value(u"deleted_ids"_s), QVariant(QVariantList {reviewId, replyId}));
    const QVariantMap page = Fixture::run(Api::getLibraryReviews(102, 1, u"recent"_s, std::nullopt, u"es"_s));
    QCOMPARE(page.value(u"total_root"_s), QVariant(0));
    QVERIFY(page.value(u"my_groups"_s).toList().isEmpty());
    // Moviegoer's like went with the review, so no vote is left pointing at an id that no longer
    // exists.
    QVERIFY(_catalogue->votes.isEmpty());
    QVERIFY(me().canWriteFirstCritique);
    // A rewatch comment needs a critique to follow.
    QCOMPARE(Fixture::run(Api::postLibraryReview(102, u"Otra vez."_s, u"rewatch"_s, u"es"_s)).value(u"success"_s),
             QVariant(false));
    Fixture::run(Api::postLibraryReview(102, u"Paris, encore."_s, u"critique"_s, u"fr"_s));
    QCOMPARE(Fixture::run(Api::postLibraryReview(102, u"Otra vez."_s, u"rewatch"_s, u"es"_s)).value(u"success"_s),
             QVariant(true));
    // The critique and the rewatch comment each count as a root review, which makes 2.
    QCOMPARE(Fixture::run(Api::getLibraryReviews(102, 1, u"recent"_s, std::nullopt, u"es"_s)).value(u"total_root"_s),
             QVariant(2));
}

// Each row lists the votes cinefilo casts in turn, and the counts that these votes alone should
// leave. The test adds kinofan's standing like on top.
void TestCatalogueSampleSite::votesCountOnceAndChange_data()
{
    QTest::addColumn<QList<int>>("votes");
    QTest::addColumn<int>("likes");
    QTest::addColumn<int>("dislikes");
    QTest::addColumn<QVariant>("myVote");
    // A JSON null arrives as a variant holding nullptr, which is not the same as an invalid
    // variant, so the expected value has to be built this way.
    const QVariant none = QVariant::fromValue(nullptr);
    QTest::newRow("like") << QList<int> {1} << 1 << 0 << QVariant(1);
    QTest::newRow("like twice counts once") << QList<int> {1, 1} << 1 << 0 << QVariant(1);
    QTest::newRow("like then dislike") << QList<int> {1, -1} << 0 << 1 << QVariant(-1);
    QTest::newRow("like then take back") << QList<int> {1, 0} << 0 << 0 << none;
    QTest::newRow("take back without a vote") << QList<int> {0} << 0 << 0 << none;
}

// One member has at most one vote per review: repeating it changes nothing, the opposite one
// replaces it and 0 takes it back.
void TestCatalogueSampleSite::votesCountOnceAndChange()
{
    QFETCH(QList<int>, votes);
    QFETCH(int, likes);
    QFETCH(int, dislikes);
    QFETCH(QVariant, myVote);
    // kinofan's like stays through cinefilo's votes.
    signInAs(u"kinofan"_s);
    Fixture::run(Api::postLibraryReviewVote(101, 1, 1));
    signInAs(u"cinefilo"_s);
    // Only the answer to the last vote is kept, since it must already show the final counts.
    QVariantMap last;
    for (const int vote : votes)
        last = Fixture::run(Api::postLibraryReviewVote(101, 1, vote));
    QCOMPARE(last.value(u"success"_s), QVariant(true));
    // The added 1 is kinofan's like. For "like then dislike" the table says 0 and 1, so the site
    // must answer 1 like, 1 dislike and a score of 0 + 1 - 1 = 0.
    QCOMPARE(last.value(u"likes"_s), QVariant(likes + 1));
    QCOMPARE(last.value(u"dislikes"_s), QVariant(dislikes));
    QCOMPARE(last.value(u"score"_s), QVariant(likes + 1 - dislikes));
    QCOMPARE(last.value(u"my_vote"_s), myVote);

    const QVariantMap page = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    const LibraryReviewEntry review
        = page.value(u"groups"_s).toList().value(0).value<LibraryReviewGroup>().entries.value(0);
    QCOMPARE(review.likes, likes + 1);
    QCOMPARE(review.dislikes, dislikes);
    // The vote is null in the map and an empty optional in the model, so the expected value is
    // translated before comparing.
    QCOMPARE(review.myVote, myVote.isNull() ? std::nullopt : std::optional(myVote.toInt()));
    const QVariantMap likers = Fixture::run(Api::getLibraryReviewLikesUsers(101, 1, 0));
    QCOMPARE(likers.value(u"total"_s), QVariant(likes + 1));
    // Likers are listed with the latest first. Kinofan voted before cinefilo and is last in every
    // row, alone or not.
    QCOMPARE(likers.value(u"users"_s).toList().constLast().toMap().value(u"id"_s), QVariant(3));
}

// Each row breaks one rule and keeps the rest valid, so that the refusal can be traced to that
// rule. For "edit under another entry", for instance, moviegoer does own review 1, and only the
// entry 102 is wrong.
void TestCatalogueSampleSite::reviewChangesAreRefused_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("entryId");
    QTest::addColumn<int>("reviewId");
    QTest::addColumn<QString>("content");
    // The seeded thread: review 1 by moviegoer on entry 101, reply 2 by kinofan.
    QTest::newRow("edit another member's review") << u"cinefilo"_s << u"edit"_s << 101 << 1 << u"Mine"_s;
    QTest::newRow("delete another member's review") << u"cinefilo"_s << u"delete"_s << 101 << 1 << QString();
    QTest::newRow("edit another member's reply") << u"cinefilo"_s << u"edit"_s << 101 << 2 << u"Mine"_s;
    QTest::newRow("delete another member's reply") << u"moviegoer"_s << u"delete"_s << 101 << 2 << QString();
    QTest::newRow("edit under another entry") << u"moviegoer"_s << u"edit"_s << 102 << 1 << u"Moved"_s;
    QTest::newRow("edit to nothing") << u"moviegoer"_s << u"edit"_s << 101 << 1 << u"  "_s;
    QTest::newRow("reply to an unknown review") << u"cinefilo"_s << u"reply"_s << 101 << 999 << u"Hola"_s;
    QTest::newRow("reply with nothing") << u"cinefilo"_s << u"reply"_s << 101 << 1 << QString();
    QTest::newRow("reply on an unknown entry") << u"cinefilo"_s << u"reply"_s << 999 << 1 << u"Hola"_s;
    // For votes the value is written into the action after a space, so that the table needs no
    // column for it.
    QTest::newRow("vote on one's own review") << u"moviegoer"_s << u"vote 1"_s << 101 << 1 << QString();
    QTest::newRow("vote beyond one") << u"cinefilo"_s << u"vote 2"_s << 101 << 1 << QString();
    QTest::newRow("vote on an unknown review") << u"cinefilo"_s << u"vote 1"_s << 101 << 999 << QString();
}

void TestCatalogueSampleSite::reviewChangesAreRefused()
{
    QFETCH(QString, member);
    QFETCH(QString, action);
    QFETCH(int, entryId);
    QFETCH(int, reviewId);
    QFETCH(QString, content);
    signInAs(member);
    // Taken after signing in and before the change, and compared afterwards to show that no review
    // or reply was altered, added or lost.
    const QMap<int, QString> before = reviewContents();
    QVariantMap result;
    // Any action other than the first three is a vote. The part after the first space is its
    // value, so "vote 2" sends 2, which is outside the range of -1 to 1.
    if (action == u"edit")
        result = Fixture::run(Api::postLibraryReviewEdit(entryId, reviewId, content, u"es"_s));
    else if (action == u"delete")
        result = Fixture::run(Api::postLibraryReviewDelete(entryId, reviewId));
    else if (action == u"reply")
        result = Fixture::run(Api::postLibraryReviewReply(entryId, reviewId, content, u"es"_s));
    else
        result = Fixture::run(Api::postLibraryReviewVote(entryId, reviewId, action.section(u' ', 1).toInt()));
    QCOMPARE(result.value(u"success"_s), QVariant(false));
    // A refusal must also bring a text that can be shown to the member.
    QVERIFY(!result.value(u"errorMessage"_s).toString().isEmpty());
    QCOMPARE(reviewContents(), before);
    QVERIFY(_catalogue->votes.isEmpty());
}

// Sets up points that differ in just one part of their identity: the same film for two members,
// and two episodes of one series for one member. Each deletion may take only its exact match.
void TestCatalogueSampleSite::progressDeleteRemovesOnlyThatPoint()
{
    signInAs(u"kinofan"_s);
    Fixture::run(Api::saveMediaplayerProgress(101, 1'000, 5'880'000, u"file:///k.mkv"_s, std::nullopt));
    signInAs(u"cinefilo"_s);
    Fixture::run(Api::saveMediaplayerProgress(101, 2'000, 5'880'000, u"file:///c.mkv"_s, std::nullopt));
    Fixture::run(Api::saveMediaplayerProgress(103, 3'000, 2'880'000, u"file:///e1.mkv"_s, u"1x01"_s));
    Fixture::run(Api::saveMediaplayerProgress(103, 4'000, 2'880'000, u"file:///e2.mkv"_s, u"1x02"_s));
    // Reads the remaining points back through the client. A key is the entry id alone for a film,
    // such as "101", and the id with the episode for a series, such as "103_1x01".
    const auto keys = [] {
        QStringList found;
        for (const QVariant &point : Fixture::run(Api::getMediaplayerProgressBundle()).value(u"progress"_s).toList())
            found.append(point.value<PlaybackProgress>().key);
        return found;
    };
    QCOMPARE(keys(), (QStringList {u"101"_s, u"103_1x01"_s, u"103_1x02"_s}));

    // The spaces around the episode must be dropped, or the point saved as "1x01" would not be
    // found.
    const QVariantMap episode = Fixture::run(Api::deleteMediaplayerProgress(103, u" 1x01 "_s));
    QCOMPARE(episode.value(u"success"_s), QVariant(true));
    QCOMPARE(episode.value(u"deleted"_s), QVariant(true));
    QCOMPARE(keys(), (QStringList {u"101"_s, u"103_1x02"_s}));
    // Without an episode only the film's point goes; the series keeps its episode.
    QCOMPARE(Fixture::run(Api::deleteMediaplayerProgress(103, std::nullopt)).value(u"deleted"_s), QVariant(false));
    QCOMPARE(Fixture::run(Api::deleteMediaplayerProgress(101, std::nullopt)).value(u"deleted"_s), QVariant(true));
    QCOMPARE(keys(), (QStringList {u"103_1x02"_s}));

    const QVariantMap unknown = Fixture::run(Api::deleteMediaplayerProgress(999, std::nullopt));
    QCOMPARE(unknown.value(u"success"_s), QVariant(false));
    // An unknown entry is an error with status 404, whereas a known entry without a matching
    // point, as just above, is answered with deleted = false.
    QCOMPARE(unknown.value(u"statusCode"_s), QVariant(404));
    // kinofan's own point on the same film is still there.
    QCOMPARE(std::count_if(_catalogue->progress.cbegin(), _catalogue->progress.cend(),
                           [](const auto &point) { return point.userId == 3; }),
             1);
}

// Two other members leave activity, and cinefilo, who has none, reads the feeds: first those of
// all members, then those limited to followed ones.
void TestCatalogueSampleSite::playFeedsShowMembersActivity()
{
    signInAs(u"kinofan"_s);
    Fixture::run(Api::saveMediaplayerProgress(104, 60'000, 1'680'000, u"file:///jetee.mkv"_s, std::nullopt));
    Fixture::run(ListasApi::addEntryWatch(102, QDate(2026, 2, 27)));
    signInAs(u"moviegoer"_s);
    Fixture::run(Api::saveMediaplayerProgress(103, 60'000, 2'880'000, u"file:///tp.mkv"_s, u"2x05"_s));

    signInAs(u"cinefilo"_s);
    const QVariantMap recent = Fixture::run(Api::getMediaplayerRecentBundle(u"all"_s));
    const QVariantList rows = recent.value(u"rows"_s).toList();
    QCOMPARE(rows.size(), 2);
    // The latest save comes first: moviegoer's was made after kinofan's.
    QCOMPARE(rows.at(0).toMap().value(u"username"_s), QVariant(u"moviegoer"_s));
    QCOMPARE(rows.at(0).toMap().value(u"episode_ref"_s), QVariant(u"2x05"_s));
    QCOMPARE(rows.at(1).toMap().value(u"user_id"_s), QVariant(3));
    QCOMPARE(recent.value(u"entries"_s).toMap().value(u"104"_s).value<LibraryEntry>().title, u"La jetée"_s);

    const QVariantMap watched = Fixture::run(Api::getCommunityRecentWatchesBundle(u"all"_s));
    QCOMPARE(watched.value(u"rows"_s).toList().size(), 1);
    // The feed gives the day as it was logged, not the time at which the watch was entered.
    QCOMPARE(watched.value(u"rows"_s).toList().at(0).toMap().value(u"watched_at"_s), QVariant(u"2026-02-27"_s));
    QVERIFY(watched.value(u"entries"_s).toMap().contains(u"102"_s));

    // Scoped to followed members: cinefilo follows kinofan only.
    _catalogue->follows = [](int follower, int followed) { return follower == 1 && followed == 3; };
    const QVariantList following
        = Fixture::run(Api::getMediaplayerRecentBundle(u"following"_s)).value(u"rows"_s).toList();
    QCOMPARE(following.size(), 1);
    QCOMPARE(following.at(0).toMap().value(u"user_id"_s), QVariant(3));
    // With no function set nobody counts as followed, so kinofan's logged watch does not appear in
    // the narrowed feed.
    _catalogue->follows = {};
    QVERIFY(Fixture::run(Api::getCommunityRecentWatchesBundle(u"following"_s)).value(u"rows"_s).toList().isEmpty());

    // No sample member keeps a media server, so none hands out a token.
    const QVariantMap token = Fixture::run(Api::issueNasAccessToken(u"nas-1"_s));
    QCOMPARE(token.value(u"success"_s), QVariant(false));
    QVERIFY(!token.value(u"errorMessage"_s).toString().isEmpty());
}

// Checks what an edit and a deletion look like to the other member's polling and to the sender's
// own thread.
void TestCatalogueSampleSite::messageIsEditedAndDeleted()
{
    const std::optional<PrivateMessage> sent = Fixture::run(Api::sendMessage(2, u"Nos vemos el viernes."_s));
    QVERIFY(sent);
    signInAs(u"moviegoer"_s);
    const QList<PrivateMessage> held = Fixture::run(Api::getMessages(1, std::nullopt, std::nullopt));
    QCOMPARE(held.size(), 2);
    // The cursor is built from all the messages that moviegoer holds. The empty poll right after
    // it proves that it covers them, so whatever a later poll brings must be due to the edit.
    const QString cursor = PrivateMessage::pollCursor(held);
    QVERIFY(Fixture::run(Api::getMessages(1, std::nullopt, cursor)).isEmpty());

    signInAs(u"cinefilo"_s);
    const QVariantMap edited = Fixture::run(Api::editMessage(sent->id, u"Nos vemos el sábado."_s));
    QCOMPARE(edited.value(u"success"_s), QVariant(true));

    // The edit moves the message past the other member's poll cursor.
    signInAs(u"moviegoer"_s);
    const QList<PrivateMessage> polled = Fixture::run(Api::getMessages(1, std::nullopt, cursor));
    QCOMPARE(polled.size(), 1);
    QCOMPARE(polled.at(0).message, std::optional(u"Nos vemos el sábado."_s));
    QVERIFY(polled.at(0).editedAt.isValid());
    QVERIFY(polled.at(0).latestTimestamp() > held.constLast().latestTimestamp());

    signInAs(u"cinefilo"_s);
    QCOMPARE(Fixture::run(Api::deleteMessage(sent->id)).value(u"success"_s), QVariant(true));
    const QList<PrivateMessage> thread = Fixture::run(Api::getMessages(2, std::nullopt, std::nullopt));
    // A deleted message keeps its place in the thread, without its text and with a deletion time,
    // so the count stays at 2.
    QCOMPARE(thread.size(), 2);
    QCOMPARE(thread.constFirst().message, std::nullopt);
    QVERIFY(thread.constFirst().deletedAt.isValid());
    // The deleted message is still the latest one, so the conversation's preview has to lose its
    // text as well.
    const Conversation conversation = Fixture::run(Api::getConversations(0)).value(0);
    QCOMPARE(conversation.lastMessage.content, std::nullopt);
    QVERIFY(conversation.lastMessage.deletedAt.isValid());
}

// The status says whether the latest message sent to a member has been read, and moves from none
// to unread to read.
void TestCatalogueSampleSite::readStatusFollowsTheRecipient()
{
    // The seeded message went the other way, from moviegoer to cinefilo, so there is no sent
    // message to report on and the answer is empty rather than false.
    QCOMPARE(Fixture::run(Api::getMessageReadStatus(2)), std::nullopt);
    const std::optional<PrivateMessage> sent = Fixture::run(Api::sendMessage(2, u"¿Y Cléo?"_s));
    QCOMPARE(Fixture::run(Api::getMessageReadStatus(2)), std::optional(false));

    signInAs(u"moviegoer"_s);
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 1);
    QVERIFY(Fixture::run(Api::getConversations(0)).value(0).hasUnread);
    // Listing the conversations does not mark anything as read: the second request still shows the
    // message unread.
    QVERIFY(!Fixture::run(Api::getConversations(0)).value(0).lastMessage.isRead);
    // Newest first: the message just sent.
    QCOMPARE(Fixture::run(Api::getMessages(1, std::nullopt, std::nullopt)).constFirst().isRead, false);
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 0);
    QVERIFY(!Fixture::run(Api::getConversations(0)).value(0).hasUnread);
    QVERIFY(Fixture::run(Api::getConversations(0)).value(0).lastMessage.isRead);

    signInAs(u"cinefilo"_s);
    QCOMPARE(Fixture::run(Api::getMessageReadStatus(2)), std::optional(true));
    QVERIFY(Fixture::run(Api::getMessages(2, std::nullopt, std::nullopt)).constFirst().isRead);
    // A deleted unread message no longer counts.
    const std::optional<PrivateMessage> second = Fixture::run(Api::sendMessage(2, u"Olvídalo."_s));
    Fixture::run(Api::deleteMessage(second->id));
    signInAs(u"moviegoer"_s);
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 0);
    QCOMPARE(sent->recipientId, 2);
}

// The refusals are of four kinds: not the sender, no such message, no text, and already deleted.
void TestCatalogueSampleSite::messageChangesAreRefused_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("edit");
    // 0 stands for a message the member has just sent and deleted; -1 for one just sent.
    QTest::addColumn<int>("messageId");
    QTest::addColumn<QString>("text");
    // The seeded message 1 went from moviegoer to cinefilo.
    QTest::newRow("edit a received message") << u"cinefilo"_s << true << 1 << u"Otra cosa"_s;
    QTest::newRow("delete a received message") << u"cinefilo"_s << false << 1 << QString();
    QTest::newRow("edit another conversation's message") << u"kinofan"_s << true << 1 << u"Hallo"_s;
    QTest::newRow("delete another conversation's message") << u"kinofan"_s << false << 1 << QString();
    QTest::newRow("edit an unknown message") << u"cinefilo"_s << true << 999 << u"Hola"_s;
    QTest::newRow("delete an unknown message") << u"cinefilo"_s << false << 999 << QString();
    // In the rows with -1 or 0 the member must be someone other than moviegoer, because the test's
    // own message goes to member 2 and nobody can write to themselves.
    QTest::newRow("edit to nothing") << u"cinefilo"_s << true << -1 << u"   "_s;
    QTest::newRow("edit a deleted message") << u"cinefilo"_s << true << 0 << u"Hola"_s;
    QTest::newRow("delete a deleted message") << u"cinefilo"_s << false << 0 << QString();
}

void TestCatalogueSampleSite::messageChangesAreRefused()
{
    QFETCH(QString, member);
    QFETCH(bool, edit);
    QFETCH(int, messageId);
    QFETCH(QString, text);
    signInAs(member);
    // Replaces the placeholder with the id of a real message that this member owns, so ownership
    // cannot be the reason for the refusal.
    if (messageId < 1) {
        const std::optional<PrivateMessage> own = Fixture::run(Api::sendMessage(2, u"Mío"_s));
        QVERIFY(own);
        if (messageId == 0)
            QCOMPARE(Fixture::run(Api::deleteMessage(own->id)).value(u"success"_s), QVariant(true));
        messageId = own->id;
    }
    // Taken after the message above was sent and perhaps deleted, so that the setup is not counted
    // as a change.
    const QMap<int, QString> before = messageTexts();
    const QVariantMap result
        = edit ? Fixture::run(Api::editMessage(messageId, text)) : Fixture::run(Api::deleteMessage(messageId));
    QCOMPARE(result.value(u"success"_s), QVariant(false));
    // An answer that carries no status counts as 0 and fails here, so a refusal needs an HTTP
    // error status and not merely success = false.
    QVERIFY(reelmondeApiStatusCode(result).value_or(0) >= 400);
    QCOMPARE(messageTexts(), before);
}

// Each row is a function that makes one request and returns true if it was refused. That lets one
// test cover calls that answer with a map, a bool or an optional.
void TestCatalogueSampleSite::unknownTokenChangesNothing_data()
{
    QTest::addColumn<RefusedChange>("change");
    // Captured by value in the rows below, as they run long after this function has returned and
    // its locals are gone.
    const auto refused = [](const QVariantMap &result) { return result.value(u"success"_s) == QVariant(false); };
    QTest::newRow("rename a list") << RefusedChange(
        [](int listId) { return !Fixture::run(ListasApi::updateList(listId, u"Taken"_s, {}, true, true)); });
    QTest::newRow("delete a list") << RefusedChange(
        [](int listId) { return !Fixture::run(ListasApi::deleteList(listId)); });
    QTest::newRow("read the review standing")
        << RefusedChange([=](int) { return refused(Fixture::run(Api::getLibraryReviewsMe(101))); });
    QTest::newRow("reply") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::postLibraryReviewReply(101, 1, u"Anon"_s, u"es"_s))); });
    QTest::newRow("vote") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::postLibraryReviewVote(101, 1, 1))); });
    QTest::newRow("edit a review") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::postLibraryReviewEdit(101, 1, u"Anon"_s, u"es"_s))); });
    QTest::newRow("delete a review") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::postLibraryReviewDelete(101, 1))); });
    QTest::newRow("delete a resume point")
        << RefusedChange([=](int) { return refused(Fixture::run(Api::deleteMediaplayerProgress(101, std::nullopt))); });
    QTest::newRow("read the play feed") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::getMediaplayerRecentBundle(u"all"_s))); });
    QTest::newRow("read the watch feed") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::getCommunityRecentWatchesBundle(u"all"_s))); });
    QTest::newRow("edit a message") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::editMessage(1, u"Anon"_s))); });
    QTest::newRow("delete a message") << RefusedChange(
        [=](int) { return refused(Fixture::run(Api::deleteMessage(1))); });
    // This call has no success field; an empty optional is how it reports a refusal.
    QTest::newRow("read the read status")
        << RefusedChange([](int) { return !Fixture::run(Api::getMessageReadStatus(2)); });
    QTest::newRow("ask for a media-server token")
        << RefusedChange([=](int) { return refused(Fixture::run(Api::issueNasAccessToken(u"nas-1"_s))); });
}

// Runs in two halves: with cinefilo's valid token it creates things that could be changed, then it
// switches to an unknown token and tries to change them.
void TestCatalogueSampleSite::unknownTokenChangesNothing()
{
    QFETCH(RefusedChange, change);
    const int listId = Fixture::run(ListasApi::createList(u"Mía"_s, std::nullopt, false));
    Fixture::run(Api::saveMediaplayerProgress(101, 1'000, 2'000, u"file:///c.mkv"_s, std::nullopt));
    const QMap<int, QString> reviews = reviewContents();
    const QMap<int, QString> texts = messageTexts();
    const auto lists = _catalogue->lists.size();

    _f->signIn(u"sample-token-unknown"_s);
    // Forgets the requests made so far, so that the count after the change covers that call alone.
    _f->site.clearRequests();
    QVERIFY(change(listId));
    // The client asked, and the site said no.
    QCOMPARE(_f->site.requests().size(), 1);
    QCOMPARE(_catalogue->lists.size(), lists);
    QVERIFY(std::none_of(_catalogue->lists.cbegin(), _catalogue->lists.cend(),
                         [](const auto &list) { return list.name == u"Taken"; }));
    QCOMPARE(reviewContents(), reviews);
    QCOMPARE(messageTexts(), texts);
    QVERIFY(_catalogue->votes.isEmpty());
    // The resume point saved above is still there, so the refused deletion did not reach it.
    QCOMPARE(_catalogue->progress.size(), 1);
}

// The calls report a bad id in two forms, some with a machine-readable code and some with the text
// alone. The maps are compared whole, so an added or missing field fails the row.
void TestCatalogueSampleSite::clientRefusesIdsBelowOne_data()
{
    QTest::addColumn<MapCall>("call");
    QTest::addColumn<QVariantMap>("expected");
    const QVariantMap withCode {
        {u"success"_s, false}, {u"code"_s, u"invalid_id"_s}, {u"errorMessage"_s, u"ID no válido"_s}};
    const QVariantMap textOnly {{u"success"_s, false}, {u"errorMessage"_s, u"ID no válido"_s}};
    QTest::newRow("save a resume point") << MapCall([] {
        return Fixture::run(Api::saveMediaplayerProgress(0, 1, 2, u"file:///x.mkv"_s, std::nullopt));
    }) << withCode;
    // A negative id beside the zeros of the other rows, as the limit is "below one" and not just
    // "zero".
    QTest::newRow("delete a resume point")
        << MapCall([] { return Fixture::run(Api::deleteMediaplayerProgress(-3, u"1x01"_s)); }) << withCode;
    QTest::newRow("unfollow") << MapCall([] { return Fixture::run(ReelmondeMembersApi::unfollowUser(0)); }) << withCode;
    QTest::newRow("list members") << MapCall([] {
        return Fixture::run(ListasApi::getEntryListMembers(0, u"likes"_s, 0));
    }) << textOnly;
    QTest::newRow("log a watch") << MapCall([] { return Fixture::run(ListasApi::addEntryWatch(0, std::nullopt)); })
                                 << textOnly;
    QTest::newRow("entry detail") << MapCall([] { return Fixture::run(Api::getLibraryEntryDetail(0)); }) << textOnly;
    QTest::newRow("episodes") << MapCall([] { return Fixture::run(Api::getLibraryEntryEpisodes(0)); }) << textOnly;
}

void TestCatalogueSampleSite::clientRefusesIdsBelowOne()
{
    QFETCH(MapCall, call);
    QFETCH(QVariantMap, expected);
    // The login in init() has already been recorded, so without this the check for no requests
    // could not hold.
    _f->site.clearRequests();
    QCOMPARE(call(), expected);
    QVERIFY(_f->site.requests().isEmpty());
}

// The other tests use the bare seed. This one adds the fuller sample activity and checks that it
// comes out through the same client calls as changes made by hand.
void TestCatalogueSampleSite::sampleActivityShowsThroughTheClient()
{
    _catalogue->addSampleActivity();
    _inbox->addSampleConversations();

    const ListsLoadResult profile = Fixture::run(ListasApi::getListsForProfile(2));
    QCOMPARE(profile.lists.size(), 1);
    QCOMPARE(profile.lists.at(0).name, u"Noches de cine clásico"_s);
    QCOMPARE(profile.lists.at(0).entryCount, 2);
    const QVariantMap holders = Fixture::run(ListasApi::getEntryListMembers(104, u"favorites"_s, 0));
    // Kinofan holds entry 104 among the favourites.
    QCOMPARE(holders.value(u"users"_s).toList().value(0).toMap().value(u"id"_s), QVariant(3));

    const QVariantMap page = Fixture::run(Api::getLibraryReviews(104, 1, u"recent"_s, std::nullopt, u"es"_s));
    const auto essay = page.value(u"groups"_s).toList().value(0).value<LibraryReviewGroup>().entries.value(0);
    QCOMPARE(essay.userId, 3);
    QCOMPARE(essay.rating, std::optional(8.0));
    QCOMPARE(essay.likes, 1);
    QCOMPARE(essay.repliesTotal, 1);
    const auto first = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    QCOMPARE(first.value(u"groups"_s).toList().value(0).value<LibraryReviewGroup>().entries.value(0).likes, 1);

    const QVariantList playing = Fixture::run(Api::getMediaplayerRecentBundle(u"all"_s)).value(u"rows"_s).toList();
    // The member's own resume point without a media URL is playback activity too.
    QCOMPARE(playing.size(), 2);
    QCOMPARE(playing.at(0).toMap().value(u"episode_ref"_s), QVariant(u"1x03"_s));
    // One row per member and entry, however long the member's log of it.
    QCOMPARE(Fixture::run(Api::getCommunityRecentWatchesBundle(u"all"_s)).value(u"rows"_s).toList().size(), 4);

    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 2);
    QCOMPARE(Fixture::run(Api::getConversations(0)).size(), 2);
}

// The detail answers what the members did: ratings, list memberships and reviews, for the viewer.
void TestCatalogueSampleSite::entryDetailFollowsTheCatalogue()
{
    // Fetches the detail for whoever is signed in at the time of the call, so the same line serves
    // all the viewers below.
    const auto detail = [] { return Fixture::run(Api::getLibraryEntryDetail(101)).value(u"entry"_s).toMap(); };
    const QVariantMap before = detail();
    QCOMPARE(before.value(u"title"_s), QVariant(u"El espíritu de la colmena"_s));
    // No rating may be given either as a missing field or as a null one; both are accepted.
    QVERIFY(!before.value(u"my_rating"_s).isValid() || before.value(u"my_rating"_s).isNull());
    QCOMPARE(before.value(u"rating_total"_s).toInt(), 0);
    QCOMPARE(before.value(u"technical"_s).toMap().value(u"recommended_age"_s), QVariant(7));
    QCOMPARE(before.value(u"thumbnail_url"_s).toString(),
             _f->site.origin().toString() + u"/t/p/w342/colmena-poster.png"_s);
    QCOMPARE(
        before.value(u"media"_s).toMap().value(u"backdrops"_s).toList().value(0).toMap().value(u"tmdb_file_path"_s),
        QVariant(u"/colmena-backdrop.png"_s));
    QCOMPARE(before.value(u"content_redeem_counts"_s).toMap().value(u"online_users"_s), QVariant(u"30"_s));
    // Movie Goer's review is there from the start.
    QCOMPARE(before.value(u"list_stats"_s).toMap().value(u"reviews"_s), QVariant(1));
    QCOMPARE(before.value(u"list_stats"_s).toMap().value(u"viewer_has_review"_s), QVariant(false));

    Fixture::run(Api::postLibraryEntryRating(101, 8.0));
    // Written straight into the double as moviegoer's rating, which saves a change of member. With
    // cinefilo's 8.0 it makes two ratings with an average of (8.0 + 9.0) / 2 = 8.5.
    _catalogue->ratings.insert({2, 101}, 9.0);
    QVERIFY(Fixture::run(ListasApi::toggleEntry(101, u"likes"_s)).added);
    Fixture::run(Api::postLibraryReview(101, u"A film of silences."_s, u"critique"_s, u"en"_s));
    const QVariantMap after = detail();
    QCOMPARE(after.value(u"my_rating"_s), QVariant(8.0));
    QCOMPARE(after.value(u"rating_total"_s), QVariant(2));
    QCOMPARE(after.value(u"rating_average"_s), QVariant(8.5));
    const QVariantMap stats = after.value(u"list_stats"_s).toMap();
    QCOMPARE(stats.value(u"likes"_s), QVariant(1));
    QCOMPARE(stats.value(u"favorites"_s), QVariant(0));
    // Moviegoer's seeded review and the one just posted; kinofan's seeded reply is not counted.
    QCOMPARE(stats.value(u"reviews"_s), QVariant(2));
    QCOMPARE(stats.value(u"viewer_has_review"_s), QVariant(true));

    // Each member sees their own rating and review: Movie Goer's, and Kino Fan with only a reply, none.
    signInAs(u"moviegoer"_s);
    QCOMPARE(detail().value(u"my_rating"_s), QVariant(9.0));
    QCOMPARE(detail().value(u"list_stats"_s).toMap().value(u"viewer_has_review"_s), QVariant(true));
    signInAs(u"kinofan"_s);
    const QVariantMap other = detail();
    QVERIFY(other.value(u"my_rating"_s).isNull());
    QCOMPARE(other.value(u"list_stats"_s).toMap().value(u"reviews"_s), QVariant(2));
    QCOMPARE(other.value(u"list_stats"_s).toMap().value(u"viewer_has_review"_s), QVariant(false));
    // A series has its own detail; an unknown entry is not found.
    QCOMPARE(Fixture::run(Api::getLibraryEntryDetail(103)).value(u"entry"_s).toMap().value(u"content_type"_s),
             QVariant(u"serie"_s));
    QCOMPARE(Fixture::run(Api::getLibraryEntryDetail(999)).value(u"success"_s), QVariant(false));
}

// A width of 342 gives a poster 342 * 3 / 2 = 513 high. Backdrops are 16 to 9: 1280 gives 720, and
// 780 gives 438.75, cut to 438. Rows with status 404 leave the size empty, as it is not looked at.
void TestCatalogueSampleSite::entryPicturesAreServed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QSize>("size");
    QTest::newRow("poster thumbnail") << u"/t/p/w342/colmena-poster.png"_s << 200 << QSize(342, 513);
    QTest::newRow("full-size backdrop") << u"/t/p/w780/twinpeaks-backdrop.png"_s << 200 << QSize(780, 438);
    QTest::newRow("the failing backdrop") << u"/t/p/w780/missing-backdrop.png"_s << 404 << QSize();
    QTest::newRow("unknown file") << u"/t/p/w780/other.png"_s << 404 << QSize();
    QTest::newRow("size that is no width") << u"/t/p/original/cleo-poster.png"_s << 404 << QSize();
    QTest::newRow("generated poster") << u"/t/p/w342/entry-1104-poster.jpg"_s << 200 << QSize(342, 513);
    QTest::newRow("generated backdrop") << u"/t/p/w1280/entry-1104-backdrop.jpg"_s << 200 << QSize(1280, 720);
    // Width 1280 is served and 2000 is not, so the widths have an upper limit somewhere between
    // the two.
    QTest::newRow("generated, too wide") << u"/t/p/w2000/entry-1104-poster.jpg"_s << 404 << QSize();
    QTest::newRow("generated, no id") << u"/t/p/w342/entry-0-poster.jpg"_s << 404 << QSize();
    QTest::newRow("generated, other kind") << u"/t/p/w342/entry-1104-logo.jpg"_s << 404 << QSize();
}

void TestCatalogueSampleSite::entryPicturesAreServed()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QSize, size);
    // The pictures are fetched with a plain network request and not through the API client. The
    // manager is declared before the reply, so the reply is destroyed first.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(_f->site.origin().toString() + path));
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // Keeps the event loop running until the reply has finished, or fails the test when it takes
    // too long.
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    if (status == 200)
        QCOMPARE(QImage::fromData(reply->readAll()).size(), size);
}

// Waits with a helper and not with QTRY_VERIFY, whose bare return does not fit a function that
// returns a picture. If the wait runs out, *bytes is left as it was; otherwise it gets the body
// even when that does not decode.
QImage TestCatalogueSampleSite::fetchPicture(const QString &url, QByteArray *bytes) const
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    if (!reelmonde::test::waitFor([&reply] { return reply->isFinished(); }))
        return {};
    const QByteArray body = reply->readAll();
    if (bytes)
        *bytes = body;
    return QImage::fromData(body);
}

// Cards and details of the generated catalogue name pictures the double draws for them: the same picture on
// every request, another one for another entry; a fixed entry's card shows its own poster.
void TestCatalogueSampleSite::everyEntryHasAPoster()
{
    // More than the 64 entries of one page, so that a second page exists and holds generated
    // entries.
    _sample->generateCatalogue(70);
    const QVariantMap page = Fixture::run(Api::getLibrary(64, {{u"orderby"_s, u"date"_s}}, 2));
    const QList<LibraryEntry> entries = LibraryEntry::listOf(page.value(u"posts"_s).toList());
    // The code below takes the first and the last poster, which must not be done on an empty list.
    QVERIFY(!entries.isEmpty());
    QStringList posters;
    for (const LibraryEntry &entry : entries)
        posters.append(entry.thumbnailUrl);
    const QString folder = _f->site.origin().toString() + u"/t/p/w342/"_s;
    // The ending tells generated posters, which are .jpg, from those of the fixed entries, which
    // are .png, so this also shows that the page holds generated entries only.
    QVERIFY(std::all_of(posters.cbegin(), posters.cend(), [&folder](const QString &url) {
        return url.startsWith(folder) && url.endsWith(u"-poster.jpg"_s);
    }));

    QByteArray first;
    QByteArray again;
    QByteArray other;
    // The last poster is fetched twice and the first one once. Comparing the raw bytes, not just
    // the size, shows that a picture is repeatable and belongs to its entry.
    QCOMPARE(fetchPicture(posters.constLast(), &first).size(), QSize(342, 513));
    QCOMPARE(fetchPicture(posters.constLast(), &again).size(), QSize(342, 513));
    QCOMPARE(fetchPicture(posters.constFirst(), &other).size(), QSize(342, 513));
    QCOMPARE(again, first);
    QVERIFY(other != first);

    // The posters were collected in the order of the entries, so the last entry belongs to the
    // last poster.
    const int generatedId = entries.constLast().id;
    const QVariantMap detail = Fixture::run(Api::getLibraryEntryDetail(generatedId)).value(u"entry"_s).toMap();
    QCOMPARE(detail.value(u"thumbnail_url"_s).toString(), posters.constLast());
    const QString backdrop = detail.value(u"media"_s)
                                 .toMap()
                                 .value(u"backdrops"_s)
                                 .toList()
                                 .value(0)
                                 .toMap()
                                 .value(u"tmdb_file_path"_s)
                                 .toString();
    // The file path begins with its own slash, so the width folder is written without one at the
    // end.
    QCOMPARE(fetchPicture(_f->site.origin().toString() + u"/t/p/w780"_s + backdrop).size(), QSize(780, 438));

    // The first page opens with a fixed entry, which keeps its own .png poster even after the
    // catalogue has been generated.
    const QVariantMap fixed = Fixture::run(Api::getLibrary(64, {{u"orderby"_s, u"date"_s}}, 1));
    QCOMPARE(LibraryEntry::listOf(fixed.value(u"posts"_s).toList()).value(0).thumbnailUrl,
             folder + u"colmena-poster.png"_s);
}

REELMONDE_GUILESS_TEST_CASE(TestCatalogueSampleSite)
#include "test_catalogue_sample_site.moc"
