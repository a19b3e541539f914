#pragma once

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site/sample_site_leaderboard.h"
#include "doubles/site/sample_site_profile_activity.h"
#include "doubles/site/sample_site_sign_in.h"
#include "doubles/site/sample_site_ticket_log.h"
#include "support/signed_in_member.h"
#include "support/test_deadline.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

/// The sample site's members, their activity, the leaderboard and the community's feeds on a site double on
/// 127.0.0.1, without a window; `signIn` makes a sample member current with the site's own token and rank.
/// The catalogue starts without its own review, so the feeds show what a test seeds.
struct CommunitySite : SignedInMember
{
    SampleSite sample;
    SampleSiteCatalogue catalogue {sample};
    SampleSiteInbox inbox {sample};
    SampleSiteCommunity community {sample, inbox};
    SampleSiteProfileActivity activity {sample, catalogue, community};
    SampleSiteTicketLog ticketLog {sample, community};
    SampleSiteLeaderboard leaderboard {sample, catalogue, community, activity, ticketLog};

    static constexpr int cinefilo = 1;
    static constexpr int moviegoer = 2;
    static constexpr int kinofan = 3;
    static constexpr int firstEntry = 1001;

    CommunitySite()
    {
        catalogue.reviews.clear();
        catalogue.votes.clear();
        sample.install(site);
        community.install(site);
        inbox.install(site);
        catalogue.install(site);
        activity.install(site);
        ticketLog.install(site);
        leaderboard.install(site);
    }

    static QString leaderboardPath() { return SiteDouble::apiPath(u"/leaderboard"); }
    static QString reviewsPath() { return SiteDouble::apiPath(u"/community/reviews"); }
    static QString ratingsPath() { return SiteDouble::apiPath(u"/community/ratings"); }

    /// Signs `username` in against the sample site and makes the member, with its rank, current.
    bool signIn(const QString &username) { return signInToSite(*state, site.origin(), username); }

    /// Entries firstEntry .. firstEntry + count - 1.
    void addEntries(int count)
    {
        for (int i = 0; i < count; ++i) {
            SampleSite::Entry entry;
            entry.id = firstEntry + i;
            entry.title = QStringLiteral("Film %1").arg(i + 1);
            entry.contentType = QStringLiteral("pelicula");
            entry.year = 1950 + i;
            sample.entries.append(entry);
        }
    }

    /// A review by `member` of entry i, on 1 March 2025 + i days (+ `dayOffset`).
    void seedReviews(int member, int count, int firstId = 5000, int dayOffset = 0)
    {
        for (int i = 0; i < count; ++i) {
            SampleSiteCatalogue::Review review;
            review.id = firstId + i;
            review.entryId = firstEntry + i;
            review.userId = member;
            review.content = QStringLiteral("Review %1 by %2.").arg(i + 1).arg(member);
            review.kind = QStringLiteral("critique");
            review.lang = QStringLiteral("en");
            review.dateGmt = QDate(2025, 3, 1).addDays(i + dayOffset).toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral(" 10:00:00");
            catalogue.reviews.append(review);
        }
    }

    /// `member` rates entry i (i % 10) + 1 on 1 February 2025 + i days.
    void seedRatings(int member, int count)
    {
        for (int i = 0; i < count; ++i) {
            catalogue.ratings.insert({member, firstEntry + i}, double(i % 10 + 1));
            activity.ratedAt.insert({member, firstEntry + i},
                                    QDate(2025, 2, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd"))
                                        + QStringLiteral(" 20:15:00"));
        }
    }

    /// `count` more members, "member<n>", with `ticketsTotal` descending from `top`.
    void addMembers(int count, int top)
    {
        for (int i = 0; i < count; ++i) {
            SampleSite::Member member;
            member.id = 200 + i;
            member.username = QStringLiteral("member%1").arg(i + 1);
            member.email = member.username + QStringLiteral("@example.org");
            member.displayName = QStringLiteral("Member %1").arg(i + 1);
            member.ticketsTotal = top - i;
            member.ticketsCurrent = (top - i) / 2;
            member.rankSlug = QStringLiteral("novato");
            sample.members.append(member);
        }
    }

    /// A leaderboard page of `count` scripted rows from position `firstRank`, of `totalPages`, each member
    /// named "<tag><position>" with id 500 + position; `viewerEntry` adds the viewer's own row.
    static ScriptedResponse board(int count, int totalPages = 1, int firstRank = 1, const QString &tag = {},
                                  const QJsonValue &viewerEntry = QJsonValue())
    {
        QJsonArray entries;
        for (int i = 0; i < count; ++i)
            entries.append(row(firstRank + i, 1000 - firstRank - i, 500 + firstRank + i,
                               (tag.isEmpty() ? QStringLiteral("m") : tag) + QString::number(firstRank + i)));
        QJsonObject body {{QStringLiteral("success"), true},
                          {QStringLiteral("period"), QStringLiteral("all")},
                          {QStringLiteral("entries"), entries},
                          {QStringLiteral("pagination"), QJsonObject {{QStringLiteral("total_pages"), totalPages}}}};
        if (!viewerEntry.isNull())
            body.insert(QStringLiteral("viewer_entry"), viewerEntry);
        return ScriptedResponse::json(200, body);
    }

    static QJsonObject row(int rank, int value, int id, const QString &username, const QString &rankSlug = {})
    {
        return {{QStringLiteral("rank"), rank},
                {QStringLiteral("value"), value},
                {QStringLiteral("user"),
                 QJsonObject {{QStringLiteral("id"), id},
                              {QStringLiteral("username"), username},
                              {QStringLiteral("display_name"), QString()},
                              {QStringLiteral("rank_slug"), rankSlug}}}};
    }

    QList<RecordedRequest> requestsTo(const QString &path) const { return site.requestsTo(path); }
};
