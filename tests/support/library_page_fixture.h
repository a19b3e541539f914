/*
 * Sets up a library page controller against scripted "/library" answers and reads back both sides
 * of the exchange. A test scripts answers from `page` and `pagination`, drives the controller,
 * then compares `sentQueries` with what was asked and `titles` with what was kept. The server
 * registry is reached through static calls and outlives a fixture, so it is cleared on
 * construction and again on destruction.
 */
#pragma once

#include "api/media/reelmonde_server_registry.h"
#include "core/app_state.h"
#include "core/user_preferences.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/library/library_page_controller.h"
#include "json/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A signed-in member against the scripted site double, on 15 June 2026, with the preferences of a
// throwaway directory. The controller is built bare (no page), as its opener would configure it.
struct LibraryPageFixture
{
    static constexpr int year = 2026;

    SiteDouble site;
    QTemporaryDir dataDir;
    AppState state {AppConfig::defaults()};
    // Declared last, so it is destroyed before the state and the site double. It is also created
    // before the constructor body has configured the state.
    std::unique_ptr<LibraryPageController> controller = std::make_unique<LibraryPageController>();

    LibraryPageFixture()
    {
        // On failure QVERIFY returns from this constructor only: the test still runs, with the
        // state left on its default config.
        QVERIFY(site.listen());
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.webAppOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        config.dataDir = dataDir.path();
        state.setConfig(config);
        state.setAppVersion(QStringLiteral("1.0.0"));
        state.setAuthToken(QStringLiteral("token-1"));
        signIn(7, false);
        ReelmondeServerRegistry::clear();
        S::load(QStringLiteral("en"));
        // A fixed date keeps anything the controller derives from today the same on every run.
        controller->setClock([] { return QDate(year, 6, 15); });
    }
    ~LibraryPageFixture() { ReelmondeServerRegistry::clear(); }

    void signIn(int id, bool vintorium)
    {
        ReelmondeUser user;
        user.id = id;
        // An id of 0 or less gives a user without a name; the auth token set in the constructor
        // stays as it is.
        user.username = id > 0 ? QStringLiteral("member") : QString();
        user.reelmondeVintoriumUser = vintorium;
        state.setCurrentUser(user);
    }

    // One media server; `withToken` decides whether it uses an access token.
    static void registerServer(bool withToken)
    {
        ReelmondeMediaServerRow row;
        // Without a token the row keeps an empty server id, which is the only difference between
        // the two cases.
        row.serverId = withToken ? QStringLiteral("srv-1") : QString();
        row.baseUrl = QStringLiteral("http://127.0.0.1:1");
        ReelmondeServerRegistry::setServers({row});
    }

    static QString libraryPath() { return SiteDouble::apiPath(u"/library"); }

    // A "/library" answer of `count` cards starting at id `firstId`, with the given pagination map.
    static ScriptedResponse page(int firstId, int count, const QJsonObject &pagination)
    {
        QJsonArray posts;
        // With `firstId` 21 and `count` 3 the cards are "Entry 21" to "Entry 23"; a count of 0
        // sends an empty list that still reports success.
        for (int i = 0; i < count; ++i)
            posts.append(QJsonObject {{QStringLiteral("id"), firstId + i},
                                      {QStringLiteral("title"), QStringLiteral("Entry %1").arg(firstId + i)}});
        QJsonObject body {{QStringLiteral("success"), true}, {QStringLiteral("posts"), posts}};
        // An empty map leaves the key out of the answer altogether instead of sending an empty
        // object.
        if (!pagination.isEmpty())
            body.insert(QStringLiteral("pagination"), pagination);
        return ScriptedResponse::json(200, body);
    }
    static QJsonObject pagination(int pageNumber, int totalPages, int total)
    {
        return {{QStringLiteral("page"), pageNumber},
                {QStringLiteral("total_pages"), totalPages},
                {QStringLiteral("total"), total}};
    }

    // The query of every "/library" request, as "k=v&k=v" of the decoded pairs.
    QStringList sentQueries() const
    {
        QStringList queries;
        for (const RecordedRequest &request : site.requestsTo(libraryPath())) {
            QStringList pairs;
            for (const auto &[key, value] : request.query)
                pairs.append(key + u'=' + value);
            // A request without a query still adds an empty string, so the list's length equals
            // the number of "/library" requests.
            queries.append(pairs.join(u'&'));
        }
        return queries;
    }

    // No path is passed on, so the count is not tied to "/library" as `sentQueries` is.
    bool waitForRequests(qsizetype count) { return site.waitForRequests(count); }

    QStringList titles() const
    {
        QStringList result;
        for (const LibraryEntry &entry : controller->entries()->entries())
            result.append(entry.title);
        return result;
    }
};
