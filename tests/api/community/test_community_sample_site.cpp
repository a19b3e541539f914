/*
 * Drives the API classes against a site made of doubles and checks both the decoded answers and
 * the doubles' own state. The doubles share one set of members: the inbox and the community work
 * on the sample site, and the checkout credits packs through the community. A test signs a member
 * in before it calls the API, and a further signInAs changes who is acting. In the checks,
 * members[0], members[1] and members[2] are cinefilo, moviegoer and kinofan, whose ids are 1, 2
 * and 3.
 */
#include "support/community_api_fixture.h"
#include "support/test_case.h"

#include "api/api_client.h"
#include "api/reelmonde_home_feeds_api.h"
#include "api/reelmonde_members_api.h"
#include "api/reelmonde_stripe_tickets_service.h"
#include "api/reelmonde_tickets_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_checkout.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_inbox.h"
#include "model/ticket/mycred_ticket_log_entry.h"
#include "json/json_writer.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using Fixture = CommunityApiFixture;

// A sample member follows another, who is notified; spins the roulette once a day; transfers tickets; and
// buys a pack through the double's checkout page. The double's state shows each change.
class TestCommunitySampleSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void followNotifiesTheFollowedMember();
    void blockEndsFollowsAndRefusesFollowing();
    void rouletteSpinsOnceADay();
    void transferMovesTicketsAndRecordsTheLedger();
    void transferRefusals();
    void checkoutPageReturnsToTheSite();

private:
    void signInAs(const QString &username);
    QByteArray get(const QUrl &url);

    // Declared in the order in which they depend on each other: a later double is built from the
    // earlier ones and changes their state.
    std::unique_ptr<Fixture> _f;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<SampleSiteInbox> _inbox;
    std::unique_ptr<SampleSiteCommunity> _community;
    std::unique_ptr<SampleSiteCheckout> _checkout;
};

// Qt Test runs this before each test slot, so balances, follows and the ledger start from the same
// sample data and no slot depends on another.
void TestCommunitySampleSite::init()
{
    _f = std::make_unique<Fixture>();
    _sample = std::make_unique<SampleSite>();
    _inbox = std::make_unique<SampleSiteInbox>(*_sample);
    _community = std::make_unique<SampleSiteCommunity>(*_sample, *_inbox);
    _sample->install(_f->site);
    _community->install(_f->site);
    _inbox->install(_f->site);
    _checkout = std::make_unique<SampleSiteCheckout>(*_community);
    // The checkout's install reports success or failure; a failure here keeps the test slot from
    // running against a half-built site.
    QVERIFY(_checkout->install(_f->site));
}

// The fixture goes first, because its site holds the routes the doubles installed. The doubles
// follow in the reverse order of their building, so none outlives one it works on.
void TestCommunitySampleSite::cleanup()
{
    _f.reset();
    _checkout.reset();
    _community.reset();
    _inbox.reset();
    _sample.reset();
}

// Logs in over the real login route and hands the token from the answer to the fixture, which
// makes this member the one behind the next API calls. The request itself uses TokenPolicy::None,
// so switching members does not depend on the session before.
void TestCommunitySampleSite::signInAs(const QString &username)
{
    const OrderedJsonObject body {{u"login"_s, username}, {u"password"_s, SampleSite::samplePassword.toString()}};
    const ApiResponse response = Fixture::run(ApiClient::send(
        {.method = "POST", .path = u"/auth/login"_s, .body = body.toJson(), .tokenPolicy = TokenPolicy::None}));
    QCOMPARE(response.statusCode, 200);
    _f->signIn(QJsonDocument::fromJson(response.body).object().value(u"token").toString());
}

// Fetches a page as a browser would, outside ApiClient and the signed-in session. Redirects are
// followed, so the bytes returned are those of the last page reached.
QByteArray TestCommunitySampleSite::get(const QUrl &url)
{
    // Must be declared before the reply: the manager is the reply's parent, and destroying it
    // first would delete the reply that the unique_ptr still owns.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    // An unfinished reply gives no bytes, which fails the caller's comparison.
    if (!waitFor([&reply] { return reply->isFinished(); }, 5000))
        return {};
    return reply->readAll();
}

