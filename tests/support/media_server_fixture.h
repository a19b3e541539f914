#pragma once

#include "api/api_client.h"
#include "api/media/reelmonde_server_registry.h"
#include "api/media/reelmonde_server_url_resolver.h"
#include "core/app_state.h"
#include "doubles/media_server_double.h"
#include "doubles/sample_media_servers.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "support/task_wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// The sample site with its media servers on loopback and a client state of its own with shortened
// media-server time-outs. Signs sample members in through the site's own sign-in route.
struct MediaServerFixture
{
    using Address = MediaServerDouble::Address;
    using Mode = MediaServerDouble::Mode;

    QTemporaryDir dataDir;
    SiteDouble site;
    SampleSite sample;
    SampleMediaServers servers {sample};
    std::unique_ptr<AppState> state;

    bool start()
    {
        if (!dataDir.isValid() || !site.listen() || !servers.listen())
            return false;
        sample.install(site);
        servers.install(site);
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state = std::make_unique<AppState>(config);
        AppState::Timeouts &timeouts = state->timeouts();
        // Short enough for the silent cases, long enough for an answering double on a loaded machine.
        timeouts.mediaServerLanProbe = 800ms;
        timeouts.mediaServerProbe = 1500ms;
        timeouts.mediaServerSession = 1500ms;
        timeouts.mediaServerSearch = 1500ms;
        timeouts.mediaServerMediaByEntry = 1500ms;
        ReelmondeServerRegistry::clear();
        return true;
    }

    // Signs a sample member in as the session would: token and member in the state.
    bool signIn(const QString &login, bool keep = true)
    {
        ApiRequest request {
            .method = "POST",
            .path = u"/auth/login"_qs,
            .body = QByteArray(QByteArray(R"({"login":")") + login.toUtf8() + R"(","password":"reelmonde-sample"})"),
            .tokenPolicy = TokenPolicy::None};
        const ApiResponse response = awaitTask(ApiClient::send(std::move(request)));
        const QJsonObject body = QJsonDocument::fromJson(response.body).object();
        if (!body.value(u"success").toBool())
            return false;
        state->setAuthToken(body.value(u"token").toString());
        ReelmondeUser member;
        member.id = body.value(u"user").toObject().value(u"id").toInt();
        member.username = login;
        state->setCurrentUser(member);
        state->setKeepsSignIn(keep);
        return true;
    }

    // The row the site lists for a server double.
    ReelmondeMediaServerRow rowOf(const QString &serverId) const
    {
        for (const ReelmondeMediaServerRow &row : ReelmondeServerRegistry::servers()) {
            if (row.serverId == serverId)
                return row;
        }
        return {};
    }

    qsizetype siteRequests(QStringView path) const { return site.requestsTo(SiteDouble::apiPath(path)).size(); }
};
