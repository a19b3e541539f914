#pragma once

#include "page/entry/entry_data_cache.h"
#include "page/entry/entry_pager.h"
#include "page/entry/files/library_entry_redeemer.h"
#include "page/entry/files/library_entry_server_search.h"
#include "page/entry/hero/entry_list_actions.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// The entry page's state: its opening parameters (as the "/library/:id" route, the library page and the
/// strips pass them), the pager, the per-entry data cache, and what the page holds for all its sheets at
/// once (the refresh version in the components' keys, the review thread's and the episodes' last errors with
/// their entry, the review still to scroll to). Each entry that becomes current gets its detail at once and
/// its secondary data after the frame that shows it.
///
/// Lives as long as its page; continuations are dropped with it.
class LibraryEntryNavigatorController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// The entry the page opens on (a LibraryEntry or a map of its JSON), or null.
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY openingChanged FINAL)
    /// The entry id when no entry is at hand.
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY openingChanged FINAL)
    /// Result block: its page number (from 1), the index in it, its entries, the browse query.
    Q_PROPERTY(int libraryPage READ libraryPage WRITE setLibraryPage NOTIFY openingChanged FINAL)
    Q_PROPERTY(int indexInPage READ indexInPage WRITE setIndexInPage NOTIFY openingChanged FINAL)
    Q_PROPERTY(QVariantList pageEntries READ pageEntries WRITE setPageEntries NOTIFY openingChanged FINAL)
    Q_PROPERTY(QVariantMap query READ query WRITE setQuery NOTIFY openingChanged FINAL)
    /// The list to page through and the opening entry's index in it; list mode needs both.
    Q_PROPERTY(QVariant siblingEntries READ siblingEntries WRITE setSiblingEntries NOTIFY openingChanged FINAL)
    Q_PROPERTY(QVariant siblingIndex READ siblingIndex WRITE setSiblingIndex NOTIFY openingChanged FINAL)
    /// A review of the opening entry to bring into view, or null.
    Q_PROPERTY(
        QVariant scrollToReviewId READ scrollToReviewIdValue WRITE setScrollToReviewId NOTIFY reviewScrollChanged FINAL)
    /// The window whose frames the secondary loads wait for.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged FINAL)

    Q_PROPERTY(EntryPager *pager READ pager CONSTANT FINAL)
    /// The member's list toggles and watches refresh, for the stats row.
    Q_PROPERTY(EntryListActions *listActions READ listActions CONSTANT FINAL)
    /// The Play and Download redeems of the file rows, with their busy keys.
    Q_PROPERTY(LibraryEntryRedeemer *redeemer READ redeemer CONSTANT FINAL)
    /// The member's own files of the entries on the member's media servers, and the resume points.
    Q_PROPERTY(LibraryEntryServerSearch *serverSearch READ serverSearch CONSTANT FINAL)
    /// The current entry's effective id (0 when it has none): the one that loads and is shared.
    Q_PROPERTY(int currentEntryId READ currentEntryId NOTIFY currentChanged FINAL)
    /// The app bar's title.
    Q_PROPERTY(QString title READ title NOTIFY currentChanged FINAL)
    /// The current entry's detail is loading (the 2-px line).
    Q_PROPERTY(bool currentDetailLoading READ currentDetailLoading NOTIFY currentChanged FINAL)
    /// "131 / 150" in list mode; empty otherwise.
    Q_PROPERTY(QString counterText READ counterText NOTIFY currentChanged FINAL)
    /// "Page 2 / 5" in result-block mode once the total is known; empty otherwise.
    Q_PROPERTY(QString pageChipText READ pageChipText NOTIFY currentChanged FINAL)
    /// "loading", "entry", "error" or "empty": what the page's content shows.
    Q_PROPERTY(QString contentState READ contentState NOTIFY currentChanged FINAL)
    /// The text of the "error" content.
    Q_PROPERTY(QString contentError READ contentError NOTIFY currentChanged FINAL)
    /// Raised by pull-to-refresh and an applied rating; part of the review thread's and episodes' keys.
    Q_PROPERTY(int detailRefreshVersion READ detailRefreshVersion NOTIFY sheetStateChanged FINAL)
    /// A pull-to-refresh runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY sheetStateChanged FINAL)

