/*
 * Checks how a long review thread is read and added to: paging, the language filter, the sort
 * order and a first critique. After each change the test compares the labels on the page with the
 * query of the latest request the site recorded for the thread, so display and request must agree.
 * Labels are polled first and requests mostly read after them, because a label that has changed
 * shows that its request has already been made. Filter, page and sort carry over from step to
 * step, which fixes their order.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

// The review thread of the real client against the sample site: the sample member opens an entry with a long
// thread, reads and pages it, changes the sort and the language filter, and publishes a first critique.
class TestE2eReviewThread : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    // Clicks the control until `done` holds: a click that lands while the thread still scrolls its header
    // into view may miss its control, as a member's would.
    static bool clickUntil(ClientProcess &client, const QString &name, const std::function<bool()> &done)
    {
        // The limit covers all rounds together, and each round may wait up to 1.5 s for its click
        // to take effect.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            // A missing or disabled control ends the attempt at once; only clicks that were
            // accepted but had no effect are repeated.
            if (!client.command(u"click "_s + name).endsWith(u" clicked enabled"_s))
                return false;
            // The wait before another click matters for controls such as the next-page button,
            // where a second accepted click would move past the page that done looks for.
            if (waitFor(done, 1500))
                return true;
        }
        return false;
    }

    QList<RecordedRequest> threadRequests() const
    {
        // Holds both the page loads and the published review, as they share this path; callers who
        // want one kind must filter by method.
        return _e2e->site().requestsTo(SiteDouble::apiPath(u"/library/102/reviews"));
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        // The thread is added before the site starts, so the client's first load already finds it.
        _e2e->world().catalogue.addLongReviewThread(102);
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void aMemberReadsPagesSortsFiltersAndPublishes()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        QCOMPARE(client.command(u"go /library/102"_s), u"value go /library/102"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library/102"_s), 10000);
        QVERIFY(client.waitForControl(u"reviewsOthersHeader"_s));
        // The member's language first: the English reviews, two pages of them.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"reviewsOthersTitle"_s, u"text"_s), u"REVIEWS (14)"_s, 10000);
        QCOMPARE(client.read(u"reviewsPageOf"_s, u"text"_s), u"Page 1 of 2"_s);
        QCOMPARE(threadRequests().constLast().queryValue(u"lang"_s), u"en"_s);
        QCOMPARE(threadRequests().constLast().queryValue(u"sort"_s), u"popular"_s);
        QVERIFY(!_e2e->site().requestsTo(SiteDouble::apiPath(u"/library/102/reviews/me")).isEmpty());

        // All languages: three pages.
        QVERIFY(client.command(u"click reviewsLanguageToggle"_s).endsWith(u" clicked enabled"_s));
        // Both totals fit pages of 12: the 14 English reviews fill two, and all 34 need three.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"reviewsPageOf"_s, u"text"_s), u"Page 1 of 3"_s, 10000);
        QCOMPARE(client.read(u"reviewsOthersTitle"_s, u"text"_s), u"REVIEWS (34)"_s);
        // An empty value here stands for no language filter on the request.
        QVERIFY(threadRequests().constLast().queryValue(u"lang"_s).isEmpty());

        QVERIFY(clickUntil(client, u"reviewsNextPage"_s,
                           [&client] { return client.read(u"reviewsPageOf"_s, u"text"_s) == u"Page 2 of 3"_s; }));
        QCOMPARE(threadRequests().constLast().queryValue(u"page"_s), u"2"_s);

        // The newest first: back to page 1 in the new order.
        QVERIFY(clickUntil(client, u"reviewsSortMenu"_s, [&client] {
            return !client.command(u"read sortOption_recent text"_s).startsWith(u"hook"_s);
        }));
        QVERIFY(client.command(u"click sortOption_recent"_s).endsWith(u" clicked enabled"_s));
        // The page label, the request and the end of loading are each awaited, since the label can
        // return to page 1 before the newly sorted reviews have arrived.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"reviewsPageOf"_s, u"text"_s), u"Page 1 of 3"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(threadRequests().constLast().queryValue(u"sort"_s), u"recent"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"reviewsPageBar"_s, u"loading"_s), u"false"_s, 10000);
        QCOMPARE(client.read(u"reviewsSortMenu/sortLabel"_s, u"text"_s), u"Most recent"_s);

        // A first critique.
        QVERIFY(client.waitForControl(u"reviewsCritiqueComposer"_s));
        QString critique;
        // The sentence has 54 characters with its trailing space. Four copies make 216, still
        // under 220, so a fifth brings the text to 270, or 269 once trimmed.
        while (critique.size() < 220)
            critique += u"Cléo waits for a verdict and learns to look at Paris. "_s;
        QCOMPARE(client.command(u"type reviewsCritiqueComposer/composerEditor "_s + critique).section(u' ', 0, 0),
                 u"value"_s);
        // The counter ignores the trailing space and reads "269/200"; the posted content below is
        // trimmed in the same way.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"reviewsCritiqueComposer/reviewComposerCounter"_s, u"text"_s),
                                  u"%1/200"_s.arg(critique.trimmed().size()), 10000);
        QVERIFY(
            client.command(u"click reviewsCritiqueComposer/reviewComposerPublish"_s).endsWith(u" clicked enabled"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Review published"_s), 10000);
        // Run after the success message, when the POST has been recorded. Filtering by method
        // leaves out the page loads on the same path, so a size of 1 means the critique was sent
        // once.
        const QList<RecordedRequest> posts = [this] {
            QList<RecordedRequest> found;
            for (const RecordedRequest &request : threadRequests()) {
                if (request.method == "POST")
                    found.append(request);
            }
            return found;
        }();
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
        QCOMPARE(body.value(u"content"_s).toString(), critique.trimmed());
        QCOMPARE(body.value(u"kind"_s).toString(), u"critique"_s);
        QCOMPARE(body.value(u"lang"_s).toString(), u"en"_s);
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"reviewsMyTitle"_s, u"text"_s), u"YOUR REVIEWS (1)"_s, 10000);
        QVERIFY(client.waitForControl(u"reviewsRewatchButton"_s));
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eReviewThread)
#include "test_e2e_review_thread.moc"
