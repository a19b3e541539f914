/*
 * Ties one of two block lists to its texts and its paged model: the mode picks both the request
 * and the wording. Rows and error texts come from the static functions of FollowListSheet. A mode
 * set after start() changes the texts at once, but the list only with the next start().
 */
#include "page/profile/blocked_users_sheet.h"

#include "api/reelmonde_members_api.h"
#include "generated/s.h"
#include "page/profile/follow_list_sheet.h"

BlockedUsersSheet::BlockedUsersSheet(QObject *parent)
    : QObject(parent)
{
}

void BlockedUsersSheet::setMode(Mode mode)
{
    if (_mode == mode)
        return;
    _mode = mode;
    Q_EMIT changed();
}

QString BlockedUsersSheet::title() const
{
    const S &s = *S::current();
    return _mode == Mode::BlockedByMe ? s.blockedUsersPageTitle() : s.blockedByUsersPageTitle();
}

QString BlockedUsersSheet::emptyTitle() const
{
    const S &s = *S::current();
    return _mode == Mode::BlockedByMe ? s.blockedUsersEmpty() : s.blockedByUsersEmpty();
}

void BlockedUsersSheet::start()
{
    // The old model lives until control is back in the event loop, so views still bound to it have
    // moved to the new one on changed() before it goes.
    if (_pages)
        _pages->deleteLater();
    const bool byMe = _mode == Mode::BlockedByMe;
    // The mode is captured by value, so later pages of this list keep asking the same endpoint.
    const PaginatedUserListModel::PageLoader loader = [byMe](int offset) {
        return byMe ? ReelmondeMembersApi::getBlockedUsers(offset) : ReelmondeMembersApi::getBlockedByUsers(offset);
    };
    // The blocked rows read like the follow rows.
    _pages = new PaginatedUserListModel(pageSize, loader, &FollowListSheet::parseFollowUser,
                                        &FollowListSheet::sheetErrorText, this);
    _pages->setLoadMoreDistance(160);
    _pages->reload();
    Q_EMIT changed();
}