public:
    /// Runs a step after the next frame; tests step frames themselves.
    using FrameScheduler = std::function<void(std::function<void()>)>;

    explicit LibraryEntryNavigatorController(QObject *parent = nullptr);

    void classBegin() override { }
    /// Takes the kit of the page's engine unless a test set one, then starts.
    void componentComplete() override;

    QVariant entry() const { return _entry; }
    void setEntry(const QVariant &entry);
    int entryId() const { return _entryId; }
    void setEntryId(int id);
    int libraryPage() const { return _libraryPage; }
    void setLibraryPage(int page);
    int indexInPage() const { return _indexInPage; }
    void setIndexInPage(int index);
    QVariantList pageEntries() const { return _pageEntries; }
    void setPageEntries(const QVariantList &entries);
    QVariantMap query() const { return _query; }
    void setQuery(const QVariantMap &query);
    QVariant siblingEntries() const { return _siblingEntries; }
    void setSiblingEntries(const QVariant &entries);
    QVariant siblingIndex() const { return _siblingIndex; }
    void setSiblingIndex(const QVariant &index);
    QVariant scrollToReviewIdValue() const;
    void setScrollToReviewId(const QVariant &id);
    QQuickWindow *window() const { return _window; }
    void setWindow(QQuickWindow *window);

    EntryPager *pager() { return &_pager; }
    EntryDataCache *cache() { return &_cache; }
    EntryListActions *listActions() { return &_listActions; }
    LibraryEntryRedeemer *redeemer() { return &_redeemer; }
    LibraryEntryServerSearch *serverSearch() { return &_serverSearch; }
    int currentEntryId() const { return _pager.currentEffectiveEntryId(); }
    QString title() const;
    bool currentDetailLoading() const { return _cache.detailLoading(currentEntryId()); }
    QString counterText() const;
    QString pageChipText() const;
    QString contentState() const;
    QString contentError() const;
    int detailRefreshVersion() const { return _detailRefreshVersion; }
    bool refreshing() const { return _refreshing; }

    /// The review thread's last error and its entry; the episodes pane's likewise.
    QString reviewsErrorText() const { return _reviewsErrorText.value_or(QString()); }
    std::optional<int> reviewsErrorEntryId() const { return _reviewsErrorEntryId; }
    QString episodesErrorText() const { return _episodesErrorText.value_or(QString()); }
    std::optional<int> episodesErrorEntryId() const { return _episodesErrorEntryId; }
    /// The review to scroll to for `entryId`: only the opening entry gets it, until its scroll is done.
    std::optional<int> pendingReviewScrollFor(int entryId) const;

    void setUiKit(UiKit *kit)
    {
        _kit = kit;
        _listActions.setUiKit(kit);
        _redeemer.setUiKit(kit);
    }
    void setFrameScheduler(FrameScheduler scheduler) { _scheduler = std::move(scheduler); }

    /// Builds the pager from the parameters and loads the first entry; componentComplete calls it.
    Q_INVOKABLE void start();
    /// The sheet of the current entry is shown: its detail now, the rest after the next frame.
    void ensureCurrentEntryData();
    /// Opens the share sheet with the current entry's web-app link.
    Q_INVOKABLE void share();
    /// Pull-to-refresh: clears and reloads the current entry's detail and relations together, then its
    /// contribution (when wanted, EntryDataCache::contributionWanted, unless refused); lists and watch dates stay.
    Q_INVOKABLE void refreshCurrentEntryAndReviews();
    /// The own-rating sheet applied a rating: the detail reloads, then the keyed components are re-created.
    Q_INVOKABLE void ratingApplied(int entryId);
    /// The review thread of `entryId` finished a full load: `errorText` is its error, or null.
    Q_INVOKABLE void reviewsLoaded(int entryId, const QVariant &errorText);
    /// The episodes pane of `entryId` finished a load: `errorText` is its error, or null.
    Q_INVOKABLE void episodesLoaded(int entryId, const QVariant &errorText);
    /// The review thread of `entryId` counted its root reviews.
    Q_INVOKABLE void reviewStatsChanged(int entryId, int total, bool viewerHasReview);
    /// The review thread of `entryId` ended the scroll it was asked for.
    Q_INVOKABLE void reviewScrollDone(int entryId);

Q_SIGNALS:
    void openingChanged();
    void reviewScrollChanged();
    void windowChanged();
    void currentChanged();
    /// The version, the reported errors or the refresh state changed.
    void sheetStateChanged();
    /// Something cached for `entryId` changed.
    void entryDataChanged(int entryId);

private:
    void scheduleAfterFrame(std::function<void()> step);

    QVariant _entry;
    int _entryId = 0;
    int _libraryPage = 1;
    int _indexInPage = 0;
    QVariantList _pageEntries;
    QVariantMap _query;
    QVariant _siblingEntries;
    QVariant _siblingIndex;
    std::optional<int> _scrollToReviewId;
    std::optional<int> _initialEntryId;
    QPointer<QQuickWindow> _window;

    EntryPager _pager;
    EntryDataCache _cache;
    EntryListActions _listActions {&_cache};
    LibraryEntryRedeemer _redeemer {&_cache, this};
    LibraryEntryServerSearch _serverSearch {&_pager, &_cache, this};
    bool _started = false;
    bool _refreshing = false;
    int _detailRefreshVersion = 0;
    std::optional<QString> _reviewsErrorText;
    std::optional<int> _reviewsErrorEntryId;
    std::optional<QString> _episodesErrorText;
    std::optional<int> _episodesErrorEntryId;
    QPointer<UiKit> _kit;
    FrameScheduler _scheduler;
};
