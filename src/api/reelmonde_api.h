#pragma once

#include "core/url_encoding.h"
#include "model/reelmonde_app_status.h"

#include <QCoroTask>

#include <optional>

// The community site's REST client: one static operation per endpoint, built on ApiClient. Operations of
// each domain are declared here and defined in their own source files.
class ReelmondeApi
{
public:
    // GET /status without a token. Null for any status but 200 and for every failure; never throws.
    static QCoro::Task<std::optional<ReelmondeAppStatus>> getStatus();

    // "language" for signed-out visitors (the member's language, else the platform's); empty when signed in.
    static reelmonde::QueryItems guestLanguageQueryParam();

    // The web-app origin without trailing slashes.
    static QString publicAppBaseUrl();
    // A link into the public web app; empty for an empty path. Pairs with a blank key or value are dropped.
    static QString buildPublicAppUrl(const QString &path, const reelmonde::QueryItems &queryParameters = {});
    static QString buildPublicProfileUrl(const QString &userName);
    static QString buildLibraryEntryPublicUrl(int entryId);
    static QString buildLibraryPublicUrl(const reelmonde::QueryItems &filters);
};
