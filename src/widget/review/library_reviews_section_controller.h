#pragma once

#include "api/page_request_timeout.h"
#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"
#include "model/review/library_reviews_me_state.h"
#include "widget/review/library_review_composer.h"
#include "widget/review/library_review_scroll_target.h"
#include "widget/review/library_review_thread_model.h"
#include "widget/review/library_review_vote_host.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class UiKit;

/// The state of one entry's review thread: the viewer's rights, the loads of the viewer's groups and of one
/// page of the other members' groups with its sort and language filter, and the totals; the reviews stand in
/// its thread model, the texts in its composers (the two root ones and one per replied root), the review to
/// bring into view in its scroll target. Every change replaces a field whole and notifies once. One
/// generation number covers full loads, page fetches and first-page refetches: a new entry, a new full load
/// or a sort or filter change makes every older answer stale. It runs the votes of its tiles and the edits
/// and deletions of the viewer's reviews.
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

    /// The first critique's and the rewatch comment's composers.
    Q_PROPERTY(LibraryReviewComposer *critiqueComposer READ critiqueComposer CONSTANT FINAL)
    Q_PROPERTY(LibraryReviewComposer *rewatchComposer READ rewatchComposer CONSTANT FINAL)
    /// The thread's reviews: roots as rows, their replies below them.
    Q_PROPERTY(LibraryReviewThreadModel *model READ model CONSTANT FINAL)
    /// The review to bring into view after loading, and the one highlighted.
    Q_PROPERTY(LibraryReviewScrollTarget *scrollTarget READ scrollTarget CONSTANT FINAL)
    /// Runs the dialogs of edits and deletions; the engine's kit when unset.
    Q_PROPERTY(UiKit *uiKit READ uiKit WRITE setUiKit NOTIFY uiKitChanged FINAL)

public:
    explicit LibraryReviewsSectionController(QObject *parent = nullptr);

    /// How long a full load or a page fetch may wait for the site before it fails as a connection failure.
    std::chrono::milliseconds requestTimeout() const { return _requestTimeout; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }

    int libraryEntryId() const { return _libraryEntryId; }
    void setLibraryEntryId(int id);
    QString interfaceLanguage() const { return _interfaceLanguage; }
    void setInterfaceLanguage(const QString &code);
    QVariant myRating() const { return _myRating; }
    void setMyRating(const QVariant &rating);

    bool loading() const { return _loading; }
    std::optional<QString> loadError() const { return _loadError; }
    QVariant loadErrorValue() const;
    const QList<LibraryReviewGroup> &myGroupsList() const { return _model.myGroups(); }
    const QList<LibraryReviewGroup> &groupsList() const { return _model.groups(); }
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

    LibraryReviewComposer *critiqueComposer() { return &_critique; }
    LibraryReviewComposer *rewatchComposer() { return &_rewatch; }
    LibraryReviewThreadModel *model() { return &_model; }
    const LibraryReviewThreadModel *model() const { return &_model; }
    LibraryReviewScrollTarget *scrollTarget() { return &_scrollTarget; }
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
    /// The label of a sort key.
    Q_INVOKABLE static QString sortLabel(const QString &key);
    /// The loaded replies of a root (`LibraryReviewEntry` values).
    Q_INVOKABLE static QVariantList repliesOf(const QVariant &root);

    /// The reply composer of a root review, made on first use; the thread keeps it.
    Q_INVOKABLE LibraryReviewComposer *replyComposer(int rootId);
    /// Opens the reply composer of a root (the reply button).
    Q_INVOKABLE void openReplyComposer(int rootId);
    /// Publishes the root's composer text as a reply; one reply at a time.
    Q_INVOKABLE void submitReply(int rootId);
    /// Fetches and appends the root's next page of replies; ignored while one is fetched.
    Q_INVOKABLE void loadMoreReplies(int rootId);
    /// Edits or deletes one of the viewer's reviews or replies, after the member's dialog.
    Q_INVOKABLE void editComment(int reviewId);
    Q_INVOKABLE void deleteComment(int reviewId);

    /// Sends the vote and applies its counts wherever the review stands; the tiles' vote host.
    QCoro::Task<> vote(int reviewId, int value) override;
    QCoro::Task<> submitReplyTask(int rootId);
    QCoro::Task<> editCommentTask(int reviewId);
    QCoro::Task<> deleteCommentTask(int reviewId);

    QCoro::Task<> loadTask();
    QCoro::Task<> goToPageTask(int target);
    QCoro::Task<> reloadOthersFirstPageTask();
    QCoro::Task<> submitCritiqueTask();
    QCoro::Task<> submitRewatchTask();
    /// One page of the others' reviews for the scroll target's search, without the busy page bar; false
    /// when it failed or the member asked for another page, sort or filter meanwhile (`superseded`).
    QCoro::Task<bool> fetchOthersPageForSearch(int page, bool &superseded);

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
    void uiKitChanged();
    /// After each full load: its error text, or null.
    void loaded(const QVariant &errorText);
    /// The review counts for the host: every root review and whether the viewer has one.
    void reviewStats(int total, bool viewerHasReview);
    /// A page of the others' reviews arrived: the view brings its header into view and centres the number.
    void othersPageShown();
    /// A message for the snack bar (type -1: error, 1: success).
    void snackBarRequested(const QString &message, int type);

private:
    QCoro::Task<> submitRoot(LibraryReviewComposer *composer);
    /// The viewer's new root review, from either root composer.
    void applyMyRootEntry(const LibraryReviewEntry &entry);
    QCoro::Task<> fetchOthersPage(int page, bool firstPageRefetch);
    /// Takes a page of the others' groups and its counts; `page` when the answer names none.
    void applyOthersPage(const QVariantMap &answer, int page);
    void startOthersRefetch();
    void resetForNewEntry();
    void notifyReviewStats();
    /// Fails the request of `generation` when it is still unanswered after the time-out.
    void watchRequest(int generation, bool fullLoad);
    void failLoad(const QString &error);
    void setPageLoading(bool on);
    LibraryReviewComposer *makeComposer(LibraryReviewComposer::Kind kind, int rootId);
    std::optional<QString> languageQueryParam() const;
    QVariantList groupMaps(const QList<LibraryReviewGroup> &groups) const;
    QVariant groupUserRating(const LibraryReviewGroup &group) const;
    /// Takes what the site says a deletion removed.
    void applyDeletion(const QSet<int> &ids);

    int _libraryEntryId = 0;
    QString _interfaceLanguage;
    QVariant _myRating;
    bool _started = false;
    int _generation = 0;
    std::chrono::milliseconds _requestTimeout = pageRequestTimeout;

    bool _loading = true;
    std::optional<QString> _loadError;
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

    LibraryReviewThreadModel _model;
    LibraryReviewComposer _critique;
    LibraryReviewComposer _rewatch;
    QHash<int, LibraryReviewComposer *> _replyComposers;
    LibraryReviewScrollTarget _scrollTarget;
    QPointer<UiKit> _kit;
};
