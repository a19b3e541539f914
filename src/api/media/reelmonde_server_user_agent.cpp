/*
 * Supplies the agent text and passes storage keys on to the secure storage rule.
 */
#include "api/media/reelmonde_server_user_agent.h"

#include "core/reelmonde_secure_storage.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

QString ReelmondeServerUserAgent::get()
{
    // The package's version, not the version text the site check uses.
    static const QString agent = []() -> QString {
        // Runs on the first call only, so the application version must be set before then; later
        // changes have no effect.
        const QString version = QCoreApplication::applicationVersion().trimmed();
        return u"Reelmonde/"_s + (version.isEmpty() ? u"0"_s : version) + u" (Windows)"_s;
    }();
    return agent;
}

QString ReelmondeServerUserAgent::storageKeyForCacheKey(const QString &cacheKey)
{
    return ReelmondeSecureStorage::storageKeyForCacheKey(cacheKey);
}
