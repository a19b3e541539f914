/*
 * Keeps a review tile's state and decides which actions the viewer is offered. A review from the
 * host is stored twice, as the host's version and as the copy on display, and signals from the
 * entry, the configuration and the signed-in member all lead to stateChanged, on which the derived
 * flags depend. A vote is checked here, then run by the vote host or passed on as a request, and
 * the voting flag keeps a second one from starting meanwhile.
 */
#include "widget/review/card/library_review_entry_tile.h"

#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "utils/library_review_entry_actions.h"
#include "widget/review/library_review_vote_host.h"
#include "widget/review/library_reviews_section.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcReviewTile, "reelmonde.widget.review_tile")

int viewerId()
{
    // The id is 0 when there is no app state.
    const AppState *state = AppState::current();
    return state ? state->currentUser().id : 0;
}

} // namespace

LibraryReviewEntryTileState::LibraryReviewEntryTileState(QObject *parent)
    : QObject(parent)
{
    // What the viewer may do changes with the signed-in member.
    if (AppState *state = AppState::current())
        connect(state, &AppState::currentUserChanged, this, &LibraryReviewEntryTileState::stateChanged);
    // The menu and button properties depend on the review and the flags but notify through
    // stateChanged alone. Without these two connections QML would keep showing the previous
    // review's actions.
    connect(this, &LibraryReviewEntryTileState::entryChanged, this, &LibraryReviewEntryTileState::stateChanged);
    connect(this, &LibraryReviewEntryTileState::configChanged, this, &LibraryReviewEntryTileState::stateChanged);
}

void LibraryReviewEntryTileState::setEntry(const QVariant &entry)
{
    // Every review the host hands over replaces the tile's copy, also one equal to the last.
    if (entry.metaType() == QMetaType::fromType<LibraryReviewEntry>()) {
        // Only a variant of exactly this type is taken as it is; any other value is read as a map.
        _configEntry = entry.value<LibraryReviewEntry>();
    } else {
        // A review as the site sends it (a JSON object), for hosts that hold the site's records.
        try {
            _configEntry = LibraryReviewEntry::fromJson(QJsonObject::fromVariantMap(entry.toMap()));
        } catch (const JsonTypeError &error) {
            qCWarning(lcReviewTile) << "unreadable review:" << error.what();
            // An unreadable record empties the tile, so the previous review does not stay on
            // display in its place.
            _configEntry = LibraryReviewEntry();
        }
    }
    replaceEntry(_configEntry);
}

void LibraryReviewEntryTileState::replaceEntry(const LibraryReviewEntry &entry)
{
    _entry = entry;
    Q_EMIT entryChanged();
}

void LibraryReviewEntryTileState::setConfigFlag(bool &member, bool on)
{
    // The setters pass their own member by reference, so this one comparison keeps repeated
    // assignments from waking every binding on configChanged.
    if (member == on)
        return;
    member = on;
    Q_EMIT configChanged();
}

void LibraryReviewEntryTileState::setIsReply(bool on)
{
    setConfigFlag(_isReply, on);
}

void LibraryReviewEntryTileState::setShowReplyActions(bool on)
{
    setConfigFlag(_showReplyActions, on);
}

void LibraryReviewEntryTileState::setOwnProfileTab(bool on)
{
    setConfigFlag(_ownProfileTab, on);
}

void LibraryReviewEntryTileState::setHasEditAction(bool on)
{
    setConfigFlag(_hasEditAction, on);
}

void LibraryReviewEntryTileState::setHasDeleteAction(bool on)
{
    setConfigFlag(_hasDeleteAction, on);
}

void LibraryReviewEntryTileState::setHasReplyAction(bool on)
{
    setConfigFlag(_hasReplyAction, on);
}

void LibraryReviewEntryTileState::setHasRepliesTapAction(bool on)
{
    setConfigFlag(_hasRepliesTapAction, on);
}

void LibraryReviewEntryTileState::setShowInlineReply(bool on)
{
    setConfigFlag(_showInlineReply, on);
}

void LibraryReviewEntryTileState::setVoteHost(LibraryReviewVoteHost *host)
{
    if (_voteHost == host)
        return;
    _voteHost = host;
    Q_EMIT configChanged();
}

QString LibraryReviewEntryTileState::dateText() const
{
    return formatDate(_entry.dateGmt, true);
}

bool LibraryReviewEntryTileState::mayDelete() const
{
    // Both are needed: the host must offer the action, and the viewer must have the right to
    // delete this review.
    return _hasDeleteAction && libraryReviewCanDeleteForViewer(_entry, viewerId(), _ownProfileTab);
}

bool LibraryReviewEntryTileState::showRepliesChip() const
{
    // A root with 3 replies shows the chip if either action is on; with 0 replies it never does.
    return !_isReply && _entry.repliesTotal > 0 && (_showReplyActions || _hasRepliesTapAction);
}

bool LibraryReviewEntryTileState::isOwn() const
{
    return libraryReviewEntryIsOwn(_entry, viewerId());
}

bool LibraryReviewEntryTileState::canReply() const
{
    return libraryReviewViewerCanReplyTo(_entry, _isReply, viewerId());
}

void LibraryReviewEntryTileState::setVoting(bool on)
{
    if (_voting == on)
        return;
    _voting = on;
    Q_EMIT votingChanged();
}

void LibraryReviewEntryTileState::handleVote(int value)
{
    // The empty callback drops the result, for callers that cannot wait for a coroutine.
    QCoro::connect(vote(value), this, [] {});
}

QCoro::Task<> LibraryReviewEntryTileState::vote(int value)
{
    if (isOwn()) {
        Q_EMIT snackBarRequested(S::current()->reviewsOwnVoteError(), -1);
        co_return;
    }
    if (_voting)
        co_return;
    // With a stored vote of 1, another 1 sends 0 and a -1 sends -1. Without a stored vote the
    // comparison is false and the value goes out as given.
    const int sent = _entry.myVote == value ? 0 : value;
    if (!AppState::hasMemberSession()) {
        Q_EMIT snackBarRequested(getAuthErrorMessage(u"missing_token"_s), -1);
        co_return;
    }
    // Set before the wait, so that a second tap returns at the check above.
    setVoting(true);
    const int reviewId = _entry.id;
    QPointer<LibraryReviewEntryTileState> self(this);
    if (!_voteHost) {
        // The tile's own vote is run by whoever handles the request; the tile shows what it hands back.
        Q_EMIT standaloneVoteRequested(reviewId, sent);
        // Nothing is awaited on this path, so the flag falls as soon as the signal's direct
        // handlers return.
        setVoting(false);
        co_return;
    }
    try {
        QCoro::Task<> hostVote = _voteHost->vote(reviewId, sent);
        co_await hostVote;
    } catch (const std::exception &error) {
        // The host reports its own failures; one that escapes must not leave the buttons dead.
        qCWarning(lcReviewTile) << "vote handler failed:" << error.what();
    }
    // The tile may have been destroyed during the wait, so no member is touched before this test.
    if (!self)
        co_return;
    // Shows the host's version again: a review handed in during the vote stays, and after a failed
    // vote the former counts remain.
    replaceEntry(_configEntry);
    setVoting(false);
}
