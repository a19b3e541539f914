/*
 * Loads one member's badges and publishes them as loading, failed and badges. An id set before the
 * component is complete is only stored; componentComplete starts the first load, and a later
 * change of id starts another. Each load takes a new serial, and an answer with an older serial is
 * dropped.
 */
#include "widget/profile/about/user_profile_badges_state.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_badges_api.h"
#include "generated/s.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QVariantMap> guardedBadges(int userId, std::chrono::milliseconds timeout)
{
    // An exception becomes an answer map too, so load can still finish instead of staying in its
    // loading state.
    try {
        QVariantMap answer = co_await ReelmondeBadgesApi::getUserBadges(userId, timeout);
        co_return answer;
    } catch (...) {
        co_return reelmondeApiRefuseSilently({});
    }
}

} // namespace

UserProfileBadgesState::UserProfileBadgesState(QObject *parent)
    : QObject(parent)
{
}

// A load in flight finds the state gone: QCoro::connect drops its continuation.
UserProfileBadgesState::~UserProfileBadgesState() = default;

void UserProfileBadgesState::componentComplete()
{
    _completed = true;
    load();
}

void UserProfileBadgesState::setUserId(int userId)
{
    if (_userId == userId)
        return;
    _userId = userId;
    Q_EMIT userIdChanged();
    if (_completed)
        load();
}

QString UserProfileBadgesState::failureText()
{
    return S::current()->badgeLoadError();
}

void UserProfileBadgesState::load()
{
    const quint64 serial = ++_serial;
    _loading = true;
    _failed = false;
    // Cleared before the request so that the former member's badges do not show under the new id.
    _badges.clear();
    Q_EMIT stateChanged();
    QCoro::connect(guardedBadges(_userId, _timeout), this, [this, serial](const QVariantMap &answer) {
        if (serial != _serial)
            return;
        const bool ok = ApiResultView(answer).ok();
        finish(ok, ok ? answer.value(u"badges"_s).toList() : QVariantList());
    });
}

void UserProfileBadgesState::finish(bool ok, const QVariantList &badges)
{
    _loading = false;
    _failed = !ok;
    _badges = badges;
    Q_EMIT stateChanged();
}
