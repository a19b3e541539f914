#include "api/api_client.h"
#include "api/community/community_api_fixture.h"
#include "api/listas_api.h"
#include "api/reelmonde_content_api.h"
#include "core/json_writer.h"
#include "doubles/sample_site.h"
#include "doubles/sample_site_catalogue.h"
#include "model/conversation.h"
#include "model/entry_watch.h"
#include "model/library_entry.h"
#include "model/library_review_group.h"
#include "model/lists_load_result.h"
#include "model/playback_progress.h"
#include "model/private_message.h"
#include "model/toggle_result.h"

#include <QJsonDocument>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

using Fixture = CommunityApiFixture;
using Api = ReelmondeContentApi;

// A sample member rates an entry, puts it in a list, logs a watch, reviews it and writes to another
// member; each change is read back through the client and seen in the double's state.
class TestCatalogueSampleSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

private:
    void signInAs(const QString &username);
    static const UserList *listNamed(const ListsLoadResult &result, const QString &key);

    std::unique_ptr<Fixture> _f;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<SampleSiteCatalogue> _catalogue;
};

void TestCatalogueSampleSite::init()
{
    _f = std::make_unique<Fixture>();
    _sample = std::make_unique<SampleSite>();
    _catalogue = std::make_unique<SampleSiteCatalogue>(*_sample);
    _sample->install(_f->site);
    _catalogue->install(_f->site);
    signInAs(u"cinefilo"_s);
}

void TestCatalogueSampleSite::cleanup()
{
    _f.reset();
    _catalogue.reset();
    _sample.reset();
}

void TestCatalogueSampleSite::signInAs(const QString &username)
{
    const OrderedJsonObject body {{u"login"_s, username}, {u"password"_s, SampleSite::samplePassword.toString()}};
    const ApiResponse response = Fixture::run(ApiClient::send(
        {.method = "POST", .path = u"/auth/login"_s, .body = body.toJson(), .tokenPolicy = TokenPolicy::None}));
    QCOMPARE(response.statusCode, 200);
    _f->signIn(QJsonDocument::fromJson(response.body).object().value(u"token").toString());
}

const UserList *TestCatalogueSampleSite::listNamed(const ListsLoadResult &result, const QString &key)
{
    const auto found = std::find_if(result.lists.cbegin(), result.lists.cend(),
                                    [&key](const UserList &list) { return list.listKey == key; });
    return found == result.lists.cend() ? nullptr : &*found;
}

void TestCatalogueSampleSite::ratingIsStoredAndRemoved()
{
    const QVariantMap rated = Fixture::run(Api::postLibraryEntryRating(101, 8.5));
    QCOMPARE(rated.value(u"success"_s), QVariant(true));
    QCOMPARE(rated.value(u"rating"_s), QVariant(8.5));
    QCOMPARE(_catalogue->ratings.value({1, 101}), 8.5);

    // The rating shows on the member's own review.
    Fixture::run(Api::postLibraryReview(101, u"Still haunting."_s, u"critique"_s, u"en"_s));
    const QVariantMap page = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    const auto mine = page.value(u"my_groups"_s).toList().value(0).value<LibraryReviewGroup>();
    QCOMPARE(mine.entries.value(0).rating, std::optional<double>(8.5));

    QCOMPARE(Fixture::run(Api::deleteLibraryEntryRating(101)).value(u"deleted"_s), QVariant(true));
    QVERIFY(!_catalogue->ratings.contains({1, 101}));
    QCOMPARE(Fixture::run(Api::deleteLibraryEntryRating(101)).value(u"deleted"_s), QVariant(false));
}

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
    QCOMPARE(Fixture::run(Api::postLibraryEntryRating(entryId, rating)).value(u"success"_s), QVariant(false));
    QVERIFY(_catalogue->ratings.isEmpty());
}

