#pragma once

#include "model/review/library_review_entry.h"
#include "widget/review/library_review_vote_host.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of a review tile: its own copy of the review (replaced by every review the host hands it), the
/// vote that runs, and what the tile shows of both: date, chips, counts, the viewer's vote and which actions
/// the viewer has.
class LibraryReviewEntryTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The review as the host holds it (a `LibraryReviewEntry`, or the site's JSON object of one); each new
    /// value replaces the tile's copy.
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY entryChanged FINAL)
    /// Drawn as a reply inside a thread.
    Q_PROPERTY(bool isReply READ isReply WRITE setIsReply NOTIFY configChanged FINAL)
    /// Offers the reply button and the replies count of a root.
    Q_PROPERTY(bool showReplyActions READ showReplyActions WRITE setShowReplyActions NOTIFY configChanged FINAL)
    /// The tile stands on the signed-in member's own profile (widens the delete right).
    Q_PROPERTY(bool ownProfileTab READ ownProfileTab WRITE setOwnProfileTab NOTIFY configChanged FINAL)
    /// The host gives an edit, a delete, a reply and a replies-tap action.
    Q_PROPERTY(bool hasEditAction READ hasEditAction WRITE setHasEditAction NOTIFY configChanged FINAL)
    Q_PROPERTY(bool hasDeleteAction READ hasDeleteAction WRITE setHasDeleteAction NOTIFY configChanged FINAL)
    Q_PROPERTY(bool hasReplyAction READ hasReplyAction WRITE setHasReplyAction NOTIFY configChanged FINAL)
    Q_PROPERTY(
        bool hasRepliesTapAction READ hasRepliesTapAction WRITE setHasRepliesTapAction NOTIFY configChanged FINAL)
    /// Puts a reply button that opens the thread elsewhere into the vote row.
    Q_PROPERTY(bool showInlineReply READ showInlineReply WRITE setShowInlineReply NOTIFY configChanged FINAL)
    /// Runs the votes; none: the tile asks for a vote of its own (`standaloneVoteRequested`).
    Q_PROPERTY(LibraryReviewVoteHost *voteHost READ voteHost WRITE setVoteHost NOTIFY configChanged FINAL)

    Q_PROPERTY(int reviewId READ reviewId NOTIFY entryChanged FINAL)
    Q_PROPERTY(int authorId READ authorId NOTIFY entryChanged FINAL)
    Q_PROPERTY(QString authorName READ authorName NOTIFY entryChanged FINAL)
    Q_PROPERTY(QString contentHtml READ contentHtml NOTIFY entryChanged FINAL)
    /// The date with its time in the member's format; the site's text when it does not parse.
    Q_PROPERTY(QString dateText READ dateText NOTIFY entryChanged FINAL)
    Q_PROPERTY(int likes READ likes NOTIFY entryChanged FINAL)
    Q_PROPERTY(int dislikes READ dislikes NOTIFY entryChanged FINAL)
    /// The viewer's vote: 1, -1, or 0 for none.
    Q_PROPERTY(int myVote READ myVote NOTIFY entryChanged FINAL)
    Q_PROPERTY(int repliesTotal READ repliesTotal NOTIFY entryChanged FINAL)
    /// The root header's chips: "Reply" for a review with a parent, "Rewatched" for a root rewatch.
    Q_PROPERTY(bool showReplyChip READ showReplyChip NOTIFY entryChanged FINAL)
    Q_PROPERTY(bool showRewatchChip READ showRewatchChip NOTIFY entryChanged FINAL)
    Q_PROPERTY(bool mayEdit READ mayEdit NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool mayDelete READ mayDelete NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showMenu READ showMenu NOTIFY stateChanged FINAL)
    /// The reply button of a root (with the host's reply action).
    Q_PROPERTY(bool showReplyButton READ showReplyButton NOTIFY stateChanged FINAL)
    /// The vote row's reply button that opens the thread elsewhere.
    Q_PROPERTY(bool showInlineReplyButton READ showInlineReplyButton NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showRepliesChip READ showRepliesChip NOTIFY stateChanged FINAL)
    /// A vote runs: both vote buttons have no action.
    Q_PROPERTY(bool voting READ voting NOTIFY votingChanged FINAL)

