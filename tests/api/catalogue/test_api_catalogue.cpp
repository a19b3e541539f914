/*
 * Checks the content and list API clients against a scripted HTTP double, in both directions: the
 * exact request an operation sends, and the value it makes of a given reply. A shared table drives
 * the request checks, and separate tests cover signed-out calls, argument guards, odd bodies,
 * refusals, timeouts and lost connections. The operations are called without an object or a state
 * argument, so a test changes the session or the site origin through _state before it calls them.
 * Replies have to be scripted on _site before the call that consumes them, and await() blocks
 * until the result is there, which keeps each test a straight sequence.
 */
#include "api/listas_api.h"
#include "api/reelmonde_content_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "doubles/site_double.h"
#include "model/library/library_entry.h"
#include "model/review/library_review_group.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Api = ReelmondeContentApi;
using Query = QList<std::pair<QString, QString>>;

namespace {

// Blocks until the coroutine ends and returns its result, so a call and its check fit in one
// expression. The task is moved on because a QCoro task cannot be copied.
template<typename T> T await(QCoro::Task<T> task)
{
    return awaitTask(std::move(task));
}

// init() signs every test in with this token, and requests() expects it back in the Authorization
// header. Tests of a visitor clear it first.
const QString token = u"tok-3f9c"_s;
// Compared literally: the text the clients return when they refuse an id below 1 without asking
// the site.
const QString invalidId = u"ID no válido"_s;

// Gives an origin where a connection attempt is refused. The system picks a free port for a
// short-lived server, and closing that server leaves the port with no listener.
QUrl refusingOrigin()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    // Read before close(), since a server that is not listening reports port 0.
    const quint16 port = closed.serverPort();
    closed.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

// The tests write paths relative to the API root. Expanding them through the double's own helper
// keeps scripted routes and expected paths in step.
QString path(QStringView rest)
{
    return SiteDouble::apiPath(rest);
}

// A reply with status 200 and the given text as its JSON body. The text is not checked here, so a
// test can also pass valid JSON that is not an object, such as null.
ScriptedResponse ok(const char *json)
{
    return ScriptedResponse::json(200, QByteArray(json));
}

// One operation and the request it must send.
struct RequestCase
{
    // Becomes the data row's name in the test output, so it should be distinct within the table.
    const char *name;
    // Deferred as a function because the table is built once, while the call has to run inside a
    // test, after init() has set up the session and the double.
    std::function<void()> run;
    QByteArray method;
    // Relative to the API root; requests() expands it with path().
    QString path;
    // Written unescaped and in sending order. QList equality depends on order, so a swapped pair
    // fails the case.
    Query query;
    // Exact body bytes; null when the request has none.
    QByteArray body;
};

// The table is built on the first call and kept for the whole run. Both requests_data() and
// requests() read it, so an index names the same case in both. To cover another operation, add a
// row; no other code has to change.
const QList<RequestCase> &requestCases()
{
    static const QList<RequestCase> cases {
        {"library filters after paging, per_page replaced",
         [] {
             // The page size argument 64 gives way to the filter's per_page of 8, which takes the
             // same place in the query. The remaining filters follow in the order given. The plus
             // signs and the ampersand check that a value survives escaping.
             await(Api::getLibrary(
                 64, {{u"orderby"_s, u"date"_s}, {u"per_page"_s, u"8"_s}, {u"texto_busqueda"_s, u"C++ & co"_s}}, 2));
         },
         "GET",
         u"/library"_s,
         {{u"page"_s, u"2"_s},
          {u"per_page"_s, u"8"_s},
          {u"orderby"_s, u"date"_s},
          {u"texto_busqueda"_s, u"C++ & co"_s}},
         {}},
        {"people search trimmed",
         [] { await(Api::searchPeople(u"  Kurosawa "_s)); },
         "GET",
         u"/people/search"_s,
         {{u"q"_s, u"Kurosawa"_s}},
         {}},
        {"entry detail", [] { await(Api::getLibraryEntryDetail(42)); }, "GET", u"/library/42"_s, {}, {}},
        {"relations", [] { await(Api::getLibraryEntryRelations(42)); }, "GET", u"/library/42/relations"_s, {}, {}},
        {"episodes signed in", [] { await(Api::getLibraryEntryEpisodes(7)); }, "GET", u"/library/7/episodes"_s, {}, {}},
        {"set episode watched",
         [] { await(Api::setLibraryEntryEpisodeWatched(7, 2, 10)); },
         "POST",
         u"/library/7/episodes/watch"_s,
         {},
         R"({"season_number":2,"episode_number":10})"},
        {"clear episode watched",
         [] { await(Api::clearLibraryEntryEpisodeWatched(7, 2, 10)); },
         "DELETE",
         u"/library/7/episodes/watch"_s,
         {{u"season_number"_s, u"2"_s}, {u"episode_number"_s, u"10"_s}},
         {}},
        {"whole rating keeps its decimal",
         [] { await(Api::postLibraryEntryRating(42, 8)); },
         "POST",
         u"/library/42/rating"_s,
         {},
         R"({"rating":8.0})"},
        {"half rating",
         [] { await(Api::postLibraryEntryRating(42, 7.5)); },
         "POST",
         u"/library/42/rating"_s,
         {},
         R"({"rating":7.5})"},
        {"delete rating", [] { await(Api::deleteLibraryEntryRating(42)); }, "DELETE", u"/library/42/rating"_s, {}, {}},
        {"voters negative offset, scope all",
         [] { await(Api::getLibraryEntryRatingVoters(42, -5, u"all"_s)); },
         "GET",
         u"/library/42/rating/voters"_s,
         {{u"limit"_s, u"100"_s}, {u"offset"_s, u"0"_s}},
         {}},
        {"voters following",
         [] { await(Api::getLibraryEntryRatingVoters(42, 100, u"following"_s)); },
         "GET",
         u"/library/42/rating/voters"_s,
         {{u"limit"_s, u"100"_s}, {u"offset"_s, u"100"_s}, {u"user_scope"_s, u"following"_s}},
         {}},
        {"aporte", [] { await(Api::getLibraryEntryAporte(42)); }, "GET", u"/library/42/aporte"_s, {}, {}},
        {"redeem trims and leaves blanks out",
         [] {
             // Mode " on " is sent as "ON" and the file name loses its blanks. The third argument
             // is blank and the fourth is unset, and both leave their key out of the body instead
             // of sending an empty text or null.
             await(Api::postLibraryEntryAporteRedeem(42, u" on "_s, u" f.mkv "_s, u"   "_s, std::nullopt, u"1x03"_s,
                                                     u"aporte_vintorium"_s));
         },
         "POST",
         u"/library/42/aporte/redeem"_s,
         {},
         R"({"mode":"ON","file_name":"f.mkv","episode_ref":"1x03","source":"aporte_vintorium"})"},
        {"media metadata",
         [] { await(Api::getLibraryEntryAporteMediaMetadata(u" a b.mkv "_s, 42)); },
         "GET",
         u"/library/42/aporte/media-metadata"_s,
         {{u"file_name"_s, u"a b.mkv"_s}},
         {}},
        {"redeemers mode lower-cased",
         [] { await(Api::getLibraryEntryContentRedeemers(42, u"Online"_s, -1)); },
         "GET",
         u"/library/42/content-redeemers"_s,
         {{u"mode"_s, u"online"_s}, {u"limit"_s, u"100"_s}, {u"offset"_s, u"0"_s}},
         {}},
        {"lists without entry", [] { await(ListasApi::getLists()); }, "GET", u"/lists"_s, {}, {}},
        {"lists of an entry",
         [] { await(ListasApi::getLists(42)); },
         "GET",
         u"/lists"_s,
         {{u"entry_id"_s, u"42"_s}},
         {}},
        {"profile lists", [] { await(ListasApi::getListsForProfile(7)); }, "GET", u"/user/7/lists"_s, {}, {}},
        {"toggle key stays one segment",
         [] { await(ListasApi::toggleEntry(42, u"a/b?c#d"_s)); },
         "POST",
         u"/lists/a/b?c#d/toggle"_s,
         {},
         R"({"entry_id":42})"},
        {"create list without blank description",
         [] { await(ListasApi::createList(u"Noir"_s, u"  "_s, true)); },
         "POST",
         u"/lists"_s,
         {},
         R"({"name":"Noir","is_public":true})"},
        {"create list with description",
         [] { await(ListasApi::createList(u"Noir"_s, u" dark "_s, false)); },
         "POST",
         u"/lists"_s,
         {},
         R"({"name":"Noir","description":"dark","is_public":false})"},
        {"update list clearing description",
         [] { await(ListasApi::updateList(9, u"Noir"_s, u"old"_s, true, true)); },
         "PATCH",
         u"/lists/9"_s,
         {},
         R"({"name":"Noir","description":"","is_public":true})"},
        {"delete list", [] { await(ListasApi::deleteList(9)); }, "DELETE", u"/lists/9"_s, {}, {}},
        {"list members normalised key",
         [] { await(ListasApi::getEntryListMembers(42, u" Likes "_s, -1)); },
         "GET",
         u"/library/42/list-members"_s,
         {{u"list_key"_s, u"likes"_s}, {u"limit"_s, u"100"_s}, {u"offset"_s, u"0"_s}},
         {}},
        {"watches page",
         [] { await(ListasApi::getEntryWatchesPage(5, 2, 20)); },
         "GET",
         u"/library/5/watches"_s,
         {{u"page"_s, u"2"_s}, {u"per_page"_s, u"20"_s}},
         {}},
        {"watches of the entry page",
         [] { await(ListasApi::getEntryWatches(5)); },
         "GET",
         u"/library/5/watches"_s,
         {{u"page"_s, u"1"_s}, {u"per_page"_s, u"50"_s}},
         {}},
        {"add watch with an old year",
         [] { await(ListasApi::addEntryWatch(5, QDate(987, 1, 9))); },
         "POST",
         u"/library/5/watches"_s,
         {},
         R"({"watched_at":"987-01-09"})"},
        {"add watch without date",
         [] { await(ListasApi::addEntryWatch(5, std::nullopt)); },
         "POST",
         u"/library/5/watches"_s,
         {},
         R"({"watched_at":null})"},
        {"delete watch", [] { await(ListasApi::deleteEntryWatch(3)); }, "DELETE", u"/watches/3"_s, {}, {}},
        {"reviews with filter language",
         [] { await(Api::getLibraryReviews(42, 2, u"popular"_s, u" PT "_s, u""_s)); },
         "GET",
         u"/library/42/reviews"_s,
         {{u"sort"_s, u"popular"_s},
          {u"page"_s, u"2"_s},
          {u"per_page"_s, u"10"_s},
          {u"replies_per_page"_s, u"5"_s},
          {u"lang"_s, u"pt"_s}},
         {}},
        {"reviews with interface language",
         [] { await(Api::getLibraryReviews(42, 1, u"recent"_s, std::nullopt, u"ES"_s)); },
         "GET",
         u"/library/42/reviews"_s,
         {{u"sort"_s, u"recent"_s},
          {u"page"_s, u"1"_s},
          {u"per_page"_s, u"10"_s},
          {u"replies_per_page"_s, u"5"_s},
          {u"ui_lang"_s, u"es"_s}},
         {}},
        {"reviews me", [] { await(Api::getLibraryReviewsMe(42)); }, "GET", u"/library/42/reviews/me"_s, {}, {}},
        {"replies",
         [] { await(Api::getLibraryReviewReplies(42, 5, 3)); },
         "GET",
         u"/library/42/reviews/5/replies"_s,
         {{u"page"_s, u"3"_s}, {u"per_page"_s, u"10"_s}},
         {}},
        {"likes",
         [] { await(Api::getLibraryReviewLikesUsers(42, 5, -5)); },
         "GET",
         u"/library/42/reviews/5/likes"_s,
         {{u"limit"_s, u"100"_s}, {u"offset"_s, u"0"_s}},
         {}},
        {"publish without kind",
         [] { await(Api::postLibraryReview(42, u"Hola "_s, u""_s, u" EN "_s)); },
         "POST",
         u"/library/42/reviews"_s,
         {},
         R"({"content":"Hola ","lang":"en"})"},
        {"publish with a blank kind",
         [] { await(Api::postLibraryReview(42, u"x"_s, u" "_s, u""_s)); },
         "POST",
         u"/library/42/reviews"_s,
         {},
         R"({"content":"x","kind":" "})"},
        {"reply",
         [] { await(Api::postLibraryReviewReply(42, 5, u"sí"_s, u"es"_s)); },
         "POST",
         u"/library/42/reviews/5/reply"_s,
         {},
         R"({"content":"sí","lang":"es"})"},
        {"vote",
         [] { await(Api::postLibraryReviewVote(42, 5, -1)); },
         "POST",
         u"/library/42/reviews/5/vote"_s,
         {},
         R"({"vote":-1})"},
        {"edit",
         [] { await(Api::postLibraryReviewEdit(42, 5, u"y"_s, u""_s)); },
         "POST",
         u"/library/42/reviews/5/edit"_s,
         {},
         R"({"content":"y"})"},
        {"delete review",
         [] { await(Api::postLibraryReviewDelete(42, 5)); },
         "POST",
         u"/library/42/reviews/5/delete"_s,
         {},
         {}},
        {"save progress without blank episode",
         [] {
             // An episode reference of two blanks counts as none, so the body has no episode_ref
             // key. The next row uses the positional overload, where " 2x05 " is trimmed and sent.
             await(Api::saveMediaplayerProgress({.entryId = 812,
                                                 .positionMs = 61000,
                                                 .durationMs = 90000,
                                                 .mediaUrl = u"smb:nas/a.mkv"_s,
                                                 .episodeRef = u"  "_s}));
         },
         "POST",
         u"/mediaplayer/progress"_s,
         {},
         R"({"post_id":812,"pos_ms":61000,"dur_ms":90000,"media_url":"smb:nas/a.mkv"})"},
        {"save episode progress",
         [] { await(Api::saveMediaplayerProgress(812, 1, 2, u""_s, u" 2x05 "_s)); },
         "POST",
         u"/mediaplayer/progress"_s,
         {},
         R"({"post_id":812,"pos_ms":1,"dur_ms":2,"media_url":"","episode_ref":"2x05"})"},
        {"delete episode progress in the query",
         [] { await(Api::deleteMediaplayerProgress(812, u"2x05"_s)); },
         "DELETE",
         u"/mediaplayer/progress/812"_s,
         {{u"episode_ref"_s, u"2x05"_s}},
         {}},
        {"progress bundle",
         [] { await(Api::getMediaplayerProgressBundle()); },
         "GET",
         u"/mediaplayer/progress"_s,
         {},
         {}},
        {"recent plays, scope is exact",
         [] { await(Api::getMediaplayerRecentBundle(u"Following"_s)); },
         "GET",
         u"/mediaplayer/recent"_s,
         {{u"hours"_s, u"3"_s}, {u"limit"_s, u"24"_s}},
         {}},
        {"recent watches of followed",
         [] { await(Api::getCommunityRecentWatchesBundle(u"following"_s)); },
         "GET",
         u"/community/recent-watches"_s,
         {{u"limit"_s, u"24"_s}, {u"user_scope"_s, u"following"_s}},
         {}},
        {"media servers", [] { await(Api::getMediaServersMine()); }, "GET", u"/media-servers/mine"_s, {}, {}},
        {"nas token",
         [] { await(Api::issueNasAccessToken(u" srv-1 "_s)); },
         "POST",
         u"/media-servers/nas-token"_s,
         {},
         R"({"server_id":"srv-1"})"},
        {"messages poll",
         [] { await(Api::getMessages(8, 120, u"2024-05-01T12:34:56.000Z"_s)); },
         "GET",
         u"/messages"_s,
         {{u"other_user_id"_s, u"8"_s},
          {u"before_id"_s, u"120"_s},
          {u"after_created"_s, u"2024-05-01T12:34:56.000Z"_s}},
         {}},
        {"conversations",
         [] { await(Api::getConversations(40)); },
         "GET",
         u"/messages/conversations"_s,
         {{u"limit"_s, u"20"_s}, {u"offset"_s, u"40"_s}},
         {}},
        {"send",
         [] { await(Api::sendMessage(8, u"hola tú & co"_s)); },
         "POST",
         u"/messages/send"_s,
         {},
         R"({"recipient_id":8,"message":"hola tú & co"})"},
        {"edit message",
         [] { await(Api::editMessage(3, u"x"_s)); },
         "POST",
         u"/messages/edit"_s,
         {},
         R"({"id":3,"message":"x"})"},
        {"delete message", [] { await(Api::deleteMessage(3)); }, "POST", u"/messages/delete"_s, {}, R"({"id":3})"},
        {"read status",
         [] { await(Api::getMessageReadStatus(8)); },
         "GET",
         u"/messages/read-status"_s,
         {{u"other_user_id"_s, u"8"_s}},
         {}},
        {"unread count", [] { await(Api::getUnreadMessagesCount()); }, "GET", u"/messages/unread-count"_s, {}, {}},
    };
    return cases;
}

} // namespace

