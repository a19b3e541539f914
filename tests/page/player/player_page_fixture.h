/*
 * Gives player tests a signed-in state, two local servers and a controller they can drive without
 * a page. start() comes first: it opens the servers, points the state at the site and scripts the
 * resume-point routes. Tests then fill `points` with addPoint(), which the GET route serves and
 * the DELETE route thins out, and call make() for a configured controller. The traffic is read
 * back from the site's recorded requests through sent() and saves().
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/player/library_aporte_player_controller.h"
#include "player/screen_awake.h"
#include "support/player_fixture.h"
#include "widget/kit/ui_kit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

struct RecordingScreenAwake : ScreenAwake
{
    // One entry per call in call order, so a repeated value shows up as a repeated entry.
    QList<bool> calls;
    void setKeepAwake(bool awake) override { calls.append(awake); }
};

// A signed-in member (id 7) against a site double that keeps resume points as the site does (a save
// replaces the entry's point, a delete removes it), and the sample film on a media-server double. The
// controller is built bare, with a headless player, as its page would configure it.
struct PlayerPageFixture
{
    SiteDouble site;
    FilmServer films;
    QTemporaryDir dataDir;
    AppState state {AppConfig::defaults()};
    UiKit kit;
    RecordingScreenAwake awake;
    QJsonArray points;
    // Declared last so that it is destroyed first, while `kit` and `awake`, whose addresses make()
    // hands it, still exist.
    std::unique_ptr<LibraryAportePlayerController> controller;

    static QString progressPath() { return SiteDouble::apiPath(u"/mediaplayer/progress"); }

    bool start()
    {
        // Both servers have to be up before their addresses are used: site.origin() goes into the
        // config below, films.url() into points and media URLs.
        if (!site.listen() || !films.start())
            return false;
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state.setConfig(config);
        state.setAppVersion(QStringLiteral("1.0.0"));
        state.setAuthToken(QStringLiteral("token-1"));
        ReelmondeUser member;
        member.id = 7;
        member.username = QStringLiteral("member");
        state.setCurrentUser(member);
        S::load(QStringLiteral("en"));
        // The handler reads `points` when a request arrives, so points added after start() are
        // served too. It holds `this`, so the fixture must stay where it was built.
        site.route("GET", progressPath(), [this](const RecordedRequest &) {
            return ScriptedResponse::json(
                200, QJsonObject {{QStringLiteral("success"), true}, {QStringLiteral("data"), points}});
        });
        // Answers success and leaves `points` as it is; a test checks a save through the recorded
        // body in saves().
        site.route("POST", progressPath(), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, QByteArray(R"({"success":true})"));
        });
        site.routePattern("DELETE", progressPath() + u"/{}"_qs, [this](const RecordedRequest &request) {
            const QString entry = request.path.section(u'/', -1);
            const QString episode = request.queryValue(QStringLiteral("episode_ref"));
            // Runs from the end because removeAt() shifts the later entries down; going forward
            // would skip the one after each removal.
            for (qsizetype i = points.size() - 1; i >= 0; --i) {
                const QJsonObject point = points.at(i).toObject();
                if (QString::number(point.value(u"post_id").toInt()) == entry
                    && point.value(u"episode_ref").toString() == episode)
                    points.removeAt(i);
            }
            return ScriptedResponse::json(200, QByteArray(R"({"success":true})"));
        });
        return true;
    }

    // Appends without looking for an existing point, so two calls for one entry serve two points.
    // An empty episode is stored as an empty string.
    void addPoint(int entryId, qint64 positionMs, qint64 durationMs, const QString &episode = {})
    {
        points.append(QJsonObject {{QStringLiteral("post_id"), entryId},
                                   {QStringLiteral("episode_ref"), episode},
                                   {QStringLiteral("pos_ms"), positionMs},
                                   {QStringLiteral("dur_ms"), durationMs},
                                   {QStringLiteral("media_url"), films.url(u"/stream")}});
    }

    // A second call destroys the previous controller, so references from an earlier make() are
    // then invalid. An empty url means the sample film.
    LibraryAportePlayerController &make(int entryId, const QString &url = {}, const QString &episode = {})
    {
        controller = std::make_unique<LibraryAportePlayerController>();
        controller->setUiKit(&kit);
        controller->setScreenAwake(&awake);
        controller->setPlayerOutput(MpvPlayer::Output::Headless);
        controller->setBackSaveWait(1500ms);
        controller->setLookupWait(1500ms);
        controller->setEntryId(entryId);
        controller->setEpisodeRef(episode);
        controller->setMediaUrl(url.isEmpty() ? films.url(u"/stream") : url);
        return *controller;
    }

    // The resume-point requests so far: "GET", "POST" or "DELETE <entry>[?query]".
    QStringList sent() const
    {
        QStringList lines;
        for (const RecordedRequest &request : site.requests()) {
            if (!request.path.startsWith(progressPath()))
                continue;
            QString line = QString::fromLatin1(request.method);
            // Cuts the route and its slash off the path: a delete of entry 42 without a query
            // becomes "DELETE 42".
            if (request.method == "DELETE")
                line += u' ' + request.path.mid(progressPath().size() + 1)
                    + (request.rawQuery.isEmpty() ? QString() : u'?' + QString::fromUtf8(request.rawQuery));
            lines.append(line);
        }
        return lines;
    }
    QList<QJsonObject> saves() const
    {
        // A body that isn't a JSON object still adds an empty object, so saveCount() counts every
        // recorded POST to this path.
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : site.requestsTo(progressPath())) {
            if (request.method == "POST")
                bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }
    qsizetype saveCount() const { return saves().size(); }

    bool playing() const { return controller && controller->player() && controller->player()->playing(); }
    // Unlike playing(), this has no null check: call it only once make() has run and the player
    // exists.
    double position() const { return controller->player()->position(); }
};
