#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class BlockState;
class FollowState;
class FollowStats;
class UiKit;

/// The signed-in viewer's relationship with one member: whether the viewer follows the member and the
/// member the viewer, the blocks either way, and the counters (followers and following; on one's own
/// record also the blocked members and the blockers). Follow is optimistic and block comes after a
/// confirmation, unblock at once; each is rolled back with the site's message when it fails or stays
/// unanswered. A load applies only while it is the newest one for the same member; a new member drops what
/// is on its way. Any page or card that shows a member's follow and block controls can hold one.
class MemberRelationship : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The member the relationship is about; a new id drops the answers on their way.
    Q_PROPERTY(int memberId READ memberId WRITE setMemberId NOTIFY memberIdChanged FINAL)
    /// True, false or null (not known).
    Q_PROPERTY(QVariant isFollowing READ isFollowing NOTIFY changed FINAL)
    Q_PROPERTY(QVariant followsMe READ followsMe NOTIFY changed FINAL)
    /// A follow or unfollow is on its way.
    Q_PROPERTY(bool followBusy READ followBusy NOTIFY changed FINAL)
    /// Counters, or null while not known.
    Q_PROPERTY(QVariant followersCount READ followersCount NOTIFY changed FINAL)
    Q_PROPERTY(QVariant followingCount READ followingCount NOTIFY changed FINAL)
    Q_PROPERTY(QVariant blockedCount READ blockedCount NOTIFY changed FINAL)
    Q_PROPERTY(QVariant blockedByCount READ blockedByCount NOTIFY changed FINAL)
    Q_PROPERTY(bool iBlockedThem READ iBlockedThem NOTIFY changed FINAL)
    Q_PROPERTY(bool theyBlockedMe READ theyBlockedMe NOTIFY changed FINAL)
    /// A load is on its way.
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)

public:
    explicit MemberRelationship(QObject *parent = nullptr);

    int memberId() const { return _memberId; }
    void setMemberId(int id);
    QVariant isFollowing() const { return optionalValue(_isFollowing); }
    QVariant followsMe() const { return optionalValue(_followsMe); }
    bool followBusy() const { return _followBusy; }
    QVariant followersCount() const { return optionalValue(_followersCount); }
    QVariant followingCount() const { return optionalValue(_followingCount); }
    QVariant blockedCount() const { return optionalValue(_blockedCount); }
    QVariant blockedByCount() const { return optionalValue(_blockedByCount); }
    bool iBlockedThem() const { return _iBlockedThem; }
    bool theyBlockedMe() const { return _theyBlockedMe; }
    bool loading() const { return _loading; }

    /// Runs the block confirmation and the snack bar; the engine's kit when unset.
    void setUiKit(UiKit *kit);
    /// How long a request may run before it counts as failed (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }

    /// Reads the relationship: one's own record (`own`) only its counters, another member the follow and
    /// block state and the counters. Completes when the answers are applied or dropped; an unanswered load
    /// ends as one that learnt nothing.
    QCoro::Task<> load(bool own);
    /// Drops the load on its way.
    void cancelLoad();
    /// Nothing known and no blocks (no viewer, or no member); counts as a finished load.
    void clear();
    /// What the member's record says of blocks; a member who blocked the viewer shows no follow state and no
    /// counters.
    void adoptBlocks(bool iBlockedThem, bool theyBlockedMe);

    QCoro::Task<> runToggleFollow();
    QCoro::Task<> runToggleBlock();
    QCoro::Task<> runRefreshCounts();
    /// The follow button: follows or unfollows at once, rolled back when the site refuses.
    Q_INVOKABLE void toggleFollow();
    /// The block, blocked and unblock buttons.
    Q_INVOKABLE void toggleBlock();
    /// Reads the counters again; a counter the answer lacks keeps its value.
    Q_INVOKABLE void refreshCounts();

Q_SIGNALS:
    void memberIdChanged();
    void changed();
    /// A load was applied (or ended without an answer, or `clear` said nothing is known).
    void settled();
    /// The viewer's block of the member changed or was rolled back.
    void blockToggled(int memberId, bool iBlockedThem);
    /// The site confirmed an unblock.
    void unblocked(int memberId);

private:
    static QVariant optionalValue(const std::optional<bool> &value);
    static QVariant optionalValue(const std::optional<int> &value);

    void applyOwnStats(const FollowStats &stats);
    void apply(const FollowState &follow, const BlockState &block, const FollowStats &stats);
    void applyFollowResult(const QVariantMap &result, bool was, std::optional<int> count, int memberId);
    void applyBlockResult(const QVariantMap &result, bool was, std::optional<bool> following,
                          std::optional<bool> followsMe, bool theyBlockedMe, int memberId);
    void setIBlockedThem(bool blocked);
    void showSnack(const QString &message, int type);
    UiKit *kit() const;

    int _memberId = 0;
    std::optional<bool> _isFollowing;
    std::optional<bool> _followsMe;
    bool _followBusy = false;
    std::optional<int> _followersCount;
    std::optional<int> _followingCount;
    std::optional<int> _blockedCount;
    std::optional<int> _blockedByCount;
    bool _iBlockedThem = false;
    bool _theyBlockedMe = false;
    bool _loading = false;
    /// Each raised by a newer request of its kind (or by a time-out): an older answer changes nothing.
    int _stateTurn = 0;
    int _followTurn = 0;
    int _blockTurn = 0;
    int _countsTurn = 0;
    QPointer<UiKit> _kit;
    std::chrono::milliseconds _requestTimeout {30'000};
};
