#pragma once

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_import.h"
#include "doubles/site/sample_site_library.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "import/import_data_controller.h"
#include "support/task_wait.h"
#include "support/test_deadline.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <stdexcept>

// The sample site on 127.0.0.1 with the import's entries and routes, a member signed in through it, and the
// import page's controller built bare, its rows under the model tester from before the first row. Library
// searches can be answered late, and the searches the site has not answered yet are counted.
struct ImportFixture
{
    SiteDouble site;
    SampleSite sample;
    SampleSiteCatalogue catalogue {sample};
    SampleSiteImport dataImport {sample, catalogue};
    QTemporaryDir dataDir;
    AppState state {AppConfig::defaults()};
    QString token;
    std::unique_ptr<ImportDataController> controller;
    std::unique_ptr<QAbstractItemModelTester> rowsTester;
    std::unique_ptr<QAbstractItemModelTester> shownRowsTester;

    /// How late the library answers.
    std::chrono::milliseconds searchDelay {0};
    /// Library searches received and not yet answered, and the most there were at once.
    int searchesInFlight = 0;
    int mostSearchesInFlight = 0;

    ImportFixture()
    {
        QVERIFY(site.listen());
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state.setConfig(config);
        state.setAppVersion(QStringLiteral("1.0.0"));
        S::load(QStringLiteral("en"));
        sample.install(site);
        catalogue.install(site);
        dataImport.install(site);
        dataImport.addEntries(site.origin());
        // In place of the sample site's own "/library": a later route replaces an earlier one.
        site.route("GET", SiteDouble::apiPath(u"/library"), [this](const RecordedRequest &request) {
            if (request.header("Authorization") != "Bearer " + token.toUtf8())
                return SampleSite::notSignedIn();
            ++searchesInFlight;
            mostSearchesInFlight = std::max(mostSearchesInFlight, searchesInFlight);
            // Counted down just before the double answers, so the client never sees an answer first.
            QTimer::singleShot(searchDelay, &site, [this] { --searchesInFlight; });
            ScriptedResponse answer = SampleSiteLibrary::browse(request, sample, 1);
            return answer.after(searchDelay);
        });
    }

    ~ImportFixture()
    {
        // Searches still waiting for their answer hold the network; let them end before it goes.
        close();
        static_cast<void>(waitFor([this] { return searchesInFlight == 0; }, 10000));
    }

    /// The page closes: its controller goes, the model testers first.
    void close()
    {
        rowsTester.reset();
        shownRowsTester.reset();
        controller.reset();
    }

    /// Signs the first sample member in through the site.
    bool signIn()
    {
        try {
            const QVariantMap result
                = awaitTask(ReelmondeApi::login(QStringLiteral("cinefilo"), SampleSite::samplePassword.toString()));
            token = result.value(QStringLiteral("token")).toString();
        } catch (const std::exception &) {
            return false;
        }
        state.setAuthToken(token);
        site.clearRequests();
        return !token.isEmpty();
    }

    ImportDataController *open(const QString &language = QStringLiteral("en"))
    {
        close();
        controller = std::make_unique<ImportDataController>();
        controller->setLanguageCode(language);
        rowsTester = std::make_unique<QAbstractItemModelTester>(controller->rows(),
                                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        shownRowsTester = std::make_unique<QAbstractItemModelTester>(
            controller->shownRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return controller.get();
    }

    static QString fixturePath(const QString &name) { return QStringLiteral(IMPORT_FIXTURES_DIR) + u'/' + name; }

    /// Loads a fixture file into the controller, as a drop of it would.
    void load(const QString &name) { controller->loadFile(QUrl::fromLocalFile(fixturePath(name))); }

    /// Loads a fixture and waits until its rows are matched (the review stage).
    bool loadAndMatch(const QString &name)
    {
        load(name);
        return waitFor([this] { return controller->stage() == ImportStage::Review; }, 15000);
    }

    QList<RecordedRequest> searches() const { return site.requestsTo(SiteDouble::apiPath(u"/library")); }

    /// The rows' statuses in row order.
    QList<ImportRowStatus> statuses() const
    {
        QList<ImportRowStatus> result;
        for (const ImportRow &row : controller->rows()->rows())
            result.append(row.status);
        return result;
    }

    /// The selected entry of each row, 0 without one.
    QList<int> selectedIds() const
    {
        QList<int> result;
        for (const ImportRow &row : controller->rows()->rows())
            result.append(row.selected ? row.selected->entryId : 0);
        return result;
    }
};
