#pragma once

#include "core/url_encoding.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/media_server_double.h"
#include "doubles/sample_media_servers.h"

#include <QLoggingCategory>
#include <QString>
#include <QtTest>

#include <optional>

// The sample film on one media-server double whose LAN address answers, with one accepted token, and a
// broken copy of the film beside it.
struct FilmServer
{
    static constexpr QStringView token = u"nas-token-1";
    static constexpr QStringView filmPath = u"/media/Films/Sample (2024).mkv";
    static constexpr QStringView brokenPath = u"/media/Films/Broken.mkv";

    MediaServerDouble server {QStringLiteral("srv-home"), QStringLiteral("Home")};
    std::optional<MediaFixtures::SampleFilm> film;

    bool start()
    {
        QString error;
        film = MediaFixtures::sampleFilm(SampleMediaServers::defaultFilmCache(), &error);
        if (!film) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        if (!server.listen())
            return false;
        server.acceptToken(token.toString());
        server.media.insert(filmPath.toString(), {film->film, film->hlsDirectory, film->subtitle});
        server.media.insert(brokenPath.toString(), {film->truncated, {}, {}});
        return true;
    }

    // A media URL of the LAN address: "/api/v1" + route with the file's path and the token.
    QString url(QStringView route, QStringView path = filmPath, const QueryItems &more = {}) const
    {
        QueryItems query {{QStringLiteral("path"), path.toString()}, {QStringLiteral("token"), token.toString()}};
        query.append(more);
        return server.url(MediaServerDouble::Address::Lan) + u"/api/v1"_qs + route + u'?' + formQuery(query);
    }
};

// libmpv's own wording of a failure is not ours to test: its warnings are silenced while a test expects one.
struct QuietPlayerWarnings
{
    QuietPlayerWarnings() { QLoggingCategory::setFilterRules(QStringLiteral("reelmonde.player.warning=false")); }
    ~QuietPlayerWarnings() { QLoggingCategory::setFilterRules({}); }
};
