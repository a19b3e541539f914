/*
 * Reads a seeded ledger through getMycredTicketLog, the call behind the ticket history. init puts
 * the ticket log double on top of the sample site and its community, with a fixed clock, and seeds
 * a titan member with rows of many kinds. The tests then sign in and check who may read, which
 * rows a filter lets through, and whether the details of a row survive decoding.
 */
#include "support/community_api_fixture.h"
#include "support/test_case.h"

#include "api/api_client.h"
#include "api/reelmonde_tickets_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site/sample_site_ticket_log.h"
#include "model/ticket/mycred_ticket_log_entry.h"
#include "support/fail_on_warnings.h"
#include "json/json_writer.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using Fixture = CommunityApiFixture;

// The sample site's ledger as the ticket history reads it: only a titan may read it, and it honours the member,
// the following scope, the references and the days it is asked for.
class TestTicketLogSampleSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<Fixture>();
        _sample = std::make_unique<SampleSite>();
        _inbox = std::make_unique<SampleSiteInbox>(*_sample);
        _community = std::make_unique<SampleSiteCommunity>(*_sample, *_inbox);
        _log = std::make_unique<SampleSiteTicketLog>(*_sample, *_community);
        // The clock is set before seedTitan runs, so rows dated by it fall on the same days in
        // each run. The "three days" case needs that: 72 hours can hold two or three rows that lie
        // 30 hours apart, depending on where they start.
        _log->now = [] { return QDateTime(QDate(2026, 5, 31), QTime(12, 0), QTimeZone::utc()); };
        _log->seedTitan();
        _sample->install(_f->site);
        _community->install(_f->site);
        _inbox->install(_f->site);
        // Installed after the community, which answers the same ledger request by itself and lets
        // moviegoer read it. The tests here need the log double's answer, with its rank check, to
        // be the one given.
        _log->install(_f->site);
    }

    // The fixture with its site goes before the doubles that installed routes on it, and the
    // doubles go in the reverse order of their building.
    void cleanup()
    {
        _f.reset();
        _log.reset();
        _community.reset();
        _inbox.reset();
        _sample.reset();
    }

    // The refusal is an answer with success false and a code, so it is read from the map like any
    // other result.
    void rankRefusal()
    {
        signInAs(u"moviegoer"_s);
        const QVariantMap answer = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({}));
        QCOMPARE(answer.value(u"success"_s), QVariant(false));
        QCOMPARE(answer.value(u"code"_s), QVariant(u"reelmonde_rank_required"_s));
    }

    // A userId of 0 and an empty string stand for a filter that is not set. Each row of the table
    // sets few filters, so that a wrong count points to one of them.
    void filters_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("refs");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("members");
        // 132 rows are the titan's 120 and 12 of the other three members.
        QTest::newRow("the whole community") << 0 << QString() << QString() << QString() << QString() << 132
                                             << QList<int> {1, 2, 3, SampleSiteTicketLog::titanId};
        QTest::newRow("one member") << SampleSiteTicketLog::titanId << QString() << QString() << QString() << QString()
                                    << 120 << QList<int> {SampleSiteTicketLog::titanId};
        // The titan follows member 2 alone, who owns 4 of those 12 rows.
        QTest::newRow("members followed")
            << 0 << u"following"_s << QString() << QString() << QString() << 4 << QList<int> {2};
        QTest::newRow("the roulette") << SampleSiteTicketLog::titanId << QString() << u"reelmonde_roulette_spin"_s
                                      << QString() << QString() << 15 << QList<int> {SampleSiteTicketLog::titanId};
        // One row every 30 hours: the 1st to the 3rd of May, both days inclusive, hold three rows.
        QTest::newRow("three days") << SampleSiteTicketLog::titanId << QString() << QString() << u"2026-05-01"_s
                                    << u"2026-05-03"_s << 3 << QList<int> {SampleSiteTicketLog::titanId};
    }

    void filters()
    {
        QFETCH(int, userId);
        QFETCH(QString, scope);
        QFETCH(QString, refs);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, total);
        QFETCH(QList<int>, members);
        signInAs(SampleSiteTicketLog::titanUsername.toString());
        ReelmondeTicketsApi::LedgerQuery query;
        // The total comes from the pagination and counts beyond the page, but the loop below sees
        // at most 100 rows. With 132 rows in all, each expected member must therefore have a row
        // on the first page.
        query.perPage = 100;
        query.userId = userId;
        query.userScope = scope;
        query.refs = refs;
        query.dateFrom = from;
        query.dateTo = to;
        const QVariantMap answer = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog(query));
        QCOMPARE(answer.value(u"success"_s), QVariant(true));
        QCOMPARE(answer.value(u"pagination"_s).toMap().value(u"total"_s).toInt(), total);
        // Collects the owners of the rows, since a right total could still hide rows of the wrong
        // member.
        QSet<int> seen;
        for (const QVariant &item : answer.value(u"items"_s).toList()) {
            const auto row = item.value<MycredTicketLogEntry>();
            seen.insert(row.userId);
            if (!refs.isEmpty())
                QCOMPARE(row.ref, refs);
            if (!from.isEmpty()) {
                // The day is worked out in UTC; in local time a row near midnight could land on
                // the neighbouring day and fail. Both bounds count as inside.
                const QDate day = QDateTime::fromSecsSinceEpoch(row.time, QTimeZone::utc()).date();
                QVERIFY(day >= QDate::fromString(from, Qt::ISODate) && day <= QDate::fromString(to, Qt::ISODate));
            }
        }
        // A QSet has no fixed order, so the ids are sorted to match the ascending lists in the
        // table. titanId stands last there and must stay the highest.
        QList<int> sorted = seen.values();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, members);
    }

    // Counts the rows whose optional details were decoded, over the whole of the titan's ledger.
    void rowsCarryTheirDetails()
    {
        signInAs(SampleSiteTicketLog::titanUsername.toString());
        int links = 0, badges = 0, votes = 0, ratings = 0, transfers = 0;
        // 120 rows at 50 a page make three pages: 50, 50 and 20.
        for (int page = 1; page <= 3; ++page) {
            const QVariantMap answer = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog(
                {.page = page, .userId = SampleSiteTicketLog::titanId, .perPage = 50}));
            for (const QVariant &item : answer.value(u"items"_s).toList()) {
                const auto row = item.value<MycredTicketLogEntry>();
                // Each comparison adds 1 when true, so the sums count rows.
                links += row.libraryEntryId > 0;
                badges += row.badge.has_value();
                votes += row.commentVote.has_value();
                ratings += row.libraryRating.has_value();
                transfers += row.transfer.has_value();
            }
        }
        // Lower bounds, not exact counts: the mix of seeded rows may change as long as each kind
        // stays well represented.
        QVERIFY(links > 20);
        QVERIFY(badges > 3);
        QVERIFY(votes > 5);
        QVERIFY(ratings > 3);
        QVERIFY(transfers > 3);
    }

private:
    // Fetches a token over the login route and gives it to the fixture. A failed comparison here
    // leaves only this helper, not the test that called it.
    void signInAs(const QString &username)
    {
        const OrderedJsonObject body {{u"login"_s, username}, {u"password"_s, SampleSite::samplePassword.toString()}};
        const ApiResponse response = Fixture::run(ApiClient::send(
            {.method = "POST", .path = u"/auth/login"_s, .body = body.toJson(), .tokenPolicy = TokenPolicy::None}));
        QCOMPARE(response.statusCode, 200);
        _f->signIn(QJsonDocument::fromJson(response.body).object().value(u"token").toString());
    }

    std::unique_ptr<Fixture> _f;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<SampleSiteInbox> _inbox;
    std::unique_ptr<SampleSiteCommunity> _community;
    std::unique_ptr<SampleSiteTicketLog> _log;
};

REELMONDE_GUILESS_TEST_CASE(TestTicketLogSampleSite)
#include "test_ticket_log_sample_site.moc"
