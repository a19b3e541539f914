#pragma once

#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "support/test_deadline.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <optional>

/// What the site's "/auth/login" answered: the member's record and the token.
struct SiteSignIn
{
    QJsonObject user;
    QString token;

    /// The member as the client keeps it after signing in: id, user name, display name, rank, lifetime tickets.
    ReelmondeUser member(const QString &username) const
    {
        ReelmondeUser result;
        result.id = user.value(QStringLiteral("id")).toInt();
        result.username = username;
        result.displayName = user.value(QStringLiteral("display_name")).toString();
        result.rankSlug = user.value(QStringLiteral("rank_slug")).toString();
        result.ticketsTotal = user.value(QStringLiteral("tickets_total")).toInt();
        return result;
    }
};

/// Signs `login` in against the site double listening at `origin` with a request of the test's own, so that a
/// window test starts signed in without the sign-in page; nullopt when no answer came in time.
inline std::optional<SiteSignIn> postSiteSignIn(const QUrl &origin, const QString &login,
                                                const QString &password = SampleSite::samplePassword.toString())
{
    const QByteArray body
        = QJsonDocument(QJsonObject {{QStringLiteral("login"), login}, {QStringLiteral("password"), password}})
              .toJson(QJsonDocument::Compact);
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(origin.toString() + SiteDouble::apiPath(u"/auth/login")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = network.post(request, body);
    const bool finished = reelmonde::test::waitFor([reply] { return reply->isFinished(); });
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    if (!finished)
        return std::nullopt;
    return SiteSignIn {answer.value(QStringLiteral("user")).toObject(),
                       answer.value(QStringLiteral("token")).toString()};
}

/// Signs `login` in and makes the member, with the rank the site sends, current in `state`.
inline bool signInToSite(AppState &state, const QUrl &origin, const QString &login)
{
    const std::optional<SiteSignIn> answer = postSiteSignIn(origin, login);
    if (!answer)
        return false;
    const ReelmondeUser member = answer->member(login);
    state.setCurrentUser(member);
    state.setAuthToken(answer->token);
    return member.id > 0;
}