public:
    explicit LibraryReviewEntryTileState(QObject *parent = nullptr);

    QVariant entry() const { return QVariant::fromValue(_entry); }
    void setEntry(const QVariant &entry);
    /// The tile's current copy of the review.
    const LibraryReviewEntry &currentEntry() const { return _entry; }

    bool isReply() const { return _isReply; }
    void setIsReply(bool on);
    bool showReplyActions() const { return _showReplyActions; }
    void setShowReplyActions(bool on);
    bool ownProfileTab() const { return _ownProfileTab; }
    void setOwnProfileTab(bool on);
    bool hasEditAction() const { return _hasEditAction; }
    void setHasEditAction(bool on);
    bool hasDeleteAction() const { return _hasDeleteAction; }
    void setHasDeleteAction(bool on);
    bool hasReplyAction() const { return _hasReplyAction; }
    void setHasReplyAction(bool on);
    bool hasRepliesTapAction() const { return _hasRepliesTapAction; }
    void setHasRepliesTapAction(bool on);
    bool showInlineReply() const { return _showInlineReply; }
    void setShowInlineReply(bool on);
    LibraryReviewVoteHost *voteHost() const { return _voteHost; }
    void setVoteHost(LibraryReviewVoteHost *host);

    int reviewId() const { return _entry.id; }
    int authorId() const { return _entry.userId; }
    QString authorName() const { return _entry.authorName; }
    QString contentHtml() const { return _entry.contentHtml; }
    QString dateText() const;
    int likes() const { return _entry.likes; }
    int dislikes() const { return _entry.dislikes; }
    int myVote() const { return _entry.myVote.value_or(0); }
    int repliesTotal() const { return _entry.repliesTotal; }
    bool showReplyChip() const { return _entry.parentId > 0; }
    bool showRewatchChip() const { return _entry.parentId == 0 && _entry.kind == u"rewatch"; }
    bool mayEdit() const { return _entry.canEdit && _hasEditAction; }
    bool mayDelete() const;
    bool showMenu() const { return mayEdit() || mayDelete(); }
    bool showReplyButton() const { return _showReplyActions && canReply() && _hasReplyAction; }
    bool showInlineReplyButton() const { return _showInlineReply && _hasRepliesTapAction && canReply(); }
    bool showRepliesChip() const;
    bool voting() const { return _voting; }

    /// Votes 1 (like) or -1 (dislike); the same vote again withdraws it. Refuses a vote on the viewer's own
    /// review and without a session with a message, and does nothing while a vote runs.
    Q_INVOKABLE void handleVote(int value);
    /// The same, for a caller that waits for the end of the vote.
    QCoro::Task<> vote(int value);

Q_SIGNALS:
    void entryChanged();
    void configChanged();
    void stateChanged();
    void votingChanged();
    /// A message for the snack bar (type -1: error).
    void snackBarRequested(const QString &message, int type);
    /// No host runs votes: the tile's own vote (value 1, -1 or 0) is asked of whoever handles it.
    void standaloneVoteRequested(int reviewId, int value);

private:
    bool isOwn() const;
    bool canReply() const;
    void setVoting(bool on);
    void replaceEntry(const LibraryReviewEntry &entry);
    /// Sets one of the configuration flags, telling QML only of a change.
    void setConfigFlag(bool &member, bool on);

    LibraryReviewEntry _configEntry;
    LibraryReviewEntry _entry;
    bool _voting = false;
    bool _isReply = false;
    bool _showReplyActions = false;
    bool _ownProfileTab = false;
    bool _hasEditAction = false;
    bool _hasDeleteAction = false;
    bool _hasReplyAction = false;
    bool _hasRepliesTapAction = false;
    bool _showInlineReply = false;
    QPointer<LibraryReviewVoteHost> _voteHost;
};