// QTest runs init() before and cleanup() after each test function, and for each row of a
// data-driven one. Routes, recorded requests and session changes therefore do not leak from one
// row to the next, and request counts start at zero.
class TestApiCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _site = std::make_unique<SiteDouble>();
        // On failure QVERIFY returns from init() at once, leaving _network and _state empty. That
        // is why cleanup() just resets pointers and does not use the objects.
        QVERIFY(_site->listen());
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site->origin();
        _network = std::make_unique<QNetworkAccessManager>();
        // The state receives a plain pointer to the manager, so the manager has to outlive it.
        _state = std::make_unique<AppState>(config, _network.get());
        _state->setAppVersion(u"2.3.4"_s);
        _state->setAuthToken(token);
        // Cuts the waits short so that the replies that hang in episodeTimeouts() end quickly. A
        // test that adds a slow reply has to stay within these limits.
        Api::timeouts = {200ms, 200ms};
    }

    void cleanup()
    {
        // The timeouts are static and would outlast this test object, so the default values are
        // put back by hand.
        Api::timeouts = {};
        // The state goes before the network manager it points to.
        _state.reset();
        _site.reset();
        _network.reset();
    }

    void requests_data()
    {
        QTest::addColumn<int>("index");
        // A row carries just the index, and requests() looks the case up again in the same table.
        for (int i = 0; i < requestCases().size(); ++i)
            QTest::newRow(requestCases()[i].name) << i;
    }
    void requests()
    {
        QFETCH(int, index);
        const RequestCase &expected = requestCases()[index];
        // The same minimal reply serves every case, because the results are thrown away and only
        // the outgoing request is examined. Some clients may treat this body as unreadable, which
        // does not matter here.
        _site->route(expected.method, path(expected.path), ok(R"({"success":true})"));
        expected.run();
        // Exactly one: zero would mean that a guard stopped the call, and two would mean a
        // repeated or additional request.
        QCOMPARE(_site->requests().size(), 1);
        const RecordedRequest &sent = _site->requests().first();
        QCOMPARE(sent.method, expected.method);
        QCOMPARE(sent.path, path(expected.path));
        QCOMPARE(sent.query, expected.query);
        // Compared byte by byte, so key order and number format count: a rating of 8 has to be
        // sent as 8.0. An empty QByteArray equals a null one, so cases without a body pass however
        // the double records it.
        QCOMPARE(sent.body, expected.body);
        // The whole table runs signed in. Calls without a token are checked in listHeaders(),
        // signedOutSendsNothing(), episodesOfAVisitor() and reviewsThread().
        QCOMPARE(sent.header("Authorization"), "Bearer " + token.toUtf8());
    }

    // The list client has its own header set: Authorization first, always, and no user agent.
    void listHeaders()
    {
        _site->route("GET", path(u"/user/7/lists"), ok(R"({"success":true,"lists":[]})"));
        // Unlike the operations in signedOutSendsNothing(), this one still goes out without a
        // token.
        _state->setAuthToken({});
        const ListsLoadResult result = await(ListasApi::getListsForProfile(7));
        QVERIFY(result.ok());
        const RecordedRequest &sent = _site->requests().first();
        QList<std::pair<QByteArray, QByteArray>> own;
        for (const auto &header : sent.headers) {
            // Leaves out the headers that Qt's network layer adds by itself, keeping the others in
            // order. The hyphen in "Accept-" matters: it drops Accept-Encoding and Accept-Language
            // but keeps the client's own Accept.
            if (header.first != "Host" && header.first != "Content-Length" && header.first != "Connection"
                && !header.first.startsWith("Accept-"))
                own.append(header);
        }
        // The double trims header values, as HTTP allows, so the bare "Bearer " arrives as "Bearer".
        QCOMPARE(own.first(), (std::pair<QByteArray, QByteArray>("Authorization", "Bearer")));
        // Qt's network layer adds a default user agent of its own; the client's is never set here.
        QVERIFY(!sent.header("User-Agent").startsWith("Reelmonde/"));
        QCOMPARE(sent.header("Accept"), "application/json");
    }

    void signedOutSendsNothing_data()
    {
        QTest::addColumn<int>("index");
        // Either the exact map the call returns, or true for the rows whose result is not a map.
        // For those, signedOutSendsNothing() reduces the check to a bool.
        QTest::addColumn<QVariant>("expected");
        // The plain signed-out shape. Rating and vote return exactly this map, while the library,
        // people and progress rows add keys of their own.
        const QVariantMap session {{u"success"_s, false}, {u"errorMessage"_s, getAuthErrorMessage(u"missing_token"_s)}};
        QTest::newRow("library") << 0
                                 << QVariant(QVariantMap {{u"success"_s, false},
                                                          {u"errorMessage"_s, session[u"errorMessage"_s]},
                                                          {u"posts"_s, QVariantList()},
                                                          {u"pagination"_s, QVariantMap()}});
        // The session is checked before the query length: signed in, a three-letter query is an
        // empty success, as argumentGuards() shows, but here "ab" reports the missing session.
        QTest::newRow("short people query") << 1
                                            << QVariant(QVariantMap {{u"success"_s, false},
                                                                     {u"errorMessage"_s, session[u"errorMessage"_s]},
                                                                     {u"people"_s, QVariantList()}});
        QTest::newRow("rating") << 2 << QVariant(session);
        QTest::newRow("toggle") << 3 << QVariant(true);
        QTest::newRow("vote") << 4 << QVariant(session);
        // Saving progress also names the reason in a code, so a caller can tell a missing session
        // from the invalid_id of argumentGuards().
        QTest::newRow("save progress") << 5
                                       << QVariant(QVariantMap {{u"success"_s, false},
                                                                {u"code"_s, u"missing_token"_s},
                                                                {u"errorMessage"_s, session[u"errorMessage"_s]}});
        QTest::newRow("messages") << 6 << QVariant(true);
        QTest::newRow("media metadata") << 7 << QVariant(true);
    }
    void signedOutSendsNothing()
    {
        QFETCH(int, index);
        QFETCH(QVariant, expected);
        // Undoes the sign-in of init(), so each call below meets a missing token.
        _state->setAuthToken({});
        QVariant result;
        // The case numbers have to match the indices given in signedOutSendsNothing_data(). An
        // index without a case would leave the result invalid and fail the comparison.
        switch (index) {
        case 0:
            result = await(Api::getLibrary(64, {}));
            break;
        case 1:
            result = await(Api::searchPeople(u"ab"_s));
            break;
        case 2:
            result = await(Api::postLibraryEntryRating(1, 5));
            break;
        case 3: {
            const ToggleResult toggle = await(ListasApi::toggleEntry(1, u"likes"_s));
            // A ToggleResult is not a map, so both of its relevant fields are folded into one
            // bool. The message must be the same session text the map-based calls use.
            result = !toggle.ok && toggle.errorMessage == getAuthErrorMessage(u"missing_token"_s);
            break;
        }
        case 4:
            result = await(Api::postLibraryReviewVote(1, 2, 1));
            break;
        case 5:
            result = await(Api::saveMediaplayerProgress(1, 0, 0, {}));
            break;
        case 6:
            // Two calls share this row. Neither can report an error in its result, so a missing
            // session looks like an empty inbox: no messages and a count of 0.
            result = await(Api::getMessages(1)).isEmpty() && await(Api::getUnreadMessagesCount()) == 0;
            break;
        case 7:
            result = !await(Api::getLibraryEntryAporteMediaMetadata(u"f"_s, 1)).has_value();
            break;
        }
        QCOMPARE(result, expected);
        // No route was scripted for this test, and none is needed: the refusal has to be decided
        // before a request is made.
        QCOMPARE(_site->requests().size(), 0);
    }

    // Guards before the request: nothing reaches the site.
    void argumentGuards()
    {
        // Trimmed, the query has three letters. That is too short to send, yet it counts as a
        // success without people, not as an error.
        QCOMPARE(await(Api::searchPeople(u"  abc  "_s)),
                 (QVariantMap {{u"success"_s, true}, {u"people"_s, QVariantList()}}));
        QCOMPARE(await(Api::getLibraryEntryDetail(0)),
                 (QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, invalidId}}));
        // Both 0 and negative ids are refused with the same text, here for -1.
        QCOMPARE(await(Api::getLibraryEntryEpisodes(-1))[u"errorMessage"_s], QVariant(invalidId));
        // The id and the file name are usable, so the mode is what gets refused. The table shows
        // "on" accepted in lower case with blanks, hence the guard works on the normalised mode.
        QCOMPARE(await(Api::postLibraryEntryAporteRedeem(1, u"XX"_s, u"f"_s, {}, {}, {}))[u"errorMessage"_s],
                 QVariant(u"Modo no válido"_s));
        QCOMPARE(await(Api::getLibraryEntryContentRedeemers(1, u"stream"_s, 0))[u"errorMessage"_s],
                 QVariant(u"Modo no válido"_s));
        // A file name of blanks counts as missing, and the optional result stays empty without a
        // message.
        QVERIFY(!await(Api::getLibraryEntryAporteMediaMetadata(u"   "_s, 1)));
        // Compared with default-constructed results, so these two guards do not report the
        // invalid-id text that the map-based calls give.
        QCOMPARE(await(ListasApi::toggleEntry(0, u"likes"_s)), ToggleResult());
        QCOMPARE(await(ListasApi::getListsForProfile(0)), ListsLoadResult());
        // The key "noir" is refused, whereas " Likes " in the table is normalised and sent. The id
        // and the offset are valid here, which leaves the key as the reason.
        QCOMPARE(await(ListasApi::getEntryListMembers(1, u"noir"_s, 0))[u"errorMessage"_s],
                 QVariant(u"Lista no válida"_s));
        // A failed page keeps the page size asked for, 20, next to the message.
        QCOMPARE(await(ListasApi::getEntryWatchesPage(0, 1, 20)), EntryWatchPage::failed(20, invalidId));
        QCOMPARE(await(ListasApi::deleteEntryWatch(0)), false);
        // The id is trimmed before it is checked, so two blanks are as good as none.
        QCOMPARE(await(Api::issueNasAccessToken(u"  "_s)),
                 (QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, u"server_id required"_s}}));
        // An entry id below 1 is not an expired session.
        const QVariantMap badProgress = await(Api::saveMediaplayerProgress(0, 1, 2, {}));
        QCOMPARE(badProgress[u"code"_s], QVariant(u"invalid_id"_s));
        QCOMPARE(badProgress[u"errorMessage"_s], QVariant(invalidId));
        QCOMPARE(await(Api::deleteMediaplayerProgress(0))[u"code"_s], QVariant(u"invalid_id"_s));
        // Counts over every call above, since the requests recorded by the double start anew with
        // each test.
        QCOMPARE(_site->requests().size(), 0);
    }

    void libraryPage()
    {
        // The second post is the bare number 3, and the reply also has a viewer block besides
        // posts and pagination.
        _site->route(
            "GET", path(u"/library"),
            ok(R"({"success":true,"posts":[{"id":1,"title":"M","year":"1931","rating_average":8},3],"pagination":{"page":1,"total_pages":4,"total":250},"viewer":{"id":3}})"));
        const QVariantMap page = await(Api::getLibrary(64, {}));
        QCOMPARE(page[u"success"_s], QVariant(true));
        const QVariantList posts = page[u"posts"_s].toList();
        // An element that is not an object is skipped, so two elements give one entry. An object
        // with a field of the wrong type is treated differently: it fails the whole page, as
        // libraryFailures() shows.
        QCOMPARE(posts.size(), 1);
        // The posts come back as LibraryEntry values inside variants. The year is text, both in
        // the JSON and in the entry.
        QCOMPARE(posts[0].value<LibraryEntry>().year, u"1931"_s);
        // Pagination and viewer are handed through as maps, with numbers still numbers.
        QCOMPARE(page[u"pagination"_s].toMap()[u"total"_s], QVariant(250));
        QCOMPARE(page[u"viewer"_s].toMap()[u"id"_s], QVariant(3));
    }

    void libraryFailures()
    {
        // One numeric "year" makes the whole page unreadable.
        _site->routeOnce("GET", path(u"/library"),
                         ok(R"({"success":true,"posts":[{"id":1,"year":"1"},{"id":2,"year":1999}]})"));
        const QVariantMap unreadable = await(Api::getLibrary(64, {}));
        // A reply with status 200 that cannot be read is reported like a lost connection, with an
        // empty list so that callers can still iterate over posts.
        QCOMPARE(unreadable[u"code"_s], QVariant(u"network_error"_s));
        QCOMPARE(unreadable[u"errorMessage"_s], QVariant(userFacingNetworkError()));
        QCOMPARE(unreadable[u"posts"_s], QVariant(QVariantList()));

        _site->routeOnce(
            "GET", path(u"/library"),
            ScriptedResponse::json(403, QByteArray(R"({"code":"rest_forbidden","pagination":{"page":2}})")));
        const QVariantMap refused = await(Api::getLibrary(64, {}));
        // The whole map is compared, so a refusal must not carry a code key. The pagination of the
        // refused body survives, while the expected message is the one for status 403 with an
        // empty body.
        QCOMPARE(refused,
                 (QVariantMap {{u"success"_s, false},
                               {u"errorMessage"_s, mapJsonErrorToUserMessage(403, QJsonObject())},
                               {u"posts"_s, QVariantList()},
                               {u"pagination"_s, QVariantMap {{u"page"_s, 2}}}}));
    }

    void entryRefusalsCarryCodeAndData()
    {
        _site->route("GET", path(u"/library/42/aporte"),
                     ScriptedResponse::error(403, "library_aporte_forbidden", "no"));
        const QVariantMap aporte = await(Api::getLibraryEntryAporte(42));
        // The refusal's code appears twice: at the top level for a quick test, and within data,
        // which holds the body of the reply.
        QCOMPARE(aporte[u"code"_s], QVariant(u"library_aporte_forbidden"_s));
        QCOMPARE(aporte[u"data"_s].toMap()[u"code"_s], QVariant(u"library_aporte_forbidden"_s));
        // A web page delivered with status 200 is the typical answer of a proxy or a login form.
        // It has to end as a network failure, not as an entry without fields.
        _site->route("GET", path(u"/library/42"), ScriptedResponse::raw(200, "<html>", "text/html"));
        QCOMPARE(await(Api::getLibraryEntryDetail(42)),
                 (QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, userFacingNetworkError()}}));
    }

    void episodesOfAVisitor()
    {
        // The seasons arrive as an object instead of a list and the entry id is absent, so both
        // have to be filled in by the client.
        _site->route("GET", path(u"/library/7/episodes"), ok(R"({"success":true,"seasons":{},"total":3})"));
        _state->setAuthToken({});
        ReelmondeUser visitor;
        // Set on the state as the current user although there is no token. A regional language is
        // used on purpose, because the query must carry the base language alone.
        visitor.language = u"pt-BR"_s;
        _state->setCurrentUser(visitor);
        const QVariantMap result = await(Api::getLibraryEntryEpisodes(7));
        // An object is not accepted as a list of seasons. It yields an empty list and leaves the
        // call successful.
        QCOMPARE(result[u"seasons"_s], QVariant(QVariantList()));
        // Taken from the argument 7, because the reply has no entry id.
        QCOMPARE(result[u"entry_id"_s], QVariant(7));
        QCOMPARE(result[u"total"_s], QVariant(3));
        const RecordedRequest &sent = _site->requests().first();
        // A visitor's language goes into the query. The signed-in row of the request table expects
        // an empty query for the same call.
        QCOMPARE(sent.query, (Query {{u"language"_s, u"pt"_s}}));
        QVERIFY(!sent.hasHeader("Authorization"));
    }

    void episodeTimeouts()
    {
        // Neither route ever answers, so both calls end through the 200 ms limits set in init().
        // Without those limits this test would wait for the default ones.
        _site->route("GET", path(u"/library/7/episodes"), ScriptedResponse::hang());
        _site->route("POST", path(u"/library/7/episodes/watch"), ScriptedResponse::hang());
        // Reader and writer share this shape. Comparing whole maps also proves that neither adds a
        // code key.
        const QVariantMap network {{u"success"_s, false}, {u"errorMessage"_s, userFacingNetworkError()}};
        QCOMPARE(await(Api::getLibraryEntryEpisodes(7)), network);
        QCOMPARE(await(Api::setLibraryEntryEpisodeWatched(7, 1, 1)), network);
    }

    void episodeWatchedResults()
    {
        // The two replies are wrong in opposite ways: setting gets a text instead of a boolean,
        // and clearing gets a true.
        _site->route("POST", path(u"/library/7/episodes/watch"), ok(R"({"success":true,"watched":"yes"})"));
        _site->route("DELETE", path(u"/library/7/episodes/watch"), ok(R"({"success":true,"watched":true})"));
        // Only a JSON boolean counts, so "yes" is read as false, although the call itself
        // succeeded.
        QCOMPARE(await(Api::setLibraryEntryEpisodeWatched(7, 1, 1)),
                 (QVariantMap {{u"success"_s, true}, {u"watched"_s, false}}));
        // Clearing yields false whatever the reply says about the episode; here it says true.
        QCOMPARE(await(Api::clearLibraryEntryEpisodeWatched(7, 1, 1)),
                 (QVariantMap {{u"success"_s, true}, {u"watched"_s, false}}));
        _site->route("POST", path(u"/library/8/episodes/watch"), ScriptedResponse::error(409, "blocked", "x"));
        const QVariantMap refused = await(Api::setLibraryEntryEpisodeWatched(8, 1, 1));
        QCOMPARE(refused[u"code"_s], QVariant(u"blocked"_s));
        // Episode refusals give the code without the body, unlike the aporte refusal in
        // entryRefusalsCarryCodeAndData().
        QVERIFY(!refused.contains(u"data"_s));
    }

    void ratingsAndVoters()
    {
        _site->route("POST", path(u"/library/42/rating"), ok(R"({"success":true})"));
        // The reply has no rating, and the result says so with a variant holding nullptr. That
        // differs from a missing key, which would read back as an invalid QVariant.
        QCOMPARE(await(Api::postLibraryEntryRating(42, 8))[u"rating"_s], QVariant::fromValue(nullptr));
        // The average is a text, one user is a bare number, and total, limit and offset are left
        // out.
        _site->route(
            "GET", path(u"/library/42/rating/voters"),
            ok(R"({"success":true,"average":"7","distribution":[{"score":7,"count":1}],"users":[{"id":1},2]})"));
        const QVariantMap voters = await(Api::getLibraryEntryRatingVoters(42, 30, u"all"_s));
        QCOMPARE(voters[u"total"_s], QVariant(1));
        // Echoed from the argument, as the reply gives no offset. The limit of 100 below is
        // likewise the client's own value, the one it sends in the query.
        QCOMPARE(voters[u"offset"_s], QVariant(30));
        QCOMPARE(voters[u"limit"_s], QVariant(100));
        // A numeric text is not converted: "7" becomes null, so a caller has to expect null even
        // when voters exist.
        QCOMPARE(voters[u"average"_s], QVariant::fromValue(nullptr));
        QCOMPARE(voters[u"distribution"_s].toList().size(), 1);
    }

    void redeemResults()
    {
        // The two scripted replies are used up in order, one per call. The escaped slashes are
        // ordinary JSON and have to arrive as plain ones.
        _site->routeOnce("POST", path(u"/library/42/aporte/redeem"),
                         ok(R"({"success":true,"media_url":"https:\/\/m/x","spent_tickets":15})"));
        // Mode and file name come back normalised from the arguments: "dd" as "DD" and " f.mkv "
        // without its blanks. The absent label becomes an empty text, not null.
        QCOMPARE(await(Api::postLibraryEntryAporteRedeem(42, u"dd"_s, u" f.mkv "_s, u"HD"_s, {}, {})),
                 (QVariantMap {{u"success"_s, true},
                               {u"mode"_s, u"DD"_s},
                               {u"media_url"_s, u"https://m/x"_s},
                               {u"spent_tickets"_s, 15},
                               {u"file_name"_s, u"f.mkv"_s},
                               {u"label"_s, u""_s}}));
        _site->routeOnce("POST", path(u"/library/42/aporte/redeem"),
                         ScriptedResponse::error(402, "library_aporte_not_enough_tickets", "x"));
        const QVariantMap refused = await(Api::postLibraryEntryAporteRedeem(42, u"ON"_s, u"f"_s, {}, {}, {}));
        // A refused redemption has a shape of its own: the HTTP status and the body under raw,
        // with the code found inside raw and not at the top level. Code that looks for the
        // top-level code of other calls finds nothing here.
        QCOMPARE(refused[u"statusCode"_s], QVariant(402));
        QCOMPARE(refused[u"raw"_s].toMap()[u"code"_s], QVariant(u"library_aporte_not_enough_tickets"_s));
        QVERIFY(!refused.contains(u"code"_s));
        QCOMPARE(refused[u"errorMessage"_s],
                 QVariant(mapJsonErrorToUserMessage(
                     402, QJsonObject {{u"code"_s, u"library_aporte_not_enough_tickets"_s}})));
        // The config is copied, changed and set again, so the other settings stay as init() made
        // them. From here on the requests go to a port that refuses them.
        AppConfig config = _state->config();
        config.siteOrigin = refusingOrigin();
        _state->setConfig(config);
        const QVariantMap lost = await(Api::postLibraryEntryAporteRedeem(42, u"ON"_s, u"f"_s, {}, {}, {}));
        QCOMPARE(lost[u"errorMessage"_s], QVariant(userFacingNetworkError()));
        // The detail text comes from the network layer and can vary by platform, so the test asks
        // just for some text.
        QVERIFY(!lost[u"exception"_s].toString().isEmpty());
    }

    void mediaMetadata()
    {
        _site->routeOnce("GET", path(u"/library/42/aporte/media-metadata"),
                         ok(R"({"success":true,"metadata":{"ext":"mkv"}})"));
        // On success the caller gets the inner metadata object itself, without the success flag
        // around it.
        QCOMPARE(await(Api::getLibraryEntryAporteMediaMetadata(u"f"_s, 42)),
                 std::optional(QJsonObject {{u"ext"_s, u"mkv"_s}}));
        _site->routeOnce("GET", path(u"/library/42/aporte/media-metadata"), ok(R"({"success":true,"metadata":[]})"));
        // An array is not metadata. The result is empty, just as for a blank file name, so the two
        // cannot be told apart.
        QVERIFY(!await(Api::getLibraryEntryAporteMediaMetadata(u"f"_s, 42)));
    }

    void listsResults()
    {
        _site->routeOnce(
            "GET", path(u"/lists"),
            ok(R"({"success":true,"lists":[{"id":1,"list_key":"likes","name":"Likes","is_system":true,"contains_entry":true}]})"));
        const ListsLoadResult loaded = await(ListasApi::getLists(42));
        QVERIFY(loaded.ok());
        // An optional, because the request for an entry and the one without an entry share this
        // type. The flag has to be read as true here, not merely be present.
        QCOMPARE(loaded.lists.first().containsEntry, std::optional<bool>(true));
        // This list has just an id and a key. One incomplete list fails the whole load, and the
        // caller sees the network text instead of a shortened result.
        _site->routeOnce("GET", path(u"/lists"), ok(R"({"success":true,"lists":[{"id":1,"list_key":"likes"}]})"));
        QCOMPARE(await(ListasApi::getLists()).errorMessage, std::optional(userFacingNetworkError()));
        _site->routeOnce("GET", path(u"/lists"), ScriptedResponse::error(401, "jwt_auth_invalid_token", "x"));
        const ListsLoadResult refused = await(ListasApi::getLists());
        // A refusal keeps the site's code and status, which separates an expired session from the
        // unreadable reply above.
        QCOMPARE(refused.code, std::optional<QString>(u"jwt_auth_invalid_token"_s));
        QCOMPARE(refused.statusCode, std::optional<int>(401));

        _site->routeOnce("POST", path(u"/lists/likes/toggle"), ok(R"({"success":true})"));
        // A success without the added flag counts as removed, so the result is ok with added
        // false.
        QCOMPARE(await(ListasApi::toggleEntry(42, u"likes"_s)), (ToggleResult {true, false, std::nullopt}));
        _site->routeOnce("POST", path(u"/lists/likes/toggle"), ok(R"({"success":true,"added":true})"));
        QCOMPARE(await(ListasApi::toggleEntry(42, u"likes"_s)), (ToggleResult {true, true, std::nullopt}));
        // The body null is valid JSON but not an object. It has to end as a failure with the
        // network text, and must not pass as an empty success.
        _site->routeOnce("POST", path(u"/lists/likes/toggle"), ok("null"));
        QCOMPARE(await(ListasApi::toggleEntry(42, u"likes"_s)),
                 (ToggleResult {false, false, userFacingNetworkError()}));

        _site->routeOnce("POST", path(u"/lists"), ok(R"({"success":true})"));
        // The new list's id is the whole result, so -1 stands for failure, even where the site
        // claims success but sends no id.
        QCOMPARE(await(ListasApi::createList(u"A"_s, {}, true)), -1);
        _site->routeOnce("POST", path(u"/lists"), ok(R"({"success":true,"id":31})"));
        QCOMPARE(await(ListasApi::createList(u"A"_s, {}, true)), 31);
        _site->routeOnce("DELETE", path(u"/lists/9"), ScriptedResponse::error(404, "rest_not_found", "x"));
        // Deleting reports a bare bool. The 404 and its code are lost to the caller.
        QCOMPARE(await(ListasApi::deleteList(9)), false);
        _site->routeOnce("DELETE", path(u"/lists/9"), ok(R"({"success":true})"));
        QCOMPARE(await(ListasApi::deleteList(9)), true);
    }

    void watchesResults()
    {
        // The reply omits the page number and gives a total of 41 at 20 per page.
        _site->routeOnce(
            "GET", path(u"/library/5/watches"),
            ok(R"({"success":true,"entries":[{"id":1,"entry_id":5,"watched_at":"2024-03-05"}],"total":41,"per_page":20})"));
        const EntryWatchPage page = await(ListasApi::getEntryWatchesPage(5, 2, 20));
        QCOMPARE(page.entries.size(), 1);
        // Taken from the argument, since the reply has no page.
        QCOMPARE(page.page, 2);
        // 41 entries at 20 per page fill two pages and leave one entry, so the count is rounded up
        // to 3.
        QCOMPARE(page.pageCount(), 3);
        _site->routeOnce("GET", path(u"/library/5/watches"), ok(R"({"success":true,"entries":[{"id":1}]})"));
        // An entry without its other fields makes the page unreadable. The result equals the one
        // built by failed(), with the requested size of 20 kept.
        QCOMPARE(await(ListasApi::getEntryWatchesPage(5, 1, 20)), EntryWatchPage::failed(20, userFacingNetworkError()));
        _site->routeOnce("POST", path(u"/library/5/watches"), ok(R"({"success":true,"id":77})"));
        QCOMPARE(await(ListasApi::addEntryWatch(5, {})), (QVariantMap {{u"success"_s, true}, {u"id"_s, 77}}));
        _site->routeOnce("POST", path(u"/library/5/watches"), ok(R"({"success":true,"id":"77"})"));
        // The id has to be a number. As text it fails the call although the site reported success,
        // so the watch may exist on the site after this error.
        QCOMPARE(await(ListasApi::addEntryWatch(5, {}))[u"errorMessage"_s], QVariant(userFacingNetworkError()));
    }

    void reviewsThread()
    {
        // The reply gives neither sort nor page nor page sizes, and of the totals just
        // total_root_others.
        _site->route(
            "GET", path(u"/library/42/reviews"),
            ok(R"({"success":true,"groups":[{"user":{"id":4,"name":"Ana"},"entries":[{"id":9,"replies":[{"id":10}]}]}],"total_root_others":7})"));
        // Reviews are readable without a session; the last check of this thread confirms that the
        // request carries no Authorization header.
        _state->setAuthToken({});
        const QVariantMap thread = await(Api::getLibraryReviews(42, 3, u"old"_s, {}, {}));
        // The overall total is absent from the reply and falls back to total_root_others, here 7.
        QCOMPARE(thread[u"total_root_others_all"_s], QVariant(7));
        // Sort and page are echoed from the arguments, and 5 replies per page is the value the
        // client sends in its query.
        QCOMPARE(thread[u"sort"_s], QVariant(u"old"_s));
        QCOMPARE(thread[u"page"_s], QVariant(3));
        QCOMPARE(thread[u"replies_per_page"_s], QVariant(5));
        const QVariantList groups = thread[u"groups"_s].toList();
        QCOMPARE(groups.size(), 1);
        // Groups arrive as typed values down to the replies, so a reply can be reached without
        // going through maps.
        QCOMPARE(groups[0].value<LibraryReviewGroup>().entries[0].replies[0].id, 10);
        QVERIFY(!_site->requests().first().hasHeader("Authorization"));

        _site->route("GET", path(u"/library/43/reviews"),
                     ok(R"({"success":true,"groups":[{"entries":[{"likes":"3"}]}]})"));
        // The likes are a text here. One wrong field deep in a group fails the whole thread, and
        // the result has no groups key at all.
        QCOMPARE(await(Api::getLibraryReviews(43, 1, u"old"_s, {}, {})),
                 (QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, userFacingNetworkError()}}));
    }

    void reviewWrites()
    {
        // Publishing and editing are both answered with 201, yet they have to be judged
        // differently.
        _site->route("POST", path(u"/library/42/reviews"),
                     ScriptedResponse::json(201, QByteArray(R"({"success":true,"comment":{"id":5}})")));
        _site->route("POST", path(u"/library/42/reviews/5/edit"),
                     ScriptedResponse::json(201, QByteArray(R"({"success":true})")));
        _site->route("POST", path(u"/library/42/reviews/5/vote"),
                     ScriptedResponse::error(409, "you_blocked_them", "x"));
        _site->route("POST", path(u"/library/42/reviews/6/vote"), ok(R"({"success":true,"likes":2,"score":1})"));
        const QVariantMap published = await(Api::postLibraryReview(42, u"x"_s, u"critique"_s, {}));
        // Publishing accepts 201 and puts the whole body under data, so the new comment's id is
        // reached through data and then comment.
        QCOMPARE(published[u"data"_s].toMap()[u"comment"_s].toMap()[u"id"_s], QVariant(5));
        // The edit is reported as failed despite the success flag in its body, because this call
        // does not accept 201.
        QCOMPARE(await(Api::postLibraryReviewEdit(42, 5, u"x"_s, {}))[u"success"_s], QVariant(false));
        const QVariantMap blocked = await(Api::postLibraryReviewVote(42, 5, 1));
        QCOMPARE(blocked[u"code"_s], QVariant(u"you_blocked_them"_s));
        QCOMPARE(blocked[u"statusCode"_s], QVariant(409));
        // Missing counters become 0, while a missing own vote becomes null. A caller can so tell
        // "not known" from a neutral number.
        QCOMPARE(await(Api::postLibraryReviewVote(42, 6, 1)),
                 (QVariantMap {{u"success"_s, true},
                               {u"likes"_s, 2},
                               {u"dislikes"_s, 0},
                               {u"score"_s, 1},
                               {u"my_vote"_s, QVariant::fromValue(nullptr)}}));
    }

    void progressBundle()
    {
        // The first row has its id as text with blanks and a card whose id is 0. The second has a
        // card with another id than the row's, and the third has no card.
        _site->route(
            "GET", path(u"/mediaplayer/progress"),
            ok(R"({"success":true,"data":[{"post_id":" 812 ","episode_ref":"2x05","pos_ms":61000.7,"entry_card":{"id":0,"title":"Dark","year":"2017"}},{"post_id":9,"entry_card":{"id":812,"title":"Dark 2"}},{"post_id":3}]})"));
        const QVariantMap bundle = await(Api::getMediaplayerProgressBundle());
        // A good bundle has no success key, while the failed one below has it set to false.
        // Callers therefore have to test for an explicit false, not for a missing true.
        QVERIFY(!bundle.contains(u"success"_s));
        const QVariantList progress = bundle[u"progress"_s].toList();
        // All three rows stay, including the one without a card; the cards go into a separate map.
        QCOMPARE(progress.size(), 3);
        // The id is trimmed and joined with the episode, so " 812 " and "2x05" give "812_2x05".
        // The title comes from the row's card.
        QCOMPARE(progress[0].value<PlaybackProgress>().key, u"812_2x05"_s);
        QCOMPARE(progress[0].value<PlaybackProgress>().title, u"Dark"_s);
        const QVariantMap entries = bundle[u"entries"_s].toMap();
        // The second row's card is filed under its own id 812, not under the row's 9. It is also
        // the card that stays there, though the first row belongs to 812 too.
        QCOMPARE(entries.keys(), QStringList {u"812"_s});
        QCOMPARE(entries[u"812"_s].value<LibraryEntry>().title, u"Dark 2"_s);

        _site->route("GET", path(u"/mediaplayer/progress"), ok(R"({"success":true,"data":{}})"));
        // An object where the list of rows should be fails the call. The two empty containers are
        // still present, so callers can read them without a check.
        QCOMPARE(await(Api::getMediaplayerProgressBundle()),
                 (QVariantMap {{u"success"_s, false},
                               {u"errorMessage"_s, userFacingNetworkError()},
                               {u"progress"_s, QVariantList()},
                               {u"entries"_s, QVariantMap()}}));
    }

    void recentBundles()
    {
        // Of the three rows one is usable: the second has an id of 0, and the third has a text
        // where its card should be.
        _site->route(
            "GET", path(u"/community/recent-watches"),
            ok(R"({"success":true,"data":[{"entry_id":5,"username":"ana","entry_card":{"title":"M"}},{"post_id":0,"entry_card":{}},{"post_id":6,"entry_card":"x"}]})"));
        const QVariantMap bundle = await(Api::getCommunityRecentWatchesBundle(u"all"_s));
        // Rows without a usable card are still kept as rows and are just missing from entries.
        QCOMPARE(bundle[u"rows"_s].toList().size(), 3);
        QCOMPARE(bundle[u"entries"_s].toMap().keys(), QStringList {u"5"_s});
        // The card has no id of its own, so it takes the row's entry_id of 5.
        QCOMPARE(bundle[u"entries"_s].toMap()[u"5"_s].value<LibraryEntry>().id, 5);
    }

    void progressWritersReadAnyBody()
    {
        // Saving accepts 201, unlike editing a review, and the body's further keys are handed
        // through as they are.
        _site->routeOnce("POST", path(u"/mediaplayer/progress"),
                         ScriptedResponse::json(201, QByteArray(R"({"success":true,"saved":1})")));
        QCOMPARE(await(Api::saveMediaplayerProgress(1, 2, 3, {})),
                 (QVariantMap {{u"success"_s, true}, {u"saved"_s, 1}}));
        _site->routeOnce("POST", path(u"/mediaplayer/progress"), ScriptedResponse::raw(500, "oops", "text/plain"));
        const QVariantMap failed = await(Api::saveMediaplayerProgress(1, 2, 3, {}));
        // A reply that is not JSON still came from the site, so its status decides: http_error
        // with 500, not the network_error of a lost connection.
        QCOMPARE(failed[u"code"_s], QVariant(u"http_error"_s));
        QCOMPARE(failed[u"statusCode"_s], QVariant(500));
    }

    void mediaServers()
    {
        _site->routeOnce("GET", path(u"/media-servers/mine"), ok(R"({"success":true,"servers":{"a":1}})"));
        // Servers sent as an object give an empty list while the call stays a success, so a caller
        // cannot tell this from a user without servers.
        QCOMPARE(await(Api::getMediaServersMine()),
                 (QVariantMap {{u"success"_s, true}, {u"servers"_s, QVariantList()}}));
        _site->routeOnce("POST", path(u"/media-servers/nas-token"),
                         ok(R"({"success":true,"nas_access_token":"n1","expires_in":60})"));
        // The server id is not filled in from the argument "s"; when the reply omits it, the
        // result holds null.
        QCOMPARE(await(Api::issueNasAccessToken(u"s"_s)),
                 (QVariantMap {{u"success"_s, true},
                               {u"nas_access_token"_s, u"n1"_s},
                               {u"expires_in"_s, 60},
                               {u"server_id"_s, QVariant::fromValue(nullptr)}}));
    }

    void messageReaders()
    {
        // The status is 500 and the id is a text, and the message still has to be read. This
        // reader goes by the body, not by the status.
        _site->routeOnce("GET", path(u"/messages"),
                         ScriptedResponse::json(500, QByteArray(R"({"messages":[{"id":"17","message":"hi"}]})")));
        const QList<PrivateMessage> messages = await(Api::getMessages(8));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].id, 17);
        // Called without the two cursor arguments, the request has neither before_id nor
        // after_created, not even as empty values.
        QCOMPARE(_site->requests().first().query, (Query {{u"other_user_id"_s, u"8"_s}}));

        _site->routeOnce(
            "GET", path(u"/messages/conversations"),
            ok(R"({"conversations":[{"other_user":{"id":1},"last_message":{}},{"other_user":{"id":2}}]})"));
        // The second conversation lacks its last_message, and that empties the whole list. Two
        // conversations give 0, not 1.
        QCOMPARE(await(Api::getConversations(0)).size(), 0);
        _site->routeOnce("GET", path(u"/messages/conversations"),
                         ok(R"({"conversations":[{"other_user":{"id":1},"last_message":{}}]})"));
        // An empty last_message object is enough; it is the missing key that spoils the list
        // above.
        QCOMPARE(await(Api::getConversations(0)).size(), 1);

        _site->routeOnce("POST", path(u"/messages/send"), ok(R"({"success":true})"));
        // Success without the stored message gives no result, since there would be no message to
        // show.
        QVERIFY(!await(Api::sendMessage(8, u"x"_s)));
        _site->routeOnce("POST", path(u"/messages/send"),
                         ScriptedResponse::json(500, QByteArray(R"({"success":true,"message":{"id":5}})")));
        // The body outweighs the status: a 500 with the success flag and a message counts as sent.
        // The next reply is the reverse, a 200 whose flag is false, and gives nothing.
        QCOMPARE(await(Api::sendMessage(8, u"x"_s))->id, 5);
        _site->routeOnce("POST", path(u"/messages/send"),
                         ScriptedResponse::json(200, QByteArray(R"({"success":false,"message":{"id":5}})")));
        QVERIFY(!await(Api::sendMessage(8, u"x"_s)));
    }

    void readStatusAndCount_data()
    {
        // One body answers both routes of readStatusAndCount(), so each row holds the fields of
        // both calls.
        QTest::addColumn<QByteArray>("reply");
        // An invalid variant stands for "not known", which differs from a known false.
        QTest::addColumn<QVariant>("isRead");
        QTest::addColumn<int>("unread");
        QTest::newRow("absent") << QByteArray("{}") << QVariant() << 0;
        // Texts are not converted: "1" is a known but false read status, and "4" counts as 0.
        QTest::newRow("text one") << QByteArray(R"({"is_read":"1","unread_count":"4"})") << QVariant(false) << 0;
        // The number 1 does count as true, and a fraction is cut off, not rounded: 7.9 gives 7.
        QTest::newRow("number one") << QByteArray(R"({"is_read":1,"unread_count":7.9})") << QVariant(true) << 7;
        QTest::newRow("true") << QByteArray(R"({"is_read":true,"unread_count":2})") << QVariant(true) << 2;
        QTest::newRow("not json") << QByteArray("<html>") << QVariant() << 0;
    }
    void readStatusAndCount()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QVariant, isRead);
        QFETCH(int, unread);
        _site->route("GET", path(u"/messages/read-status"), ScriptedResponse::json(200, reply));
        _site->route("GET", path(u"/messages/unread-count"), ScriptedResponse::json(200, reply));
        const std::optional<bool> status = await(Api::getMessageReadStatus(8));
        // Turns the optional into a variant, so that unset, false and true can each be compared
        // with the column.
        QCOMPARE(status ? QVariant(*status) : QVariant(), isRead);
        QCOMPARE(await(Api::getUnreadMessagesCount()), unread);
    }

    void messageWriters()
    {
        // Refusals of the message writers carry both the site's code and the status.
        _site->routeOnce("POST", path(u"/messages/edit"), ScriptedResponse::error(403, "rest_forbidden", "x"));
        const QVariantMap refused = await(Api::editMessage(3, u"x"_s));
        QCOMPARE(refused[u"code"_s], QVariant(u"rest_forbidden"_s));
        QCOMPARE(refused[u"statusCode"_s], QVariant(403));
        _site->routeOnce("POST", path(u"/messages/delete"), ok(R"({"success":true})"));
        // The whole map is compared: a success holds nothing besides its flag.
        QCOMPARE(await(Api::deleteMessage(3)), (QVariantMap {{u"success"_s, true}}));
    }

    // A site that cannot be reached gives each operation its own connection-failure shape.
    void unreachableSite()
    {
        AppConfig config = _state->config();
        config.siteOrigin = refusingOrigin();
        _state->setConfig(config);
        // The shape without a code, shared by the entry detail, rating and own-review calls below.
        // The library call adds a code and its empty containers.
        const QVariantMap plain {{u"success"_s, false}, {u"errorMessage"_s, userFacingNetworkError()}};
        QCOMPARE(await(Api::getLibrary(64, {})),
                 (QVariantMap {{u"success"_s, false},
                               {u"code"_s, u"network_error"_s},
                               {u"errorMessage"_s, userFacingNetworkError()},
                               {u"posts"_s, QVariantList()},
                               {u"pagination"_s, QVariantMap()}}));
        QCOMPARE(await(Api::getLibraryEntryDetail(1)), plain);
        QCOMPARE(await(Api::postLibraryEntryRating(1, 5)), plain);
        QCOMPARE(await(Api::getLibraryReviewsMe(1)), plain);
        // These three name the failure with network_error, so their callers can tell a lost
        // connection from a refusal.
        QCOMPARE(await(Api::getMediaServersMine())[u"code"_s], QVariant(u"network_error"_s));
        QCOMPARE(await(Api::deleteMessage(1))[u"code"_s], QVariant(u"network_error"_s));
        QCOMPARE(await(Api::saveMediaplayerProgress(1, 1, 1, {}))[u"code"_s], QVariant(u"network_error"_s));
        QCOMPARE(await(ListasApi::getLists()).errorMessage, std::optional(userFacingNetworkError()));
        // The last calls return a bool, a list and an optional, which leave no room for a reason.
        // A lost connection looks the same as a refused update, an empty conversation or an
        // unknown status.
        QCOMPARE(await(ListasApi::updateList(1, u"a"_s, {}, false, false)), false);
        QCOMPARE(await(Api::getMessages(1)).size(), 0);
        QVERIFY(!await(Api::getMessageReadStatus(1)));
    }

private:
    // Members are destroyed in reverse order, so even without cleanup() the state would go before
    // the manager it points to.
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<SiteDouble> _site;
};

// The class is declared in a .cpp, so the moc output for its Q_OBJECT has to be included in this
// same file, below the class.
REELMONDE_GUILESS_TEST_CASE(TestApiCatalogue)
#include "test_api_catalogue.moc"
