#include "page/home/feed/home_online_feed_section.h"

#include "api/reelmonde_members_api.h"

using namespace Qt::StringLiterals;

QCoro::Task<QVariantMap> HomeOnlineFeedSection::request() const
{
    return ReelmondeMembersApi::getCommunityOnlineUsers();
}

bool HomeOnlineFeedSection::read(const QVariantMap &answer)
{
    if (answer.value(u"success"_s) != QVariant(true))
        return false;
    QList<ReelmondeUser> users;
    for (const QVariant &user : answer.value(u"users"_s).toList())
        users.append(user.value<ReelmondeUser>());
    _users = users;
    return true;
}

QList<HomeFeedRowModel::Row> HomeOnlineFeedSection::rowsOfItems() const
{
    QList<HomeFeedRowModel::Row> rows;
    for (const ReelmondeUser &user : _users) {
        const QString name = user.displayName.trimmed().isEmpty() ? user.username : user.displayName.trimmed();
        rows.append({QVariantMap {{u"user"_s, QVariant::fromValue(user)}, {u"name"_s, name}}, QVariant()});
    }
    return rows;
}
