#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_ticket_log.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The ticket history of the real client against the sample site: the titan opens it, pages forward, filters by
// the daily roulette and a range of days picked in the calendar, looks a member up, and opens an entry from a
// card.
class TestE2eTicketHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    QList<RecordedRequest> loads() const { return _e2e->site().requestsTo(SiteDouble::apiPath(u"/mycred/ticket-log")); }
    QString lastLoad(const QString &key) const
    {
        return loads().isEmpty() ? u"-"_s : loads().constLast().queryValue(key);
    }
    bool lastLoadHas(const QString &key) const { return !loads().isEmpty() && loads().constLast().hasQueryKey(key); }

    static bool clicked(ClientProcess &client, const QString &name)
    {
        return client.waitForControl(name) && client.command(u"click "_s + name).startsWith(u"value"_s);
    }
    // Opens the filter sheet and waits for its fields.
    static bool openFilters(ClientProcess &client)
    {
        return clicked(client, u"ticketHistoryFilters"_s) && client.waitForControl(u"ticketHistoryFiltersApply"_s);
    }
    // Waits until no visible control is named `name` (a menu or dialog has closed).
    static bool gone(ClientProcess &client, const QString &name)
    {
        return QTest::qWaitFor(
            [&client, &name] { return client.command(u"read "_s + name + u" visible"_s).startsWith(u"hook-error"_s); },
            10000);
    }
    // Chooses a record type in the open sheet and waits for its menu to close.
    static bool chooseRecordType(ClientProcess &client, const QString &group)
    {
        const QString choice = u"choice_"_s + group;
        return clicked(client, u"ticketHistoryRefTypeField"_s) && clicked(client, choice) && gone(client, choice);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void theTitansLedger()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(SampleSiteTicketLog::titanUsername.toString(), SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openTicketHistory"_s), u"value open openTicketHistory"_s);
        QVERIFY(client.waitForControl(u"ticketHistoryCard"_s));
        QCOMPARE(lastLoad(u"per_page"_s), u"50"_s);
        QVERIFY(!lastLoadHas(u"user_id"_s));

        // Forward one page.
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read ticketHistoryNextPage enabled"_s),
                                  u"value ticketHistoryNextPage enabled true"_s, 10000);
        // The welcome snack bar over the paging bar has gone.
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read snackBar visible"_s).startsWith(u"hook-error"_s), 15000);
        QVERIFY(clicked(client, u"ticketHistoryNextPage"_s));
        QTRY_COMPARE_WITH_TIMEOUT(lastLoad(u"page"_s), u"2"_s, 10000);
        QVERIFY(client.waitForControl(u"ticketHistoryCard"_s));

        // The daily roulette between the 1st and the 3rd of last month, picked in the calendar.
        QVERIFY(openFilters(client));
        QVERIFY(chooseRecordType(client, u"roulette"_s));
        QCOMPARE(client.command(u"read ticketHistoryRefTypeField/dropdownValue text"_s),
                 u"value ticketHistoryRefTypeField/dropdownValue text Daily roulette"_s);
        QVERIFY(clicked(client, u"ticketHistoryDatesField"_s));
        QVERIFY(clicked(client, u"datePickerPrevious"_s));
        QVERIFY(clicked(client, u"datePickerDay_1"_s));
        QVERIFY(clicked(client, u"datePickerDay_3"_s));
        QVERIFY(clicked(client, u"saveButton"_s));
        const QDate first = QDate::currentDate().addMonths(-1);
        const QString from = QDate(first.year(), first.month(), 1).toString(Qt::ISODate);
        const QString to = QDate(first.year(), first.month(), 3).toString(Qt::ISODate);
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read ticketHistoryDatesValue text"_s).section(u' ', 3),
                                  from + u" \u2014 "_s + to, 10000);
        QVERIFY(gone(client, u"datePickerPrevious"_s));
        QVERIFY(clicked(client, u"ticketHistoryFiltersApply"_s));
        QTRY_COMPARE_WITH_TIMEOUT(lastLoad(u"refs"_s), u"reelmonde_roulette_spin"_s, 10000);
        QVERIFY(gone(client, u"ticketHistoryFiltersApply"_s));
        QCOMPARE(lastLoad(u"date_from"_s), from);
        QCOMPARE(lastLoad(u"date_to"_s), to);
        QCOMPARE(lastLoad(u"page"_s), u"1"_s);
        QVERIFY(client.waitForControl(u"ticketHistoryChip_dates"_s));
        QVERIFY(client.waitForControl(u"ticketHistoryChip_ref"_s));

        // Reset, then look a member up: the one match is applied at once.
        QVERIFY(openFilters(client));
        QVERIFY(clicked(client, u"ticketHistoryFiltersReset"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!lastLoadHas(u"refs"_s) && !lastLoadHas(u"date_from"_s), 10000);
        QVERIFY(gone(client, u"ticketHistoryFiltersReset"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read ticketHistoryChip_ref visible"_s).startsWith(u"hook-error"_s),
                                 10000);
        QCOMPARE(client.command(u"type ticketHistorySearch moviegoer"_s),
                 u"value ticketHistorySearch text moviegoer"_s);
        QCOMPARE(client.command(u"key ticketHistorySearch Return"_s), u"value ticketHistorySearch key Return"_s);
        QTRY_COMPARE_WITH_TIMEOUT(lastLoad(u"user_id"_s), u"2"_s, 10000);
        QVERIFY(clicked(client, u"ticketHistorySearchClear"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!lastLoadHas(u"user_id"_s), 10000);

        // The comments published link their entries; the newest card opens its entry page.
        int entryId = 0;
        int linked = 0;
        for (const SampleSiteTicketLog::Row &row : _e2e->world().ticketLog.rows) {
            if (row.ref == u"approved_comment") {
                entryId = row.entryId;
                ++linked;
            }
        }
        QVERIFY(entryId > 0);
        QVERIFY(openFilters(client));
        QVERIFY(chooseRecordType(client, u"comment_published"_s));
        QVERIFY(clicked(client, u"ticketHistoryFiltersApply"_s));
        QTRY_COMPARE_WITH_TIMEOUT(lastLoad(u"refs"_s), u"approved_comment"_s, 10000);
        QVERIFY(gone(client, u"ticketHistoryFiltersApply"_s));
        QVERIFY(gone(client, u"ticketHistoryPageSpinner"_s));
        QVERIFY(clicked(client, u"ticketHistoryDetail@0"_s));
        const QString route = u"/library/"_s + QString::number(entryId);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(route), 10000);
        QVERIFY(client.waitForControl(u"libraryEntryTitle"_s));
        // The route's extra carries the page's linked rows as neighbours, the tapped one first.
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read libraryEntryCounter text"_s),
                                  u"value libraryEntryCounter text 1 / "_s + QString::number(linked), 10000);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eTicketHistory)
#include "test_e2e_ticket_history.moc"
