#pragma once

#include "api/page_request_timeout.h"
#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"
#include "model/review/library_reviews_me_state.h"
#include "widget/review/library_review_vote_host.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class UiKit;

/// The state of one entry's review thread: the viewer's own groups and rights, one page of the other members'
/// groups with its sort and language filter, the totals, and the two root composers. Every change replaces a
/// field whole and notifies once. One generation number covers full loads, page fetches and first-page
/// refetches: a new entry, a new full load or a sort or filter change makes every older answer stale.
/// It runs the votes of its tiles, the reply threads under its roots, and the edits and deletions of the
/// viewer's reviews.
class LibraryReviewsSectionController : public LibraryReviewVoteHost
{
    Q_OBJECT
    QML_ELEMENT

    /// The catalogue entry; a new id empties the thread and loads it again (after `start`).
    Q_PROPERTY(int libraryEntryId READ libraryEntryId WRITE setLibraryEntryId NOTIFY libraryEntryIdChanged FINAL)
    /// The interface language code ("en", "pt", …); the content language follows it.
    Q_PROPERTY(QString interfaceLanguage READ interfaceLanguage WRITE setInterfaceLanguage NOTIFY
                   interfaceLanguageChanged FINAL)
    /// The viewer's own rating of the entry, or null: shown in the viewer's group header when its reviews
    /// carry none.
    Q_PROPERTY(QVariant myRating READ myRating WRITE setMyRating NOTIFY myGroupsChanged FINAL)

    Q_PROPERTY(bool loading READ loading NOTIFY loadStateChanged FINAL)
    /// The full load's error text, or null.
    Q_PROPERTY(QVariant loadError READ loadErrorValue NOTIFY loadStateChanged FINAL)
    /// The viewer's groups and the shown page of the other members' groups: maps with "userId", "name",
    /// "avatarUrl", "isAdmin", "rating" (null for none) and "entries" (`LibraryReviewEntry` values).
    Q_PROPERTY(QVariantList myGroups READ myGroupsValue NOTIFY myGroupsChanged FINAL)
    Q_PROPERTY(QVariantList groups READ groupsValue NOTIFY groupsChanged FINAL)
    Q_PROPERTY(int myRootEntriesTotalCount READ myRootEntriesTotalCount NOTIFY myGroupsChanged FINAL)
    Q_PROPERTY(bool hasMe READ hasMe NOTIFY meChanged FINAL)
    Q_PROPERTY(bool canWriteFirstCritique READ canWriteFirstCritique NOTIFY meChanged FINAL)
    Q_PROPERTY(bool canRewatch READ canRewatch NOTIFY meChanged FINAL)
    Q_PROPERTY(int totalRoot READ totalRoot NOTIFY totalsChanged FINAL)
    Q_PROPERTY(int totalRootOthers READ totalRootOthers NOTIFY totalsChanged FINAL)
    Q_PROPERTY(int totalRootOthersAll READ totalRootOthersAll NOTIFY totalsChanged FINAL)
    Q_PROPERTY(int totalRootOthersInUiLang READ totalRootOthersInUiLang NOTIFY totalsChanged FINAL)
    Q_PROPERTY(int page READ page NOTIFY pagesChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pagesChanged FINAL)
    Q_PROPERTY(bool pageLoading READ pageLoading NOTIFY pagesChanged FINAL)
    /// "popular", "recent" or "old".
    Q_PROPERTY(QString sort READ sort NOTIFY sortChanged FINAL)
    Q_PROPERTY(bool myLanguageOnly READ myLanguageOnly NOTIFY filterChanged FINAL)
    /// The code sent as "ui_lang", as the filter's "lang" and as the language of what the viewer publishes.
    Q_PROPERTY(QString contentLanguage READ reviewContentLangCode NOTIFY interfaceLanguageChanged FINAL)
    /// The flag emoji of the content language.
    Q_PROPERTY(QString contentLanguageFlag READ contentLanguageFlag NOTIFY interfaceLanguageChanged FINAL)

    Q_PROPERTY(QString critiqueText READ critiqueText WRITE setCritiqueText NOTIFY critiqueTextChanged FINAL)
    Q_PROPERTY(QString rewatchText READ rewatchText WRITE setRewatchText NOTIFY rewatchTextChanged FINAL)
    /// Lengths of the composers' texts as the publish rule counts them.
    Q_PROPERTY(int critiqueLength READ critiqueLength NOTIFY critiqueTextChanged FINAL)
    Q_PROPERTY(int rewatchLength READ rewatchLength NOTIFY rewatchTextChanged FINAL)
    Q_PROPERTY(bool rewatchComposerOpen READ rewatchComposerOpen WRITE setRewatchComposerOpen NOTIFY
                   rewatchComposerOpenChanged FINAL)
    Q_PROPERTY(bool submittingCritique READ submittingCritique NOTIFY submittingChanged FINAL)
    Q_PROPERTY(bool submittingRewatch READ submittingRewatch NOTIFY submittingChanged FINAL)

