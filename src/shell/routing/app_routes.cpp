/*
 * Builds the locations of pages whose path carries an id or a name.
 */
#include "shell/routing/app_routes.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QString AppRoutes::libraryEntryOf(int entryId)
{
    return u"/library/"_s + QString::number(entryId);
}

QString AppRoutes::publicProfileOf(const QString &username)
{
    // Percent-encoding yields only ASCII, so the Latin-1 conversion loses nothing: "a b" becomes
    // "/user/a%20b".
    return u"/user/"_s + QString::fromLatin1(QUrl::toPercentEncoding(username));
}

QString AppRoutes::publicProfileByIdOf(int userId)
{
    return u"/user-id/"_s + QString::number(userId);
}

QString AppRoutes::privateChatOf(int userId)
{
    return u"/chat/"_s + QString::number(userId);
}
