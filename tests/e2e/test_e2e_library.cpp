#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The library page of the real client against the sample site: a member searches, filters, scrolls into
// the second page, switches the layout, steps through the loaded results on the entry page and comes back
// to the same place; the layout is still chosen after a restart.
class TestE2eLibrary : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    QList<RecordedRequest> libraryRequests() const { return _e2e->site().requestsTo(SiteDouble::apiPath(u"/library")); }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        // Enough entries for a genre to fill more than one result page.
        _e2e->world().sample.generateCatalogue(800);
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void searchFilterScrollOpenAndComeBack()
    {
        QTemporaryDir dataDir;
        {
            ClientProcess client(dataDir.path());
            client.start(_e2e->origin());
            QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
            // The welcome snack bar would cover the filter sheet's buttons: a tap sends it away.
            if (client.command(u"click snackBar"_s).startsWith(u"value"_s))
                QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read snackBar visible"_s).startsWith(u"hook-error"_s), 5000);

            QCOMPARE(client.command(u"go /library"_s), u"value go /library"_s);
            QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library"_s), 10000);
            QVERIFY(client.waitForControl(u"libraryGrid"_s));
            QTRY_VERIFY_WITH_TIMEOUT(!libraryRequests().isEmpty(), 10000);

            // A title search with Enter.
            client.command(u"type librarySearchField Sample entry"_s);
            QCOMPARE(client.command(u"key librarySearchField Return"_s), u"value librarySearchField key Return"_s);
            QTRY_VERIFY_WITH_TIMEOUT(libraryRequests().constLast().queryValue(u"texto_busqueda"_s) == u"Sample entry"_s,
                                     10000);
            QCOMPARE(libraryRequests().constLast().queryValue(u"opcion_busqueda"_s), u"title"_s);

            // A genre from the filter sheet, applied.
            QCOMPARE(client.command(u"click libraryFilters"_s), u"value libraryFilters clicked enabled"_s);
            QVERIFY(client.waitForControl(u"filterGenre"_s));
            client.command(u"click filterGenre"_s);
            QVERIFY(client.waitForControl(u"choice_accion"_s));
            client.command(u"click choice_accion"_s);
            QTRY_COMPARE_WITH_TIMEOUT(client.read(u"filterGenre"_s, u"value"_s), u"accion"_s, 5000);
            // The menu has gone before the next press.
            QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read choice_accion visible"_s).startsWith(u"hook-error"_s), 5000);
            QCOMPARE(client.command(u"click filterApply"_s), u"value filterApply clicked enabled"_s);
            QTRY_VERIFY_WITH_TIMEOUT(libraryRequests().constLast().queryValue(u"genero"_s) == u"accion"_s, 10000);
            QCOMPARE(libraryRequests().constLast().queryValue(u"texto_busqueda"_s), u"Sample entry"_s);
            QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read filterApply visible"_s).startsWith(u"hook-error"_s), 5000);
            QVERIFY(client.waitForControl(u"libraryChip"_s));
            QCOMPARE(client.read(u"libraryChip"_s, u"label"_s), u"Genre: Action"_s);

            // Scrolling to the end asks for page 2 of the same query.
            QVERIFY(client.waitForControl(u"libraryTile"_s));
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    client.command(u"scroll libraryGrid end"_s);
                    return libraryRequests().constLast().queryValue(u"page"_s) == u"2"_s;
                }(),
                15000);
            QCOMPARE(libraryRequests().constLast().queryValue(u"genero"_s), u"accion"_s);

            // The layout switch, kept for the next start.
            // The Layout button offers the layout it switches to.
            QCOMPARE(client.read(u"libraryLayout"_s, u"iconName"_s), u"grid_view"_s);
            QCOMPARE(client.command(u"click libraryLayout"_s), u"value libraryLayout clicked enabled"_s);
            QTRY_COMPARE_WITH_TIMEOUT(client.read(u"libraryLayout"_s, u"iconName"_s), u"view_list"_s, 3000);
            QCOMPARE(client.command(u"click libraryLayout"_s), u"value libraryLayout clicked enabled"_s);
            QTRY_COMPARE_WITH_TIMEOUT(client.read(u"libraryPage"_s, u"listLayout"_s), u"true"_s, 3000);

            // A result opens over the loaded results; Next and Previous step through them.
            client.command(u"scroll libraryGrid 300"_s);
            const QString before = client.read(u"libraryGrid"_s, u"contentY"_s);
            const qsizetype requestsBefore = libraryRequests().size();
            QVERIFY(client.waitForControl(u"libraryCell_10"_s));
            QCOMPARE(client.command(u"click libraryCell_10"_s), u"value libraryCell_10 clicked enabled"_s);
            QVERIFY(client.waitForControl(u"libraryEntryNavigatorPage"_s));
            QVERIFY(client.waitForControl(u"libraryEntryTitle"_s));
            QTRY_VERIFY_WITH_TIMEOUT(!client.read(u"libraryEntryTitle"_s, u"text"_s).isEmpty(), 10000);
            const QString opened = client.read(u"libraryEntryTitle"_s, u"text"_s);
            QCOMPARE(client.command(u"click libraryEntryNext"_s), u"value libraryEntryNext clicked enabled"_s);
            QTRY_VERIFY_WITH_TIMEOUT(client.read(u"libraryEntryTitle"_s, u"text"_s) != opened, 10000);
            const QString next = client.read(u"libraryEntryTitle"_s, u"text"_s);
            QCOMPARE(client.command(u"click libraryEntryNext"_s), u"value libraryEntryNext clicked enabled"_s);
            QTRY_VERIFY_WITH_TIMEOUT(client.read(u"libraryEntryTitle"_s, u"text"_s) != next, 10000);
            QCOMPARE(client.command(u"click libraryEntryPrev"_s), u"value libraryEntryPrev clicked enabled"_s);
            QTRY_COMPARE_WITH_TIMEOUT(client.read(u"libraryEntryTitle"_s, u"text"_s), next, 10000);

            // Back: the same results, filters and scroll position, with nothing reloaded.
            QCOMPARE(client.command(u"click appBarBack"_s), u"value appBarBack clicked enabled"_s);
            QVERIFY(client.waitForControl(u"libraryGrid"_s));
            // Within a pixel: the list of rows may round its place as it is shown again.
            QTRY_VERIFY_WITH_TIMEOUT(
                std::abs(client.read(u"libraryGrid"_s, u"contentY"_s).toDouble() - before.toDouble()) < 1, 5000);
            QCOMPARE(client.read(u"libraryChip"_s, u"label"_s), u"Genre: Action"_s);
            QCOMPARE(libraryRequests().size(), requestsBefore);
            QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
        }
        ClientProcess restarted(dataDir.path());
        restarted.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(restarted.routes().contains(u"/home"_s) || restarted.routes().contains(u"/login"_s),
                                 20000);
        if (!restarted.routes().contains(u"/home"_s))
            QVERIFY(restarted.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(restarted.command(u"go /library"_s), u"value go /library"_s);
        QVERIFY(restarted.waitForControl(u"libraryGrid"_s));
        QCOMPARE(restarted.read(u"libraryPage"_s, u"listLayout"_s), u"true"_s);
    }
};

REELMONDE_TEST_CASE(TestE2eLibrary)
#include "test_e2e_library.moc"