    /// Roots whose reply composer is open, roots whose next reply page is being fetched, and the root whose
    /// reply is being published (0 for none).
    Q_PROPERTY(QVariantList replyComposerOpenIds READ replyComposerOpenIdsValue NOTIFY repliesStateChanged FINAL)
    Q_PROPERTY(QVariantList loadingRepliesIds READ loadingRepliesIdsValue NOTIFY repliesStateChanged FINAL)
    Q_PROPERTY(int submittingReplyForId READ submittingReplyForId NOTIFY repliesStateChanged FINAL)
    /// The reply composers' texts by root id (as text keys).
    Q_PROPERTY(QVariantMap replyTexts READ replyTextsValue NOTIFY replyTextsChanged FINAL)
    /// The reply rule's minimum, for the composers' counters.
    Q_PROPERTY(int replyMinimumLength READ replyMinimumLength CONSTANT FINAL)
    /// The tile drawn highlighted (the review the viewer was taken to), 0 for none.
    Q_PROPERTY(int highlightedReviewId READ highlightedReviewId NOTIFY highlightedReviewIdChanged FINAL)
    /// A review to find, bring into view and highlight after the next successful full load; a new value
    /// above 0 is queued, anything else is ignored.
    Q_PROPERTY(QVariant scrollToReviewId READ scrollToReviewIdValue WRITE queueScrollToReview NOTIFY
                   scrollToReviewIdChanged FINAL)
    /// Runs the dialogs of edits and deletions; the engine's kit when unset.
    Q_PROPERTY(UiKit *uiKit READ uiKit WRITE setUiKit NOTIFY uiKitChanged FINAL)

public:
    /// The shortest root review and reply, in UTF-16 code units after the shared trim.
    static constexpr int minimumRootLength = 200;
    static constexpr int minimumReplyLength = 100;
    /// The most reply pages a search for a review fetches.
    static constexpr int maxReplyPasses = 80;

    explicit LibraryReviewsSectionController(QObject *parent = nullptr);

    /// How long a full load or a page fetch may wait for the site before it fails as a connection failure.
    std::chrono::milliseconds requestTimeout() const { return _requestTimeout; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }
    /// How long the review scrolled to stays highlighted.
    std::chrono::milliseconds highlightDuration() const { return _highlightDuration; }
    void setHighlightDuration(std::chrono::milliseconds duration) { _highlightDuration = duration; }

    int libraryEntryId() const { return _libraryEntryId; }
    void setLibraryEntryId(int id);
    QString interfaceLanguage() const { return _interfaceLanguage; }
    void setInterfaceLanguage(const QString &code);
    QVariant myRating() const { return _myRating; }
    void setMyRating(const QVariant &rating);

    bool loading() const { return _loading; }
    std::optional<QString> loadError() const { return _loadError; }
    QVariant loadErrorValue() const;
    const QList<LibraryReviewGroup> &myGroupsList() const { return _myGroups; }
    const QList<LibraryReviewGroup> &groupsList() const { return _groups; }
    QVariantList myGroupsValue() const;
    QVariantList groupsValue() const;
    int myRootEntriesTotalCount() const;
    std::optional<LibraryReviewsMeState> me() const { return _me; }
    bool hasMe() const { return _me.has_value(); }
    bool canWriteFirstCritique() const { return _me && _me->canWriteFirstCritique; }
    bool canRewatch() const { return _me && _me->canRewatch; }
    int totalRoot() const { return _totalRoot; }
    int totalRootOthers() const { return _totalRootOthers; }
    int totalRootOthersAll() const { return _totalRootOthersAll; }
    int totalRootOthersInUiLang() const { return _totalRootOthersInUiLang; }
    int page() const { return _page; }
    int totalPages() const { return _totalPages; }
    bool pageLoading() const { return _pageLoading; }
    QString sort() const { return _sort; }
    bool myLanguageOnly() const { return _myLanguageOnly; }

    QString critiqueText() const { return _critiqueText; }
    void setCritiqueText(const QString &text);
    QString rewatchText() const { return _rewatchText; }
    void setRewatchText(const QString &text);
    int critiqueLength() const;
    int rewatchLength() const;
    bool rewatchComposerOpen() const { return _rewatchComposerOpen; }
    void setRewatchComposerOpen(bool open);
    bool submittingCritique() const { return _submittingCritique; }
    bool submittingRewatch() const { return _submittingRewatch; }

