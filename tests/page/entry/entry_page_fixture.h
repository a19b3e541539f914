/*
 * Sets up the entry page's controller against a scripted site and lets a test drive it step by
 * step. The constructor starts the site double, points the app state at it, signs a member in and
 * registers the standing routes; a test then replaces the handlers it cares about and calls
 * open(). The controller's frame scheduler only queues, so stepFrame() decides when queued steps
 * run, and settled() waits for the loads. Afterwards a test reads what reached the site from the
 * recorded requests.
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "support/test_deadline.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// The entry page's state against the scripted site double: a signed-in member, standing answers for every
// per-entry request (tests replace what they need), and frames that the test steps itself.
struct EntryPageFixture
{
    SiteDouble site;
    QTemporaryDir dataDir;
    AppState state {AppConfig::defaults()};
    // Empty until open(). Declared after the site and the state, so it is destroyed before either
    // of them.
    std::unique_ptr<LibraryEntryNavigatorController> controller;
    QList<std::function<void()>> frames;
    /// The standing answers of the detail and of the contribution; tests replace them.
    SiteDouble::Handler detail
        = [](const RecordedRequest &request) { return detailAnswer(detailOf(request.path.section(u'/', -1).toInt())); };
    /// The standing answer of the watch dates: one watch; tests replace it.
    SiteDouble::Handler watches = [](const RecordedRequest &request) {
        // The id is the second part from the end: /library/812/watches gives 812. The detail path
        // ends in the id, so its handler reads the last part.
        const QJsonObject watch {{QStringLiteral("id"), 5},
                                 {QStringLiteral("entry_id"), request.path.section(u'/', -2, -2).toInt()},
                                 {QStringLiteral("watched_at"), QStringLiteral("2026-01-02 20:00:00")}};
        return ScriptedResponse::json(200,
                                      QJsonObject {{QStringLiteral("success"), true},
                                                   {QStringLiteral("entries"), QJsonArray {watch}},
                                                   {QStringLiteral("total"), 1}});
    };
    // This answer has no access block, so it carries no ticket flags. A test about prices or
    // refusals has to put its own record here.
    SiteDouble::Handler aporte = [](const RecordedRequest &) {
        return ScriptedResponse::json(200, R"({"success":true,"entry_aporte":{"aporte":{"calidad":"HD"}}})");
    };

    // The site must listen before its origin goes into the config, and the config must be set
    // before a test opens a controller. A site that cannot listen ends the whole run through
    // qFatal.
    EntryPageFixture()
    {
        if (!site.listen())
            qFatal("The site double cannot listen on 127.0.0.1");
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.webAppOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        config.dataDir = dataDir.path();
        state.setConfig(config);
        state.setAppVersion(QStringLiteral("1.0.0"));
        state.setAuthToken(QStringLiteral("entry-token"));
        signIn(true);
        S::load(QStringLiteral("en"));
        answerEveryEntry();
    }

    void signIn(bool vintorium)
    {
        ReelmondeUser user;
        user.id = 7;
        user.username = QStringLiteral("member");
        user.reelmondeVintoriumUser = vintorium;
        state.setCurrentUser(user);
    }

    static LibraryEntry card(int id, const QString &contentType = QStringLiteral("pelicula"))
    {
        LibraryEntry entry;
        entry.id = id;
        entry.title = QStringLiteral("Entry %1").arg(id);
        entry.contentType = contentType;
        return entry;
    }
    static QVariantList cards(int firstId, int count)
    {
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list.append(QVariant::fromValue(card(firstId + i)));
        return list;
    }

    // The title reads "Detail 812" where card(812) has "Entry 812", so a test can tell the loaded
    // detail from the card the page was opened with.
    static QJsonObject detailOf(int id)
    {
        return {
            {QStringLiteral("title"), QStringLiteral("Detail %1").arg(id)},
            {QStringLiteral("content_type"), QStringLiteral("pelicula")},
            {QStringLiteral("technical"), QJsonObject {{QStringLiteral("year"), QStringLiteral("1973")}}},
            {QStringLiteral("list_stats"), QJsonObject {{QStringLiteral("likes"), 3}, {QStringLiteral("reviews"), 2}}}};
    }
    static ScriptedResponse detailAnswer(const QJsonObject &entry)
    {
        return ScriptedResponse::json(
            200, QJsonObject {{QStringLiteral("success"), true}, {QStringLiteral("entry"), entry}});
    }

    // Every entry answers its detail, relations, watches and contribution; the member's lists answer too.
    void answerEveryEntry()
    {
        // The route calls through the member when a request arrives, so a handler replaced after
        // construction still takes effect. It holds this, so the fixture must stay where it was
        // built.
        site.routePattern("GET", SiteDouble::apiPath(u"/library/{}"),
                          [this](const RecordedRequest &request) { return detail(request); });
        site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/relations"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200,
                                          R"({"success":true,"relations":{"related_groups":[],"similar_content":{}}})");
        });
        site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/watches"),
                          [this](const RecordedRequest &request) { return watches(request); });
        site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/aporte"),
                          [this](const RecordedRequest &request) { return aporte(request); });
        site.route("GET", SiteDouble::apiPath(u"/lists"), ScriptedResponse::json(200, R"({"success":true,"lists":[
            {"id":1,"list_key":"likes","name":"Likes","is_system":true,"is_public":true,"entry_count":4,"contains_entry":true}]})"));
    }

    // A result block of `count` cards from `firstId`, with total pages when given.
    static ScriptedResponse block(int firstId, int count, int totalPages = 0)
    {
        QJsonArray posts;
        for (int i = 0; i < count; ++i)
            posts.append(QJsonObject {{QStringLiteral("id"), firstId + i},
                                      {QStringLiteral("title"), QStringLiteral("Entry %1").arg(firstId + i)}});
        QJsonObject body {{QStringLiteral("success"), true}, {QStringLiteral("posts"), posts}};
        // With 0 the pagination object is left out instead of reporting zero pages; block(10, 2,
        // 3) gives the posts 10 and 11 and total_pages 3.
        if (totalPages > 0)
            body.insert(QStringLiteral("pagination"), QJsonObject {{QStringLiteral("total_pages"), totalPages}});
        return ScriptedResponse::json(200, body);
    }

    // The scheduler goes in before configure and start(), so that a step they schedule waits for
    // stepFrame(). The fixture owns the returned controller: another open() destroys it and leaves
    // the old pointer dangling.
    LibraryEntryNavigatorController *open(const std::function<void(LibraryEntryNavigatorController &)> &configure)
    {
        controller = std::make_unique<LibraryEntryNavigatorController>();
        controller->setFrameScheduler([this](std::function<void()> step) { frames.append(std::move(step)); });
        configure(*controller);
        controller->start();
        return controller.get();
    }

    // Runs the steps waiting for the next frame.
    void stepFrame()
    {
        // Takes the queue away before running it. A step that schedules another adds it to the
        // emptied list, where it waits for the next call, and the loop does not walk a list that
        // grows.
        const QList<std::function<void()>> due = std::exchange(frames, {});
        for (const auto &step : due)
            step();
    }

    QList<RecordedRequest> requests(QStringView path) const { return site.requestsTo(SiteDouble::apiPath(path)); }
    qsizetype count(const QString &path) const { return site.requestsTo(SiteDouble::apiPath(path)).size(); }

    // The requests as "METHOD path?query" without the REST base, in order.
    QStringList sent() const
    {
        QStringList lines;
        for (const RecordedRequest &request : site.requests()) {
            QString line = QString::fromLatin1(request.method) + u' ' + request.path.mid(SiteDouble::restBase.size());
            // Decoded for reading: %2F shows as a slash, while a plus stays a plus, because
            // fromPercentEncoding does not treat it as a space.
            if (!request.rawQuery.isEmpty())
                line += u'?' + QString::fromUtf8(QByteArray::fromPercentEncoding(request.rawQuery));
            lines.append(line);
        }
        return lines;
    }
    // Looks for the id in the line's text, after /library/ or after entry_id=, so requests that
    // name the entry in their query are found too.
    QStringList sentFor(int entryId) const
    {
        QStringList lines;
        const QString id = QString::number(entryId);
        for (const QString &line : sent()) {
            if (line.contains(u"/library/" + id) || line.contains(u"entry_id=" + id))
                lines.append(line);
        }
        return lines;
    }

    // Needs open() first. The id is read anew at each poll, so the wait follows a move to another
    // entry. The condition is that nothing is loading, which also holds before a load begins, and
    // it does not ask about the watch dates.
    bool settled() const
    {
        return waitFor(
            [this] {
                EntryDataCache *cache = controller->cache();
                const int id = controller->currentEntryId();
                return !cache->detailLoading(id) && !cache->relationsLoading(id) && !cache->userListsLoading(id)
                    && !cache->aporteLoading(id) && !controller->pager()->loadingPage();
            },
            5000);
    }
};
