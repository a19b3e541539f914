/*
 * Ties an application state to a listening site double, then gives tests the request that double
 * recorded and the error texts to compare against. The expected texts come from the client's own
 * mapping functions, so a reworded message needs no change here.
 */
#include "support/community_api_fixture.h"

#include "core/api_error_messages.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

CommunityApiFixture::CommunityApiFixture()
{
    // The origin is read only after listening has succeeded, and the state is built from the
    // finished config.
    if (!site.listen())
        qFatal("The site double cannot listen on 127.0.0.1");
    AppConfig config = AppConfig::defaults();
    config.siteOrigin = site.origin();
    config.dataDir = dataDir.path();
    state = std::make_unique<AppState>(config);
}

void CommunityApiFixture::signIn(const QString &token)
{
    state->setAuthToken(token);
}

void CommunityApiFixture::signOut()
{
    state->setAuthToken({});
}

RecordedRequest CommunityApiFixture::onlyRequest() const
{
    if (site.requests().size() != 1) {
        // qFail records the failure but does not leave the calling test, which carries on with an
        // empty request.
        QTest::qFail(qPrintable(u"expected one request, got %1"_s.arg(site.requests().size())), __FILE__, __LINE__);
        return {};
    }
    return site.requests().constFirst();
}

QJsonObject CommunityApiFixture::jsonBody(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QString sessionText()
{
    return getAuthErrorMessage(u"missing_token"_s);
}

QString networkText()
{
    return userFacingNetworkError();
}

QString mappedText(int status, const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body that is malformed or holds an array is passed as nullopt, leaving the status to
    // decide.
    return mapJsonErrorToUserMessage(status, document.isObject() ? std::optional(document.object()) : std::nullopt);
}