void TestCommunitySampleSite::followNotifiesTheFollowedMember()
{
    signInAs(u"moviegoer"_s);
    QCOMPARE(Fixture::run(ReelmondeMembersApi::followUser(1)).value(u"already_following"_s), QVariant(false));
    // The pair is follower first, then followed: moviegoer (2) follows cinefilo (1).
    QVERIFY(_community->follows.contains({2, 1}));
    QCOMPARE(Fixture::run(ReelmondeMembersApi::isFollowingUser(1)), (FollowState {true, false}));
    QCOMPARE(Fixture::run(ReelmondeMembersApi::followUser(1)).value(u"already_following"_s), QVariant(true));
    // Still one after two calls: the repeated follow answers already_following and must not notify
    // again.
    QCOMPARE(_inbox->notifications.size(), 1);

    // The notification belongs to the member who was followed, so the reading side is checked as
    // cinefilo.
    signInAs(u"cinefilo"_s);
    QCOMPARE(Fixture::run(ReelmondeHomeFeedsApi::getUnreadNotificationsCount()), 1);
    const QVariantMap page = Fixture::run(ReelmondeHomeFeedsApi::getNotifications(1));
    const QVariantList notifications = page.value(u"notifications"_s).toList();
    QCOMPARE(notifications.size(), 1);
    // The message names the follower by display name, "Movie Goer", not by the login "moviegoer".
    QVERIFY(notifications[0].toMap().value(u"message"_s).toString().contains(u"Movie Goer"_s));
    QCOMPARE(Fixture::run(ReelmondeMembersApi::getUserFollowers(1, 0)).value(u"total"_s), QVariant(1));

    // The argument 0 reaches the entry that the next line reads at index 0 of the inbox.
    QCOMPARE(Fixture::run(ReelmondeHomeFeedsApi::markNotificationAsRead(0)).value(u"success"_s), QVariant(true));
    QVERIFY(_inbox->notifications[0].read);
    QCOMPARE(Fixture::run(ReelmondeHomeFeedsApi::getUnreadNotificationsCount()), 0);
    Fixture::run(ReelmondeHomeFeedsApi::deleteNotifications());
    QVERIFY(_inbox->notifications.isEmpty());
}

// The follow from 2 to 3 is made first so that the block has something to end. The block is then
// read from both sides: as the blocker's list and as the blocked member's state.
void TestCommunitySampleSite::blockEndsFollowsAndRefusesFollowing()
{
    signInAs(u"moviegoer"_s);
    Fixture::run(ReelmondeMembersApi::followUser(3));
    signInAs(u"kinofan"_s);
    QCOMPARE(Fixture::run(ReelmondeMembersApi::blockUser(2)).value(u"success"_s), QVariant(true));
    // Blocker first, then blocked. The follow that ran the other way, {2, 3}, must be gone.
    QVERIFY(_community->blocks.contains({3, 2}));
    QVERIFY(!_community->follows.contains({2, 3}));
    QCOMPARE(Fixture::run(ReelmondeMembersApi::getBlockedUsers(0)).value(u"users"_s).toList().size(), 1);

    signInAs(u"moviegoer"_s);
    // A refusal arrives as an ordinary map with a code, not as a failed call, so the code is what
    // a caller has to look at.
    const QVariantMap refused = Fixture::run(ReelmondeMembersApi::followUser(3));
    QCOMPARE(refused.value(u"code"_s), QVariant(u"blocked"_s));
    // The second flag is the one set here: moviegoer blocks nobody in this test but is blocked by
    // member 3.
    QCOMPARE(Fixture::run(ReelmondeMembersApi::isBlockedUser(3)), (BlockState {false, true}));
    const QVariantMap blockedBy
        = Fixture::run(ReelmondeMembersApi::getMembers({.page = 1, .userScope = u"blocked_by"_s}));
    QCOMPARE(blockedBy.value(u"users"_s).toList().size(), 1);
}

