#pragma once

#include "model/library_review_entry.h"
#include "model/library_review_group.h"
#include "model/library_reviews_me_state.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

/// The state of one entry's review thread: the viewer's own groups and rights, one page of the other members'
/// groups with its sort and language filter, the totals, and the two root composers. Every change replaces a
/// field whole and notifies once. One generation number covers full loads, page fetches and first-page
/// refetches: a new entry, a new full load or a sort or filter change makes every older answer stale.
class LibraryReviewsSectionController : public QObject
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

public:
    /// The shortest root review, in UTF-16 code units after the shared trim.
    static constexpr int minimumRootLength = 200;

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

    int _libraryEntryId = 0;
    QString _interfaceLanguage;
    QVariant _myRating;
    bool _started = false;
    int _generation = 0;
    std::chrono::milliseconds _requestTimeout {30000};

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
};
