#pragma once

#include "core/user_preferences.h"
#include "doubles/site/sample_site_watch_stats.h"
#include "widget/profile/profile_tabs_site_fixture.h"

#include <QDate>
#include <QSettings>

/// The profile fixture with the statistics routes: watches of the fixed entries by Movie Goer (2) and
/// Cinéfilo (1) in the current month and in earlier periods, ratings and reviews, and a viewer whose rank
/// the test picks on the client.
struct ProfileStatsSite : ProfileTabsSite
{
    SampleSiteWatchStats stats {sample, catalogue, activity};

    static constexpr int member = 2;
    static constexpr int otherMember = 1;

    bool start()
    {
        if (!ProfileTabsSite::start())
            return false;
        stats.install(w.site);
        stats.addSampleFacts();
        return true;
    }

    /// The first `days` days of this month hold watches of the fixed entries (one of them twice); a watch
    /// a year ago and one undated; ratings this month; two reviews, one of them liked.
    void seedActivity(int days = 4)
    {
        const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        const QList<int> fixed = {101, 102, 103, 104};
        int id = 900;
        for (int day = 0; day < days; ++day)
            catalogue.watches.append({id++, member, fixed.at(day % 4), first.addDays(day).toString(u"yyyy-MM-dd")});
        catalogue.watches.append({id++, member, 101, first.toString(u"yyyy-MM-dd")});
        catalogue.watches.append({id++, member, 102, first.addYears(-1).toString(u"yyyy-MM-dd")});
        catalogue.watches.append({id++, member, 103, QString()});
        catalogue.watches.append({id++, otherMember, 104, first.toString(u"yyyy-MM-dd")});
        const QList<std::pair<int, double>> rated = {{101, 9}, {102, 7.5}, {103, 8}};
        for (const auto &[entry, rating] : rated) {
            catalogue.ratings.insert({member, entry}, rating);
            activity.ratedAt.insert({member, entry}, first.toString(u"yyyy-MM-dd") + u" 20:00:00");
        }
        for (int i = 0; i < 2; ++i) {
            SampleSiteCatalogue::Review review;
            review.id = 8000 + i;
            review.entryId = fixed.at(i);
            review.userId = member;
            review.content = QStringLiteral("A review.");
            review.kind = i == 1 ? QStringLiteral("rewatch") : QStringLiteral("critique");
            review.lang = QStringLiteral("en");
            review.dateGmt = first.toString(u"yyyy-MM-dd") + u" 10:00:00";
            catalogue.reviews.append(review);
        }
        catalogue.votes.append({8000, otherMember, 1, QString()});
    }

    /// Signs `username` in and gives the client's current member `rank`.
    bool signInWithRank(const QString &username, const QString &rank)
    {
        if (!signIn(username))
            return false;
        ReelmondeUser user = w.state->currentUser();
        user.rankSlug = rank;
        w.state->setCurrentUser(user);
        return true;
    }

    /// A viewer with only a rank on the client, without a session on the site.
    void viewerWithRank(const QString &rank)
    {
        ReelmondeUser user;
        user.id = 77;
        user.username = QStringLiteral("viewer");
        user.rankSlug = rank;
        w.state->setCurrentUser(user);
    }

    /// Stores `text` as the saved filters, as any earlier version may have written it.
    void saveFiltersText(const QString &text)
    {
        QSettings settings(UserPreferences::fileName(w.state->config().resolvedDataDir()), QSettings::IniFormat);
        settings.setValue(QStringLiteral("reelmonde_profile_stats_filters"), text);
        settings.sync();
    }

    QList<RecordedRequest> statsRequests(bool ofCommunity, bool breakdowns, int memberId = member) const
    {
        const QString base = ofCommunity ? QStringLiteral("/community/watch-stats")
                                         : QStringLiteral("/user/%1/watch-stats").arg(memberId);
        return w.site.requestsTo(SiteDouble::apiPath(breakdowns ? base + u"/breakdowns" : base));
    }
};