// Replaces the double's clock and its choice of segment, so the result of a spin and the change of
// day are decided by the test and not by chance or the real date.
void TestCommunitySampleSite::rouletteSpinsOnceADay()
{
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
    // Both hooks capture locals by reference: a later assignment to clock or segment changes the
    // next spin, and the hooks must not be called after this slot returns.
    _community->now = [&clock] { return clock; };
    int segment = 0;
    _community->pickSegment = [&segment](int) { return segment; };
    signInAs(u"kinofan"_s);
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::getRouletteStatus()).value(u"canSpin"_s), QVariant(true));

    // Segment 3 is a retry: it leaves canSpin true and writes no ledger row, as the count of one
    // after the next spin shows.
    segment = 3;
    const QVariantMap retry = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
    QCOMPARE(retry.value(u"isRetry"_s), QVariant(true));
    QCOMPARE(retry.value(u"canSpin"_s), QVariant(true));

    segment = 0;
    const QVariantMap won = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
    QCOMPARE(won.value(u"ticketDelta"_s), QVariant(10));
    // kinofan starts with 5 tickets, and 5 + 10 = 15.
    QCOMPARE(won.value(u"ticketBalance"_s), QVariant(15));
    QCOMPARE(_sample->members[2].ticketsCurrent, 15);
    QCOMPARE(_community->ledger.size(), 1);
    QCOMPARE(_community->ledger[0].ref, u"reelmonde_roulette_spin"_s);

    const QVariantMap again = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
    QCOMPARE(again.value(u"code"_s), QVariant(u"roulette_already_spun"_s));
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::getRouletteStatus()).value(u"alreadySpun"_s), QVariant(true));

    // One day later the refusal no longer holds. Segment 4 takes tickets away: 15 goes down to 12.
    clock = clock.addDays(1);
    segment = 4;
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::postRouletteSpin()).value(u"ticketBalance"_s), QVariant(12));
}

void TestCommunitySampleSite::transferMovesTicketsAndRecordsTheLedger()
{
    signInAs(u"moviegoer"_s);
    const QVariantMap status = Fixture::run(ReelmondeTicketsApi::getTicketTransferStatus());
    QCOMPARE(status.value(u"canTransfer"_s), QVariant(true));
    QCOMPARE(status.value(u"ticketBalance"_s), QVariant(120));

    // The recipient is given with blanks around it and a capital letter; the answer must still
    // name the login "cinefilo".
    const QVariantMap sent = Fixture::run(ReelmondeTicketsApi::postTicketTransfer(25, false, u" Cinefilo "_s));
    QCOMPARE(sent.value(u"success"_s), QVariant(true));
    QCOMPARE(sent.value(u"ticketBalance"_s), QVariant(95));
    QCOMPARE(sent.value(u"recipientLogin"_s), QVariant(u"cinefilo"_s));
    // The 25 tickets raise the current balance to 665, while ticketsTotal is checked on its own
    // and must read 1250.
    QCOMPARE(_sample->members[0].ticketsCurrent, 640 + 25);
    QCOMPARE(_sample->members[0].ticketsTotal, 1250);
    QCOMPARE(_sample->members[1].ticketsCurrent, 95);
    // One transfer writes two rows, one for each side. That is why the query below, which returns
    // the caller's rows, finds just one.
    QCOMPARE(_community->ledger.size(), 2);

    const QVariantMap ledger = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({.refs = u"transfer"_s}));
    const QVariantList items = ledger.value(u"items"_s).toList();
    QCOMPARE(items.size(), 1);
    // The API class has already turned each item into a MycredTicketLogEntry held in the QVariant,
    // so no JSON is read here.
    const auto row = items[0].value<MycredTicketLogEntry>();
    QCOMPARE(row.creds, -25.0);
    QVERIFY(row.transfer && row.transfer->isSent());
    QCOMPARE(row.transfer->displayLine(), u"Cinéfilo"_s);
    QCOMPARE(ledger.value(u"targetUserId"_s), QVariant(2));

    // The same transfer read from the recipient's side must come out as received.
    signInAs(u"cinefilo"_s);
    const auto received = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({})).value(u"items"_s).toList();
    QVERIFY(received[0].value<MycredTicketLogEntry>().transfer->isReceived());
}

// Goes through one refusal after another, each told apart by its code. The first needs cinefilo,
// who lacks the rank; the others need moviegoer, who may transfer, so that a later check is the
// one that refuses.
void TestCommunitySampleSite::transferRefusals()
{
    signInAs(u"cinefilo"_s);
    const QVariantMap rank = Fixture::run(ReelmondeTicketsApi::postTicketTransfer(5, false, u"kinofan"_s));
    QCOMPARE(rank.value(u"code"_s), QVariant(u"reelmonde_rank_required"_s));
    signInAs(u"moviegoer"_s);
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::postTicketTransfer(5, false, u"nobody"_s)).value(u"code"_s),
             QVariant(u"recipient_not_found"_s));
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::postTicketTransfer(5, false, u"moviegoer"_s)).value(u"code"_s),
             QVariant(u"transfer_to_self"_s));
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::postTicketTransfer(500, false, u"kinofan"_s)).value(u"code"_s),
             QVariant(u"insufficient_balance"_s));
    // 500 is more than the 120 moviegoer has. None of the refusals may have moved a ticket or
    // written a row.
    QCOMPARE(_sample->members[1].ticketsCurrent, 120);
    QVERIFY(_community->ledger.isEmpty());
}

