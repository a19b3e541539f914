/*
 * Keeps what is known of the follows and blocks between the user and one member, and changes it by
 * requests. Each operation takes a number from its own kind's turn counter and races a timer;
 * whichever comes first moves the counter on, which makes the other do nothing. Follow and block
 * toggles show their result at once and put the old values back on failure. A coroutine that
 * resumes looks at its QPointer before it touches the object. Setting another member drops loads
 * and count refreshes but lets toggles finish.
 */
#include "widget/member/member_relationship.h"

#include "api/api_result.h"
#include "api/reelmonde_members_api.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

MemberRelationship::MemberRelationship(QObject *parent)
    : QObject(parent)
{
}

void MemberRelationship::setUiKit(UiKit *kit)
{
    _kit = kit;
}

// An absent value becomes null in QML, where an empty QVariant would be undefined.
QVariant MemberRelationship::optionalValue(const std::optional<bool> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QVariant MemberRelationship::optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

void MemberRelationship::setMemberId(int id)
{
    if (_memberId == id)
        return;
    _memberId = id;
    // What is on its way belongs to the member before.
    cancelLoad();
    ++_countsTurn;
    Q_EMIT memberIdChanged();
}

void MemberRelationship::cancelLoad()
{
    ++_stateTurn;
    if (!_loading)
        return;
    _loading = false;
    Q_EMIT changed();
}

// Moves no turn: it is cancelLoad, not this, that drops a load on its way.
void MemberRelationship::clear()
{
    _loading = false;
    _isFollowing.reset();
    _followsMe.reset();
    _followersCount.reset();
    _followingCount.reset();
    _blockedCount.reset();
    _blockedByCount.reset();
    _iBlockedThem = false;
    _theyBlockedMe = false;
    Q_EMIT settled();
    Q_EMIT changed();
}

void MemberRelationship::adoptBlocks(bool iBlockedThem, bool theyBlockedMe)
{
    _iBlockedThem = iBlockedThem;
    _theyBlockedMe = theyBlockedMe;
    if (theyBlockedMe) {
        _isFollowing = false;
        _followsMe = false;
        _followersCount.reset();
        _followingCount.reset();
        _blockedCount.reset();
        _blockedByCount.reset();
    }
    Q_EMIT changed();
}

// With _stateTurn at 4, this load takes 5. An answer in time moves it to 6, so the timer later
// finds its 5 outdated and returns. If the timer comes first, the late answer is dropped the same
// way and default-made states are applied instead, which still ends the loading.
QCoro::Task<> MemberRelationship::load(bool own)
{
    QPointer<MemberRelationship> self(this);
    const int turn = ++_stateTurn;
    const int memberId = _memberId;
    _loading = true;
    QTimer::singleShot(_requestTimeout, this, [this, turn, own] {
        if (turn != _stateTurn)
            return;
        ++_stateTurn;
        if (own)
            applyOwnStats(FollowStats());
        else
            apply(FollowState(), BlockState(), FollowStats());
    });
    if (own) {
        QCoro::Task<FollowStats> statsRequest = ReelmondeMembersApi::getFollowStats(memberId);
        const FollowStats stats = co_await std::move(statsRequest);
        if (!self || turn != _stateTurn)
            co_return;
        ++_stateTurn;
        applyOwnStats(stats);
        co_return;
    }
    // QCoro tasks start when they are created, so the three requests run side by side and the
    // awaits below only collect them; the answers are applied together or not at all.
    QCoro::Task<FollowState> followRequest = ReelmondeMembersApi::isFollowingUser(memberId);
    QCoro::Task<BlockState> blockRequest = ReelmondeMembersApi::isBlockedUser(memberId);
    QCoro::Task<FollowStats> statsRequest = ReelmondeMembersApi::getFollowStats(memberId);
    const FollowState follow = co_await std::move(followRequest);
    const BlockState block = co_await std::move(blockRequest);
    const FollowStats stats = co_await std::move(statsRequest);
    if (!self || turn != _stateTurn)
        co_return;
    ++_stateTurn;
    apply(follow, block, stats);
}

// The result for the user's own profile: the follow flags are unset, and the two block counts,
// which apply() clears for other members, are taken over.
void MemberRelationship::applyOwnStats(const FollowStats &stats)
{
    _loading = false;
    _isFollowing.reset();
    _followsMe.reset();
    _iBlockedThem = false;
    _theyBlockedMe = false;
    _followersCount = stats.followersCount;
    _followingCount = stats.followingCount;
    _blockedCount = stats.blockedCount;
    _blockedByCount = stats.blockedByCount;
    Q_EMIT settled();
    Q_EMIT changed();
}

void MemberRelationship::apply(const FollowState &follow, const BlockState &block, const FollowStats &stats)
{
    _loading = false;
    _isFollowing = follow.isFollowing;
    _followsMe = follow.followsMe;
    _iBlockedThem = block.iBlockedThem;
    _theyBlockedMe = block.theyBlockedMe;
    _followersCount = stats.followersCount;
    _followingCount = stats.followingCount;
    _blockedCount.reset();
    _blockedByCount.reset();
    Q_EMIT settled();
    Q_EMIT changed();
}

// The dropped task runs on by itself, as QCoro does not stop a coroutine when its Task goes away.
// The object can therefore die while the coroutine waits.
void MemberRelationship::toggleFollow()
{
    runToggleFollow();
}

QCoro::Task<> MemberRelationship::runToggleFollow()
{
    // Nothing is sent while the follow state is unknown, since there is nothing to invert or
    // restore. The busy flag allows one request at a time, so the values saved below are not those
    // of a follow still unanswered.
    if (_followBusy || _memberId <= 0 || !_isFollowing || _iBlockedThem || _theyBlockedMe)
        co_return;
    QPointer<MemberRelationship> self(this);
    const bool was = *_isFollowing;
    const std::optional<int> count = _followersCount;
    const int memberId = _memberId;
    _followBusy = true;
    _isFollowing = !was;
    // A follow with 10 followers shows 11 at once and goes back to 10 on failure; an unknown count
    // stays unknown.
    if (count)
        _followersCount = *count + (was ? -1 : 1);
    Q_EMIT changed();
    const int turn = ++_followTurn;
    QTimer::singleShot(_requestTimeout, this, [this, turn, was, count, memberId] {
        if (turn != _followTurn)
            return;
        ++_followTurn;
        applyFollowResult(reelmondeApiNetworkFail(), was, count, memberId);
    });
    QCoro::Task<QVariantMap> request
        = was ? ReelmondeMembersApi::unfollowUser(memberId) : ReelmondeMembersApi::followUser(memberId);
    const QVariantMap result = co_await std::move(request);
    if (!self || turn != _followTurn)
        co_return;
    ++_followTurn;
    applyFollowResult(result, was, count, memberId);
}

void MemberRelationship::applyFollowResult(const QVariantMap &result, bool was, std::optional<int> count, int memberId)
{
    // A missing "success" counts as failure. On success the values shown since the toggle simply
    // stay.
    if (result.value(u"success"_s) != QVariant(true)) {
        // Another member shown since then has a state of its own.
        if (_memberId == memberId) {
            _isFollowing = was;
            _followersCount = count;
        }
        showSnack(reelmondeApiErrorMessage(result).value_or(S::current()->errorAuthGeneric()), -1);
    }
    // Cleared whichever member is shown by now: the flag belongs to the request, and left set it
    // would block every later toggle.
    _followBusy = false;
    Q_EMIT changed();
}

void MemberRelationship::toggleBlock()
{
    runToggleBlock();
}

void MemberRelationship::setIBlockedThem(bool blocked)
{
    _iBlockedThem = blocked;
    Q_EMIT blockToggled(_memberId, blocked);
}

QCoro::Task<> MemberRelationship::runToggleBlock()
{
    if (_memberId <= 0)
        co_return;
    QPointer<MemberRelationship> self(this);
    const int memberId = _memberId;
    if (!_iBlockedThem) {
        UiKit *dialogs = kit();
        if (!dialogs)
            co_return;
        const S &s = *S::current();
        DialogRequest *question
            = dialogs->showConfirmDialogGlobal(s.blockConfirmBody(), s.blockUserLabel(), s.blockUserLabel(), true);
        const QVariant confirmed = co_await question->result();
        // While the dialog is open the object may go or another member may be shown; the answer
        // then no longer applies. The values to restore are read after it, so they are current
        // when the request starts.
        if (!self || confirmed != QVariant(true) || _memberId != memberId)
            co_return;
    }
    const bool was = _iBlockedThem;
    const std::optional<bool> following = _isFollowing;
    const std::optional<bool> followsMe = _followsMe;
    const bool theyBlockedMe = _theyBlockedMe;
    setIBlockedThem(!was);
    if (!was) {
        _isFollowing = false;
        _followsMe = false;
        _theyBlockedMe = false;
    }
    Q_EMIT changed();
    const int turn = ++_blockTurn;
    QTimer::singleShot(_requestTimeout, this, [this, turn, was, following, followsMe, theyBlockedMe, memberId] {
        if (turn != _blockTurn)
            return;
        ++_blockTurn;
        applyBlockResult(reelmondeApiNetworkFail(), was, following, followsMe, theyBlockedMe, memberId);
    });
    QCoro::Task<QVariantMap> request
        = was ? ReelmondeMembersApi::unblockUser(memberId) : ReelmondeMembersApi::blockUser(memberId);
    const QVariantMap result = co_await std::move(request);
    if (!self || turn != _blockTurn)
        co_return;
    ++_blockTurn;
    applyBlockResult(result, was, following, followsMe, theyBlockedMe, memberId);
}

void MemberRelationship::applyBlockResult(const QVariantMap &result, bool was, std::optional<bool> following,
                                          std::optional<bool> followsMe, bool theyBlockedMe, int memberId)
{
    const S &s = *S::current();
    if (result.value(u"success"_s) == QVariant(true)) {
        showSnack(was ? s.unblockSuccessSnackbar() : s.blockSuccessSnackbar(), 1);
        if (was)
            Q_EMIT unblocked(memberId);
        return;
    }
    if (_memberId == memberId) {
        // Goes through the setter so that whoever heard of the change by blockToggled hears of its
        // undoing too.
        setIBlockedThem(was);
        _isFollowing = following;
        _followsMe = followsMe;
        _theyBlockedMe = theyBlockedMe;
        Q_EMIT changed();
    }
    showSnack(reelmondeApiErrorMessage(result).value_or(s.errorAuthGeneric()), -1);
}

void MemberRelationship::refreshCounts()
{
    runRefreshCounts();
}

QCoro::Task<> MemberRelationship::runRefreshCounts()
{
    if (!AppState::hasMemberSession() || _memberId <= 0)
        co_return;
    QPointer<MemberRelationship> self(this);
    const int turn = ++_countsTurn;
    // A timeout only gives up the turn: the counts shown stay and no message appears.
    QTimer::singleShot(_requestTimeout, this, [this, turn] {
        if (turn == _countsTurn)
            ++_countsTurn;
    });
    QCoro::Task<FollowStats> request = ReelmondeMembersApi::getFollowStats(_memberId);
    const FollowStats stats = co_await std::move(request);
    if (!self || turn != _countsTurn)
        co_return;
    ++_countsTurn;
    _followersCount = stats.followersCount;
    _followingCount = stats.followingCount;
    // The block counts are replaced only when the answer has them, while the two counts above are
    // taken as they come.
    if (stats.blockedCount)
        _blockedCount = stats.blockedCount;
    if (stats.blockedByCount)
        _blockedByCount = stats.blockedByCount;
    Q_EMIT changed();
}

void MemberRelationship::showSnack(const QString &message, int type)
{
    if (UiKit *snacks = kit())
        snacks->showCustomSnackBar(message, type);
}

// Null when no kit was set and the object has no QML engine, as when it was made in C++; a block
// is then not sent and a message not shown.
UiKit *MemberRelationship::kit() const
{
    if (_kit)
        return _kit;
    QQmlEngine *engine = qmlEngine(this);
    return engine ? UiKit::of(engine) : nullptr;
}