    QVariantList replyComposerOpenIdsValue() const;
    QVariantList loadingRepliesIdsValue() const;
    const QSet<int> &replyComposerOpenIds() const { return _replyComposerOpenIds; }
    const QSet<int> &loadingRepliesIds() const { return _loadingRepliesIds; }
    int submittingReplyForId() const { return _submittingReplyForId; }
    static int replyMinimumLength() { return minimumReplyLength; }
    int highlightedReviewId() const { return _highlightedReviewId; }
    QVariant scrollToReviewIdValue() const;
    void queueScrollToReview(const QVariant &id);
    std::optional<int> pendingScrollReviewId() const { return _pendingScrollReviewId; }
    bool scrollToReviewRunning() const { return _scrollToReviewRunning; }
    QVariantMap replyTextsValue() const;
    UiKit *uiKit() const;
    void setUiKit(UiKit *kit);

    /// The interface language's code with deprecated codes replaced by their current ones ("iw" → "he"),
    /// lower-cased; the platform's language when none is set.
    QString reviewContentLangCode() const;
    QString contentLanguageFlag() const;

    /// Schedules the first full load for the next turn of the event loop (the section's first frame).
    Q_INVOKABLE void start();
    /// Full load of the viewer's rights and groups and of page 1 of the others' groups.
    Q_INVOKABLE void load();
    /// Fetches another page of the others' groups; ignored during a load or a page fetch.
    Q_INVOKABLE void goToPage(int page);
    /// Refetches page 1 of the others' groups; ignored during a load or a page fetch.
    Q_INVOKABLE void reloadOthersFirstPage();
    /// Sort menu choice: "popular", "recent" or "old"; anything else or the current sort is ignored.
    Q_INVOKABLE void chooseSort(const QString &key);
    /// Language filter choice: true shows only reviews in the interface language.
    Q_INVOKABLE void chooseLanguageFilter(bool myLanguageOnly);
    /// Publishes the first critique or a rewatch comment from its composer.
    Q_INVOKABLE void submitCritique();
    Q_INVOKABLE void submitRewatch();
    /// Closes the rewatch composer and empties its text.
    Q_INVOKABLE void cancelRewatch();
    /// The label of a sort key.
    Q_INVOKABLE static QString sortLabel(const QString &key);
    /// A text's length as the length rules count it.
    Q_INVOKABLE static int textLength(const QString &text);
    /// The loaded replies of a root (`LibraryReviewEntry` values).
    Q_INVOKABLE static QVariantList repliesOf(const QVariant &root);

    /// The reply composer of a root: open (the reply button), its text, Cancel (closes and empties it).
    Q_INVOKABLE void openReplyComposer(int rootId);
    Q_INVOKABLE QString replyText(int rootId) const;
    Q_INVOKABLE void setReplyText(int rootId, const QString &text);
    Q_INVOKABLE void cancelReply(int rootId);
    /// Publishes the root's composer text as a reply.
    Q_INVOKABLE void submitReply(int rootId);
    /// Fetches and appends the root's next page of replies; ignored while one is fetched.
    Q_INVOKABLE void loadMoreReplies(int rootId);
    /// Edits or deletes one of the viewer's reviews or replies, after the member's dialog.
    Q_INVOKABLE void editComment(int reviewId);
    Q_INVOKABLE void deleteComment(int reviewId);

    /// The view brought the review's tile into place (`laidOut`) or found none: the tile is highlighted for
    /// a while, and the scroll is done.
    Q_INVOKABLE void finishScrollToReview(int reviewId, bool laidOut);

    /// The search for the queued review: pages and reply pages until it is loaded, then the scroll.
    QCoro::Task<> tryScrollToPendingReview();
    /// Searches the shown page, then the others' pages in order, each with the reply pages of its roots,
    /// until the review is loaded; whether it is.
    QCoro::Task<bool> ensureReviewLoaded(int reviewId);
    /// Whether a root in the search order (the viewer's groups, then the others') holds the review.
    bool isReviewPresent(int reviewId) const;
    /// The first root, in the search order, that is the review or holds it.
    std::optional<LibraryReviewEntry> findRootForTarget(int reviewId) const;

    /// Sends the vote and applies its counts wherever the review stands; the tiles' vote host.
    QCoro::Task<> vote(int reviewId, int value) override;
    QCoro::Task<> submitReplyTask(int rootId);
    QCoro::Task<> loadMoreRepliesTask(int rootId);
    QCoro::Task<> editCommentTask(int reviewId);
    QCoro::Task<> deleteCommentTask(int reviewId);

    QCoro::Task<> loadTask();
    QCoro::Task<> goToPageTask(int target);
    QCoro::Task<> reloadOthersFirstPageTask();
    QCoro::Task<> submitCritiqueTask();
    QCoro::Task<> submitRewatchTask();

