#pragma once

#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site/sample_site_profile_activity.h"
#include "doubles/site/sample_site_sign_in.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/kit_window.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

/// The sample site's members with a profile's activity, behind the kit's window ground: no reviews to start
/// with, and `seed` gives a member watches, ratings and reviews of generated entries (ids from 1001), one day
/// apart.
struct ProfileTabsSite
{
    KitWindow w;
    SampleSite sample;
    SampleSiteCatalogue catalogue {sample};
    SampleSiteInbox inbox {sample};
    SampleSiteCommunity community {sample, inbox};
    SampleSiteProfileActivity activity {sample, catalogue, community};

    static constexpr int firstEntry = 1001;

    bool start()
    {
        if (!w.start())
            return false;
        S::load(QStringLiteral("en"));
        // The catalogue starts with a review by Movie Goer (and a reply to it); the profile tests count
        // only the activity they seed.
        catalogue.reviews.clear();
        sample.install(w.site);
        community.install(w.site);
        inbox.install(w.site);
        catalogue.install(w.site);
        activity.install(w.site);
        return true;
    }

    /// Entries firstEntry .. firstEntry + count - 1.
    void addEntries(int count)
    {
        const QStringList titles = {QStringLiteral("Stalker"), QStringLiteral("Vertigo"), QStringLiteral("Ordet"),
                                    QStringLiteral("Persona"), QStringLiteral("Tokyo Story")};
        for (int i = 0; i < count; ++i) {
            SampleSite::Entry entry;
            entry.id = firstEntry + i;
            entry.title = titles.at(i % titles.size()) + QStringLiteral(" %1").arg(i + 1);
            entry.contentType = QStringLiteral("pelicula");
            entry.year = 1950 + i;
            sample.entries.append(entry);
        }
    }

    /// `count` watches of distinct entries a day apart from 1 January 2025 (entry i on day i), then
    /// `rewatches` more of the first entry, undated.
    void seedWatches(int member, int count, int rewatches = 0)
    {
        int id = 1;
        for (int i = 0; i < count; ++i)
            catalogue.watches.append(
                {id++, member, firstEntry + i, QDate(2025, 1, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd"))});
        for (int i = 0; i < rewatches; ++i)
            catalogue.watches.append({id++, member, firstEntry, QString()});
    }

    /// Entry i rated (i % 10) + 1 on 1 February 2025 + i days at 20:15 UTC.
    void seedRatings(int member, int count)
    {
        for (int i = 0; i < count; ++i) {
            catalogue.ratings.insert({member, firstEntry + i}, double(i % 10 + 1));
            activity.ratedAt.insert({member, firstEntry + i},
                                    QDate(2025, 2, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd"))
                                        + QStringLiteral(" 20:15:00"));
        }
    }

    /// A review of entry i on 1 March 2025 + i days; the fifth has two likes, so it is the most popular.
    void seedReviews(int member, int count)
    {
        for (int i = 0; i < count; ++i) {
            SampleSiteCatalogue::Review review;
            review.id = 5000 + i;
            review.entryId = firstEntry + i;
            review.userId = member;
            review.content = QStringLiteral("Review %1: the light in the last reel stays with you.").arg(i + 1);
            review.kind = QStringLiteral("critique");
            review.lang = QStringLiteral("en");
            review.dateGmt
                = QDate(2025, 3, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00");
            catalogue.reviews.append(review);
        }
        if (count > 4) {
            catalogue.votes.append({5004, 1, 1, QString()});
            catalogue.votes.append({5004, 3, 1, QString()});
        }
    }

    /// Signs `username` in against the sample site and makes the member current.
    bool signIn(const QString &username)
    {
        const std::optional<SiteSignIn> answer = postSiteSignIn(w.site.origin(), username);
        if (!answer)
            return false;
        ReelmondeUser member;
        member.id = answer->user.value(QStringLiteral("id")).toInt();
        member.username = username;
        member.dateFormat = QStringLiteral("dd/MM/yyyy");
        w.state->setCurrentUser(member);
        w.state->setAuthToken(answer->token);
        return member.id > 0;
    }

    QList<RecordedRequest> requestsTo(int member, const QString &feed) const
    {
        return w.site.requestsTo(SiteDouble::apiPath(QStringLiteral("/user/%1/%2").arg(member).arg(feed)));
    }
};
