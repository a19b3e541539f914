#include "client_process.h"

#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "doubles/sample_site.h"
#include "doubles/site_double.h"
#include "doubles/task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The entry page of the real client against the sample site: the sample member opens an entry as a deep
// link would, shares it, and opens a location whose id is not a number.
class TestE2eEntryPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<AppState> _state;

    static QString read(ClientProcess &client, const QString &name, const QString &property)
    {
        const QString answer = client.command(u"read "_s + name + u' ' + property);
        return answer.section(u' ', 3);
    }

    qsizetype detailRequests() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : _site->requests()) {
            if (request.path.section(u'/', 0, -2) == SiteDouble::apiPath(u"/library"))
                ++count;
        }
        return count;
    }

private Q_SLOTS:
    void init()
    {
        _site = std::make_unique<SiteDouble>();
        QVERIFY(_site->listen());
        _sample = std::make_unique<SampleSite>();
        _sample->install(*_site);
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site->origin();
        _state = std::make_unique<AppState>(config);
        awaitTask(ReelmondeSecureStorage().removeToken());
    }

    void cleanup()
    {
        awaitTask(ReelmondeSecureStorage().removeToken());
        _state.reset();
        _sample.reset();
        _site.reset();
    }

    void anEntryOpensAndSharesItsLink()
    {
        ClientProcess client;
        client.start(_site->origin(), {u"--webapp-origin"_s, u"http://127.0.0.1:9"_s});
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        QCOMPARE(client.command(u"go /library/101"_s), u"value go /library/101"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library/101"_s), 10000);
        QVERIFY(client.waitForControl(u"libraryEntrySheet"_s));
        QVERIFY(client.waitForControl(u"libraryEntryHeroBanner"_s));
        QTRY_COMPARE_WITH_TIMEOUT(read(client, u"libraryEntryTitle"_s, u"text"_s), u"El espíritu de la colmena"_s,
                                  10000);
        QVERIFY(client.waitForControl(u"libraryEntryDetailTabs"_s));
        // The secondary loads follow the frame that shows the entry.
        QTRY_VERIFY_WITH_TIMEOUT(!_site->requestsTo(SiteDouble::apiPath(u"/library/101/relations")).isEmpty(), 10000);
        QCOMPARE(_site->requestsTo(SiteDouble::apiPath(u"/library/101")).size(), 1);

        QCOMPARE(client.command(u"click libraryEntryShare"_s), u"value libraryEntryShare clicked enabled"_s);
        QVERIFY(client.waitForControl(u"shareQrCode"_s));
        QCOMPARE(read(client, u"shareQrCode"_s, u"text"_s), u"http://127.0.0.1:9/library/101"_s);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }

    void anIdThatIsNoNumberShowsNoData()
    {
        ClientProcess client;
        client.start(_site->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        const qsizetype before = detailRequests();

        QCOMPARE(client.command(u"go /library/abc"_s), u"value go /library/abc"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library/abc"_s), 10000);
        QVERIFY(client.waitForControl(u"libraryEntryNoData"_s));
        QCOMPARE(read(client, u"libraryEntryNoData"_s, u"title"_s), u"No data"_s);
        QTest::qWait(500);
        QCOMPARE(detailRequests(), before);
        QVERIFY(_site->requestsTo(SiteDouble::apiPath(u"/library/0")).isEmpty());
        QVERIFY(client.command(u"read libraryEntryShare visible"_s).startsWith(u"hook-error"_s));
    }
};

QTEST_MAIN(TestE2eEntryPage)
#include "test_e2e_entry_page.moc"