void TestCatalogueSampleSite::listToggleAddsAndRemoves()
{
    const ToggleResult added = Fixture::run(ListasApi::toggleEntry(103, u"watchlist"_s));
    QVERIFY(added.ok);
    QVERIFY(added.added);

    const ListsLoadResult withEntry = Fixture::run(ListasApi::getLists(103));
    const UserList *watchlist = listNamed(withEntry, u"watchlist"_s);
    QVERIFY(watchlist);
    QCOMPARE(watchlist->containsEntry, std::optional<bool>(true));
    QCOMPARE(watchlist->entryCount, 1);
    QCOMPARE(listNamed(withEntry, u"likes"_s)->containsEntry, std::optional<bool>(false));

    const ToggleResult removed = Fixture::run(ListasApi::toggleEntry(103, u"watchlist"_s));
    QVERIFY(removed.ok);
    QVERIFY(!removed.added);
    QCOMPARE(listNamed(Fixture::run(ListasApi::getLists(103)), u"watchlist"_s)->entryCount, 0);

    // A new list is toggled by its key like the system ones; an unknown key is refused.
    const int listId = Fixture::run(ListasApi::createList(u"Nouvelle vague"_s, u"Godard y compañía"_s, true));
    QVERIFY(listId > 0);
    const auto created = std::find_if(_catalogue->lists.cbegin(), _catalogue->lists.cend(),
                                      [listId](const auto &list) { return list.id == listId; });
    QVERIFY(created != _catalogue->lists.cend());
    QVERIFY(Fixture::run(ListasApi::toggleEntry(102, created->key)).added);
    QCOMPARE(listNamed(Fixture::run(ListasApi::getLists(102)), created->key)->containsEntry, std::optional<bool>(true));
    QVERIFY(!Fixture::run(ListasApi::toggleEntry(102, u"no/such"_s)).ok);
}

void TestCatalogueSampleSite::watchIsLoggedAndDeleted()
{
    const QVariantMap dated = Fixture::run(ListasApi::addEntryWatch(104, QDate(2026, 2, 14)));
    QCOMPARE(dated.value(u"success"_s), QVariant(true));
    const QVariantMap undated = Fixture::run(ListasApi::addEntryWatch(104, std::nullopt));
    QCOMPARE(undated.value(u"success"_s), QVariant(true));
    QCOMPARE(_catalogue->watches.size(), 2);
    QCOMPARE(_catalogue->watches.at(0).watchedAt, u"2026-02-14"_s);

    const QList<EntryWatch> logged = Fixture::run(ListasApi::getEntryWatches(104));
    QCOMPARE(logged.size(), 2);
    // Newest first: the undated watch, then the dated one.
    QCOMPARE(logged.at(0).id, undated.value(u"id"_s).toInt());
    QVERIFY(!logged.at(0).watchedAt.isValid());
    QCOMPARE(logged.at(1).watchedAt.date(), QDate(2026, 2, 14));

    QVERIFY(Fixture::run(ListasApi::deleteEntryWatch(dated.value(u"id"_s).toInt())));
    QCOMPARE(Fixture::run(ListasApi::getEntryWatches(104)).size(), 1);
    // Another member cannot delete this member's watch.
    signInAs(u"kinofan"_s);
    QVERIFY(!Fixture::run(ListasApi::deleteEntryWatch(undated.value(u"id"_s).toInt())));
    QCOMPARE(_catalogue->watches.size(), 1);
}

void TestCatalogueSampleSite::reviewJoinsMyGroupsBesideOthers()
{
    const QVariantMap before = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    QVERIFY(before.value(u"my_groups"_s).toList().isEmpty());
    const QVariantList groups = before.value(u"groups"_s).toList();
    QCOMPARE(groups.size(), 1);
    const auto other = groups.at(0).value<LibraryReviewGroup>();
    QCOMPARE(other.user.name, u"Movie Goer"_s);
    QCOMPARE(other.entries.size(), 1);
    QCOMPARE(other.entries.at(0).replies.size(), 1);
    QCOMPARE(other.entries.at(0).replies.at(0).contentRaw, u"Agreed, the light is unforgettable."_s);

    const QVariantMap posted
        = Fixture::run(Api::postLibraryReview(101, u"Ana Torrent's eyes."_s, u"critique"_s, u"ES"_s));
    QCOMPARE(posted.value(u"success"_s), QVariant(true));
    const QVariantMap comment = posted.value(u"data"_s).toMap().value(u"comment"_s).toMap();
    QCOMPARE(comment.value(u"content_raw"_s), QVariant(u"Ana Torrent's eyes."_s));
    QCOMPARE(_catalogue->reviews.constLast().lang, u"es"_s);
    QCOMPARE(_catalogue->reviews.constLast().userId, 1);

    const QVariantMap after = Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s));
    const auto mine = after.value(u"my_groups"_s).toList().value(0).value<LibraryReviewGroup>();
    QCOMPARE(mine.entries.size(), 1);
    QVERIFY(mine.entries.at(0).isMine);
    QCOMPARE(mine.entries.at(0).contentRaw, u"Ana Torrent's eyes."_s);
    QCOMPARE(after.value(u"total_root"_s), QVariant(2));
    QCOMPARE(after.value(u"total_root_others"_s), QVariant(1));

    QCOMPARE(Fixture::run(Api::postLibraryReview(101, u"   "_s, u"critique"_s, u"es"_s)).value(u"success"_s),
             QVariant(false));
    QCOMPARE(_catalogue->reviews.size(), 3);
}

