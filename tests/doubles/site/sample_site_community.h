#pragma once

#include "doubles/site/sample_site.h"
#include "json/json_writer.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class SampleSiteInbox;
class SiteDouble;
struct RecordedRequest;
struct ScriptedResponse;

/// The social and ticket half of the sample site: the members directory, public profiles, follows and blocks
/// (a new follower is notified in the inbox), the leaderboard, ads-free plans, ticket packs and their checkout
/// sessions (whose page is SampleSiteCheckout's), the ledger, the daily roulette and transfers (whose recipient is
/// notified). It changes the members of the SampleSite it was built on, which must outlive it, as the inbox does;
/// install() adds its routes to the double.
class SampleSiteCommunity
{
public:
    struct LedgerRow
    {
        int id = 0;
        QString ref;
        int userId = 0;
        double creds = 0.0;
        qint64 time = 0;
        /// Transfers only: the other member and "sent" or "received".
        int counterpartyId = 0;
        QString direction;
    };

    struct Checkout
    {
        int userId = 0;
        QString packId;
        /// "open", "paid" or "cancelled".
        QString state = QStringLiteral("open");
    };

    struct Pack
    {
        QString id;
        int tickets = 0;
        int amountCents = 0;
    };

    struct Plan
    {
        QString id;
        int cost = 0;
        int days = 0;
    };

    SampleSiteCommunity(SampleSite &site, SampleSiteInbox &inbox);

    void install(SiteDouble &site);

    /// (follower, followed) and (blocker, blocked) member ids.
    QSet<std::pair<int, int>> follows;
    QSet<std::pair<int, int>> blocks;
    QList<LedgerRow> ledger;
    /// The UTC day of each member's last counted spin.
    QHash<int, QDate> lastSpinDay;
    QHash<int, QDateTime> adsFreeUntil;
    QHash<QString, Checkout> checkouts;
    /// Tickets per segment; 0 is a retry segment.
    QList<int> wheel = {10, -2, 2, 0, -3, 5, -1, 1};
    /// A test switch: the wheel a spin answer picks from and sends instead of `wheel` (the status still sends
    /// `wheel`), as a site whose wheel changed between the two; an empty list sends the answer without
    /// "segments" and picks from `wheel`.
    std::optional<QList<int>> spinWheel;
    /// Ten segments: `wheel`'s eight and then +3 and −4, for a spin answer of another length than the page's.
    static QList<int> wheelOfTen() { return {10, -2, 2, 0, -3, 5, -1, 1, 3, -4}; }
    QList<Pack> packs = {{QStringLiteral("pack_100"), 100, 199}, {QStringLiteral("pack_500"), 500, 799}};
    QList<Plan> plans = {{QStringLiteral("month"), 300, 30}, {QStringLiteral("year"), 3000, 365}};
    /// The rank a sender needs; ranks below it are refused.
    QString transferRank = QStringLiteral("leyenda");
    /// Refuses every sender's transfers whatever the rank (a suspended right): the status says so and a transfer
    /// fails with "transfer_not_allowed".
    bool refuseTransfers = false;

    /// Replaceable so tests can pick the clock and the roulette's segment.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    std::function<int(int segments)> pickSegment;
    /// The counters of a member's record ("watch_count", "library_rating_count", "comment_count" and the votes
    /// received and given), from what the catalogue half keeps; unset, the records carry none.
    std::function<OrderedJsonObject(int memberId)> activityCounts;

    /// The card provider's notice of a paid checkout: credits its pack once. False for an unknown session.
    bool payCheckout(const QString &session);
    /// Marks an open checkout cancelled. False for an unknown session.
    bool cancelCheckout(const QString &session);

    SampleSite::Member *member(int id);
    SampleSite::Member *memberNamed(const QString &username);
    OrderedJsonObject memberJson(const SampleSite::Member &member) const;
    /// A member as the public profile shows it to `viewer` (null: signed out): no private field, with the
    /// registration and last connection dates, the online mark and the block flags between the two.
    OrderedJsonObject publicMemberJson(const SampleSite::Member &member, const SampleSite::Member *viewer) const;
    /// The soulmates of member `forUserId` (else the viewer's): the other members with a fixed affinity, and
    /// "soulmates_meta" saying whether the member is eligible.
    ScriptedResponse soulmatesPage(int forUserId, int viewerId);

private:
    void addActivityCounts(OrderedJsonObject &json, int memberId) const;
    SampleSite::Member *signedIn(const RecordedRequest &request);
    void record(const QString &ref, int userId, double creds, int counterpartyId = 0, const QString &direction = {});
    OrderedJsonObject ledgerRowJson(const LedgerRow &row) const;

    void installMembers(SiteDouble &site);
    void installTickets(SiteDouble &site);
    void installPurchases(SiteDouble &site);

    SampleSite &_site;
    SampleSiteInbox &_inbox;
    int _nextNotification = 1;
    int _nextLedgerRow = 1;
    int _nextCheckout = 1;
};