void TestCommunitySampleSite::checkoutPageReturnsToTheSite()
{
    signInAs(u"kinofan"_s);
    const QList<ReelmondeTicketPack> packs = Fixture::run(ReelmondeStripeTicketsService::fetchPacks());
    QCOMPARE(packs.size(), 2);
    const auto url = Fixture::run(ReelmondeStripeTicketsService::createCheckoutSession(packs[0].id));
    QVERIFY(url);
    // The checkout address must lie on the double's own origin, so the payment page is served
    // locally.
    QVERIFY(url->startsWith(_f->site.origin().toString()));

    const QByteArray page = get(QUrl(*url));
    // Finds the three links by their id. It needs the id attribute to come before href within the
    // same tag.
    const QRegularExpression link(u"id=\"(pay|cancel|help)\"[^>]* href=\"([^\"]+)\""_s);
    QHash<QString, QString> links;
    for (const QRegularExpressionMatch &match : link.globalMatch(QString::fromUtf8(page)))
        links.insert(match.captured(1), match.captured(2));
    QCOMPARE(links.value(u"pay"_s), QUrl(*url).path() + u"/pay"_s);
    QCOMPARE(links.value(u"cancel"_s), QUrl(*url).path() + u"/cancel"_s);
    // The outside link leads to another loopback host name.
    QCOMPARE(QUrl(links.value(u"help"_s)).host(), u"localhost"_s);
    // "Pay" credits the pack, as the provider's notice would, and goes on to the site's success address.
    QVERIFY(get(_f->site.origin().resolved(QUrl(links.value(u"pay"_s)))).contains("Payment received"));
    QCOMPARE(_sample->members[2].ticketsCurrent, 5 + 100);
    // The success address must carry the session's id, which is the last part of the checkout
    // path.
    QCOMPARE(_f->site.requestsTo(u"/tickets-purchase-success"_s).constLast().queryValue(u"session_id"_s),
             QUrl(*url).path().section(u'/', -1));
    // A second visit of the pay address credits nothing more.
    get(_f->site.origin().resolved(QUrl(links.value(u"pay"_s))));
    QCOMPARE(_sample->members[2].ticketsCurrent, 105);
    // The pack was credited outside the app, so the signed-in user's balance changes only once it
    // is read again from the server.
    QVERIFY(Fixture::run(ReelmondeStripeTicketsService::refreshCurrentUserFromServer()));
    QCOMPARE(_f->state->currentUser().ticketsCurrent, 105);

    const auto second = Fixture::run(ReelmondeStripeTicketsService::createCheckoutSession(packs[1].id));
    const QString session = second->section(u'/', -1);
    // Goes straight to the session's cancel address, built from its id, without loading the page
    // first. The balance must stay at 105.
    QVERIFY(
        get(_f->site.origin().resolved(QUrl(u"/checkout/"_s + session + u"/cancel"_s))).contains("Payment cancelled"));
    QCOMPARE(_community->checkouts.value(session).state, u"cancelled"_s);
    QCOMPARE(_sample->members[2].ticketsCurrent, 105);

    // The switch that ends the checkout at once, for walks that click nothing inside the page.
    _checkout->answer = SampleSiteCheckout::Answer::Pay;
    const auto third = Fixture::run(ReelmondeStripeTicketsService::createCheckoutSession(packs[0].id));
    QVERIFY(get(QUrl(*third)).contains("Payment received"));
    QCOMPARE(_sample->members[2].ticketsCurrent, 205);
    // The help link was only read from the page and never opened, so the outside host must have
    // seen no request.
    QVERIFY(_checkout->outside.requests().isEmpty());
}

REELMONDE_GUILESS_TEST_CASE(TestCommunitySampleSite)
#include "test_community_sample_site.moc"
