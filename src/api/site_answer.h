#pragma once

#include "api/api_client.h"

#include <QJsonObject>
#include <QList>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

/// One decoded answer of the site, for operations whose result maps do not follow ApiClient::call's shape.
/// fetch() gives none when no answer arrived or the body is not a JSON object (JSON null reads as {}).
struct SiteAnswer
{
    int statusCode = 0;
    QJsonObject body;
    /// The status is one of the success statuses and "success" is JSON true.
    bool ok = false;

    /// Success statuses {200}. Brace lists inside a co_await expression do not compile with GCC 12, so
    /// callers pass named values.
    static QCoro::Task<std::optional<SiteAnswer>> fetch(ApiRequest request);
    /// nullIsUnreadable: a JSON null body gives none as well (operations that need a reply object).
    static QCoro::Task<std::optional<SiteAnswer>> fetch(ApiRequest request, QList<int> successStatuses,
                                                        bool nullIsUnreadable);
    /// The decoding behind fetch(), for a response already received.
    static std::optional<SiteAnswer> decode(const ApiResponse &response, const QList<int> &successStatuses,
                                            bool nullIsUnreadable);

    /// The site's refusal text for this answer; throws JsonTypeError on a malformed "code".
    QString refusalMessage() const;
    /// The body's "code" text, or null.
    QVariant code() const;
};

/// {"success": false, "errorMessage": message} followed by the extra entries.
QVariantMap failureMap(const QString &message, const QVariantMap &extra = {});
/// The session text of a missing token.
QString missingTokenText();
/// A JSON list of objects as maps, other elements skipped.
QVariantList objectMaps(const QJsonArray &list);