    /// The groups with the viewer's new root review: in place of a review with its id, else at the front of
    /// its author's group, else in a new group at the end. The input is not changed.
    static QList<LibraryReviewGroup> upsertMyRootEntry(const QList<LibraryReviewGroup> &groups,
                                                       const LibraryReviewEntry &entry);

Q_SIGNALS:
    void libraryEntryIdChanged();
    void interfaceLanguageChanged();
    void loadStateChanged();
    void myGroupsChanged();
    void groupsChanged();
    void meChanged();
    void totalsChanged();
    void pagesChanged();
    void sortChanged();
    void filterChanged();
    void critiqueTextChanged();
    void rewatchTextChanged();
    void rewatchComposerOpenChanged();
    void submittingChanged();
    void repliesStateChanged();
    void replyTextsChanged();
    void uiKitChanged();
    void highlightedReviewIdChanged();
    void scrollToReviewIdChanged();
    /// The review was found and loaded: the view scrolls its tile into place and calls
    /// `finishScrollToReview`.
    void scrollToReviewRequested(int reviewId);
    /// The review was not found: the view brings the others' header into view.
    void othersHeaderScrollRequested();
    /// A requested scroll to a review ended (found or not).
    void scrollDone();
    /// After each full load: its error text, or null.
    void loaded(const QVariant &errorText);
    /// The review counts for the host: every root review and whether the viewer has one.
    void reviewStats(int total, bool viewerHasReview);
    /// A page of the others' reviews arrived: the view brings its header into view and centres the number.
    void othersPageShown();
    /// A message for the snack bar (type -1: error, 1: success).
    void snackBarRequested(const QString &message, int type);

private:
    enum class RootKind { Critique, Rewatch };

    QCoro::Task<> submitRoot(RootKind kind);
    /// Sends a new root review or reply and applies the site's answer: the comment it returns goes in through
    /// `apply`, and without one the thread is read again; either way the member hears it was `published`.
    QCoro::Task<> publish(QCoro::Task<QVariantMap> request, QString published,
                          std::function<void(const LibraryReviewEntry &)> apply);
    QCoro::Task<> fetchOthersPage(int page, bool firstPageRefetch);
    void startOthersRefetch();
    void resetForNewEntry();
    void notifyReviewStats();
    /// Fails the request of `generation` when it is still unanswered after the time-out.
    void watchRequest(int generation, bool fullLoad);
    void setPageLoading(bool on);
    void setSubmitting(RootKind kind, bool on);
    std::optional<QString> languageQueryParam() const;
    QVariantList groupMaps(const QList<LibraryReviewGroup> &groups) const;
    QVariant groupUserRating(const LibraryReviewGroup &group) const;
    static QString loadErrorText(const QString &detail);
    /// The review with `id` as the thread holds it, the viewer's groups first.
    std::optional<LibraryReviewEntry> findEntry(int id) const;
    /// Replaces the review wherever it stands in both lists, in one change.
    void replaceEntry(int id, const std::function<LibraryReviewEntry(const LibraryReviewEntry &)> &transform);
    void setReplyComposerOpen(int rootId, bool open);
    void setLoadingReplies(int rootId, bool on);
    void setSubmittingReplyFor(int rootId);
    /// One page of the others' reviews for the search; false when it failed or the member asked for
    /// another page, sort or filter meanwhile (`superseded`).
    QCoro::Task<bool> fetchOthersPageForSearch(int page, bool &superseded);
    void setHighlightedReviewId(int id);

    int _libraryEntryId = 0;
    QString _interfaceLanguage;
    QVariant _myRating;
    bool _started = false;
    int _generation = 0;
    std::chrono::milliseconds _requestTimeout = pageRequestTimeout;

    bool _loading = true;
    std::optional<QString> _loadError;
    QList<LibraryReviewGroup> _myGroups;
    QList<LibraryReviewGroup> _groups;
    std::optional<LibraryReviewsMeState> _me;
    int _totalRoot = 0;
    int _totalRootOthers = 0;
    int _totalRootOthersAll = 0;
    int _totalRootOthersInUiLang = 0;
    int _page = 1;
    int _totalPages = 1;
    bool _pageLoading = false;
    QString _sort = QStringLiteral("popular");
    bool _myLanguageOnly = true;

    QString _critiqueText;
    QString _rewatchText;
    bool _rewatchComposerOpen = false;
    bool _submittingCritique = false;
    bool _submittingRewatch = false;

    QSet<int> _replyComposerOpenIds;
    QSet<int> _loadingRepliesIds;
    int _submittingReplyForId = 0;
    QHash<int, QString> _replyTexts;
    QPointer<UiKit> _kit;
    int _highlightedReviewId = 0;
    std::optional<int> _pendingScrollReviewId;
    bool _scrollToReviewRunning = false;
    std::chrono::milliseconds _highlightDuration {2000};
};