void TestCatalogueSampleSite::messageReachesTheRecipient()
{
    // The sample inbox holds one unread message from moviegoer; reading the thread reads it.
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 1);
    QCOMPARE(Fixture::run(Api::getMessages(2, std::nullopt, std::nullopt)).size(), 1);
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 0);

    const std::optional<PrivateMessage> sent = Fixture::run(Api::sendMessage(2, u"Sí, anoche. ¡Qué belleza!"_s));
    QVERIFY(sent);
    QCOMPARE(sent->recipientId, 2);
    QCOMPARE(sent->message, std::optional<QString>(u"Sí, anoche. ¡Qué belleza!"_s));
    QCOMPARE(_catalogue->messages.size(), 2);
    QVERIFY(!Fixture::run(Api::sendMessage(1, u"to myself"_s)));
    QVERIFY(!Fixture::run(Api::sendMessage(2, u"  "_s)));

    signInAs(u"moviegoer"_s);
    QCOMPARE(Fixture::run(Api::getUnreadMessagesCount()), 1);
    const QList<Conversation> conversations = Fixture::run(Api::getConversations(0));
    QCOMPARE(conversations.size(), 1);
    QCOMPARE(conversations.at(0).otherUser.username, u"cinefilo"_s);
    QVERIFY(conversations.at(0).hasUnread);
    const QList<PrivateMessage> thread = Fixture::run(Api::getMessages(1, std::nullopt, std::nullopt));
    QCOMPARE(thread.size(), 2);
    QCOMPARE(thread.at(1).id, sent->id);
    // The poll after the first message's time brings only the reply.
    const QString cursor = thread.at(0).createdAt.toUTC().toString(Qt::ISODateWithMs);
    const QList<PrivateMessage> newer = Fixture::run(Api::getMessages(1, std::nullopt, cursor));
    QCOMPARE(newer.size(), 1);
    QCOMPARE(newer.at(0).id, sent->id);
    QVERIFY(!Fixture::run(Api::getConversations(0)).at(0).hasUnread);
}

void TestCatalogueSampleSite::progressSaveReplacesTheResumePoint()
{
    Fixture::run(Api::saveMediaplayerProgress(103, 60'000, 3'000'000, u"file:///media/tp.mkv"_s, u"s01e01"_s));
    Fixture::run(Api::saveMediaplayerProgress(103, 90'000, 3'000'000, u"file:///media/tp.mkv"_s, u"s01e01"_s));
    Fixture::run(Api::saveMediaplayerProgress(101, 5'000, 5'880'000, u"file:///media/colmena.mkv"_s, std::nullopt));
    QCOMPARE(_catalogue->progress.size(), 2);

    const QVariantMap bundle = Fixture::run(Api::getMediaplayerProgressBundle());
    const QVariantList points = bundle.value(u"progress"_s).toList();
    QCOMPARE(points.size(), 2);
    const auto episode = points.at(0).value<PlaybackProgress>();
    QCOMPARE(episode.entryId, 103);
    QCOMPARE(episode.posMs, 90'000);
    QCOMPARE(episode.localUrl, u"file:///media/tp.mkv"_s);
    const auto card = bundle.value(u"entries"_s).toMap().value(u"101"_s).value<LibraryEntry>();
    QCOMPARE(card.title, u"El espíritu de la colmena"_s);
    QCOMPARE(card.year, u"1973"_s);
}

void TestCatalogueSampleSite::signedOutRequestsAreRefused()
{
    // A token the site does not know: the client sends it, the site refuses.
    _f->signIn(u"sample-token-unknown"_s);
    QCOMPARE(Fixture::run(Api::postLibraryEntryRating(101, 6.0)).value(u"success"_s), QVariant(false));
    QVERIFY(!Fixture::run(ListasApi::toggleEntry(101, u"likes"_s)).ok);
    QCOMPARE(Fixture::run(ListasApi::addEntryWatch(101, std::nullopt)).value(u"success"_s), QVariant(false));
    QVERIFY(!Fixture::run(Api::sendMessage(2, u"hola"_s)));
    QVERIFY(_catalogue->ratings.isEmpty() && _catalogue->watches.isEmpty() && _catalogue->lists.isEmpty());
    QCOMPARE(_catalogue->messages.size(), 1);
    // Reading reviews needs no sign-in.
    QCOMPARE(Fixture::run(Api::getLibraryReviews(101, 1, u"recent"_s, std::nullopt, u"es"_s)).value(u"success"_s),
             QVariant(true));
}

QTEST_GUILESS_MAIN(TestCatalogueSampleSite)
#include "test_catalogue_sample_site.moc"
