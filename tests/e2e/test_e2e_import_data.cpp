#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "core/reelmonde_secure_storage.h"
#include "doubles/site/sample_site.h"
#include "generated/s.h"
#include "support/task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The data import of the real client against the sample site: a member opens the import page, picks a
// Letterboxd ratings export, resolves a conflict through the search sheet, leaves another out, switches
// overwriting on and applies; the done screen shows the site's counts and the site holds the ratings.
class TestE2eImportData : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    static QString readPage(ClientProcess &client, const QString &property)
    {
        return client.command(u"read importDataPage "_s + property).section(u' ', 3);
    }

    static bool clicked(ClientProcess &client, const QString &name)
    {
        return client.waitForControl(name)
            && client.command(u"click "_s + name) == u"value "_s + name + u" clicked enabled"_s;
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
        _e2e->world().dataImport.addEntries(_e2e->origin());
    }

    void cleanup()
    {
        awaitTask(ReelmondeSecureStorage().removeToken());
        _e2e.reset();
    }

    void memberImportsRatings()
    {
        SampleSiteCatalogue &catalogue = _e2e->world().catalogue;
        const int memberId = _e2e->world().sample.members.constFirst().id;
        // Stalker is rated already: only overwriting replaces it.
        catalogue.ratings.insert({memberId, 211}, 6);
        const QString ratings = QStringLiteral(IMPORT_FIXTURES_DIR) + u"/review/ratings.csv"_s;

        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openImportData"_s), u"value open openImportData"_s);
        QVERIFY(clicked(client, u"importSelectFile"_s));
        QTRY_VERIFY(client.lines().contains(u"file-dialog"_s));
        QCOMPARE(client.command(u"pick "_s + ratings), u"value pick "_s + ratings);
        // Matched: Solaris and The Thing have several entries each, one title is not in the catalogue, and
        // "EO" and "M" only stand inside other titles: those three are the member's to find.
        QTRY_COMPARE_WITH_TIMEOUT(readPage(client, u"stage"_s), u"2"_s, 20000);
        QCOMPARE(client.command(u"read importChipConflicts count"_s), u"value importChipConflicts count 2"_s);
        QCOMPARE(client.command(u"read importChipNotFound count"_s), u"value importChipNotFound count 3"_s);
        QCOMPARE(client.command(u"read importApply enabled"_s), u"value importApply enabled false"_s);

        // The first conflict through the sheet: its tile opens the search, the first result is taken.
        QVERIFY(clicked(client, u"importChipConflicts"_s));
        QVERIFY(clicked(client, u"importRowCard@0"_s));
        QVERIFY(client.waitForControl(u"importSearchResult@1"_s));
        QVERIFY(clicked(client, u"importSearchResult@0"_s));
        QTRY_COMPARE(client.command(u"read importChipConflicts count"_s), u"value importChipConflicts count 1"_s);
        QTRY_VERIFY(client.command(u"read importSearchSheet visible"_s).startsWith(u"hook-error"_s));
        // The other one is left out.
        QVERIFY(clicked(client, u"importRowOmit"_s));
        QTRY_COMPARE(client.command(u"read importChipConflicts count"_s), u"value importChipConflicts count 0"_s);
        QVERIFY(clicked(client, u"importChipAll"_s));
        QVERIFY(clicked(client, u"importOverwriteSwitch"_s));
        QTRY_COMPARE(client.command(u"read importOverwriteSwitch checked"_s),
                     u"value importOverwriteSwitch checked true"_s);
        QTRY_COMPARE(client.command(u"read importApply enabled"_s), u"value importApply enabled true"_s);
        // The welcome message of the sign-in lies over the page's bottom bar for its few seconds, and a press
        // there only hides it, as a press on any message does: Apply is pressed once it has gone.
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read snackBarHost visible"_s).startsWith(u"hook-error"_s), 10000);
        QCOMPARE(client.command(u"click importApply"_s).section(u' ', 2), u"clicked enabled"_s);
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->site().requestsTo(SiteDouble::apiPath(u"/migrate/ratings"_s)).size(),
                                  qsizetype(1), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(readPage(client, u"stage"_s), u"4"_s, 20000);
        QVERIFY(client.waitForControl(u"importDoneView"_s));

        // Amélie, the chosen Solaris, Romeo + Juliet and Cría cuervos are new; Stalker's rating is replaced.
        QCOMPARE(readPage(client, u"imported"_s), u"4"_s);
        QCOMPARE(readPage(client, u"updated"_s), u"1"_s);
        QCOMPARE(readPage(client, u"skipped"_s), u"0"_s);
        QCOMPARE(catalogue.ratings.value({memberId, 205}), 9.0);
        QCOMPARE(catalogue.ratings.value({memberId, 211}), 10.0);
        QCOMPARE(catalogue.ratings.value({memberId, 204}), 6.0);
        QCOMPARE(catalogue.ratings.value({memberId, 206}), 8.0);
        QVERIFY(catalogue.ratings.value({memberId, 201}) == 8.0 || catalogue.ratings.value({memberId, 202}) == 8.0);
        QVERIFY(!catalogue.ratings.contains({memberId, 207}) && !catalogue.ratings.contains({memberId, 208}));
        const QList<RecordedRequest> posts = _e2e->site().requestsTo(SiteDouble::apiPath(u"/migrate/ratings"));
        QCOMPARE(posts.size(), 1);
        QVERIFY(posts.constFirst().body.contains(R"("overwrite":true)"));

        // "Back" closes the page.
        QVERIFY(clicked(client, u"importDoneBack"_s));
        QTRY_VERIFY(client.command(u"read importDataPage visible"_s).startsWith(u"hook-error"_s));
    }
};

REELMONDE_TEST_CASE(TestE2eImportData)
#include "test_e2e_import_data.moc"
