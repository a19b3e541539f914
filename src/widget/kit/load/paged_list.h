#pragma once

#include "widget/kit/load/load_state.h"
#include "widget/kit/load/request_turn.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

/// A list loaded page by page: a first page (the first load, a reload, Retry, or page N of a pager) and the
/// pages after it, all under one generation, so that an answer of a superseded load never lands; the page
/// time-out on every request; the fill rule, which loads the next page while the rows do not fill the view
/// and stops once the view scrolls or after a further page that added nothing; and the state of the row under
/// the list. The rows themselves stay with the list's owner, whose `apply` shows each page and says what it
/// did. Lives inside its owner; continuations check it is still there.
class PagedList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the page that shows the list")

    /// The first page's wait: loading, loaded, or failed with its text and Retry.
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY changed FINAL)
    /// The first page loads.
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    /// A further page loads.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    /// Another page may follow.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed FINAL)
    /// What the row under the list shows.
    Q_PROPERTY(Footer footer READ footer NOTIFY changed FINAL)
    /// The fill check may still load further pages to fill the view.
    Q_PROPERTY(bool fillCheckArmed READ fillCheckArmed NOTIFY changed FINAL)
    /// The list or grid the rows are shown in; the fill check measures it while it is visible.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)

public:
    enum class Footer { None, Spinner, NoMore };
    Q_ENUM(Footer)

    /// A page asked of the loader.
    struct Request
    {
        /// Its number as the list counts: a page number or an offset.
        int page = 1;
        /// It replaces the rows (a first page), else its rows are appended.
        bool first = true;
    };

    /// What a page's answer did, as the list's owner read it.
    struct Outcome
    {
        /// Loaded, or failed with its text; a failed further page leaves the list as it was.
        LoadState state = LoadState::loadedState();
        /// Rows the page added; a further page that added none ends the fill check.
        int added = 0;
        /// Another page may follow.
        bool hasMore = false;
        /// The number the next page is asked by; 0 for this page's plus one.
        int next = 0;
        /// The page held nothing, though more may follow: the next page loads at once, within the same wait.
        bool followAtOnce = false;
    };

    /// Runs `step` after the next frame.
    using FrameHook = std::function<void(std::function<void()> step)>;
    /// How far the view can scroll, or nothing while no view is shown.
    using ViewportProbe = std::function<std::optional<qreal>()>;

    /// Frames the fill check waits for the view to show.
    static constexpr int fillFrames = 8;

    /// `firstPage` is the number the first page is asked by (1, or the offset 0).
    explicit PagedList(int firstPage = 1, QObject *parent = nullptr);
    ~PagedList() override;

    /// Where the pages come from: `load` asks for one; `apply` shows its answer while it is still wanted and
    /// says what it did; a page whose answer never came (the page time-out came first, or the load threw) is
    /// applied as `unanswered` gives it.
    template<typename Answer>
    void setSource(std::function<QCoro::Task<Answer>(Request)> load,
                   std::function<Outcome(const Answer &, Request)> apply, std::function<Answer(Request)> unanswered)
    {
        _fetch = [load = std::move(load), apply](Request request) { return deferred(load(request), apply, request); };
        _unanswered = [apply = std::move(apply), unanswered = std::move(unanswered)](Request request) {
            return apply(unanswered(request), request);
        };
    }

    LoadState loadState() const { return _state; }
    /// The failure of the last further page, until the next page loads; Idle when there is none.
    LoadState furtherFailure() const { return _furtherFailure; }
    bool loading() const { return _state.loading(); }
    bool loadingMore() const { return _loadingMore; }
    /// A first or a further page loads.
    bool busy() const { return loading() || _loadingMore; }
    bool hasMore() const { return _hasMore; }
    Footer footer() const;
    bool fillCheckArmed() const { return _fillArmed && !_fillEnded; }
    /// The number the next page is asked by.
    int nextPage() const { return _next; }
    QQuickItem *view() const { return _view; }
    void setView(QQuickItem *view);

    /// How long a page may take before the list gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _turn.setTimeout(timeout); }
    /// How close to the end of the list a scroll asks for the next page, in logical pixels.
    void setLoadMoreDistance(qreal distance) { _loadMoreDistance = distance; }
    /// Off: the list never loads a page by itself to fill its view.
    void setFillsView(bool fills) { _fillsView = fills; }
    /// Replaces what runs "after the next frame" (tests step the frames themselves).
    void setFrameHook(FrameHook hook) { _frameHook = std::move(hook); }
    /// Replaces how the view is measured.
    void setViewportProbe(ViewportProbe probe) { _viewportProbe = std::move(probe); }

    /// The first page again, superseding whatever loads (the first load, a reload, Retry).
    Q_INVOKABLE void reload();
    /// Page `page` as a first page: its rows replace the list's (a pager's page N).
    void loadPage(int page);
    /// The next page, unless one loads, none is left or the first page has not loaded.
    Q_INVOKABLE void loadMore();
    /// The view scrolled to `position` of `maximumExtent`: near the end, the next page loads.
    Q_INVOKABLE void scrolled(qreal position, qreal maximumExtent);
    /// The fill check's measure: `attached` is false while no view shows; `maximumExtent` is how far the view
    /// can scroll. While it cannot, the next page loads; once it can, the check disarms.
    Q_INVOKABLE void checkFill(bool attached, qreal maximumExtent);
    /// The view changed (another layout): the fill check runs again, unless an empty page ended it.
    void refill();
    /// Ends whatever loads and shows `failure` (a refusal decided before asking, such as a rank gate).
    void showFailure(const LoadState &failure);

Q_SIGNALS:
    void changed();
    void viewChanged();
    /// A further page failed with `text`; the list is as it was.
    void furtherPageFailed(const QString &text);

private:
    /// Shows a fetched page's answer and says what it did.
    using Applier = std::function<Outcome()>;

    template<typename Answer>
    static QCoro::Task<Applier> deferred(QCoro::Task<Answer> load,
                                         std::function<Outcome(const Answer &, Request)> apply, Request request)
    {
        Answer answer = co_await std::move(load);
        co_return [answer = std::move(answer), apply = std::move(apply), request] { return apply(answer, request); };
    }

    void start(Request request);
    QCoro::Task<> run(quint64 turn, Request request);
    /// Applies the answer of `turn` (or its unanswered stand-in when `apply` is null).
    void settle(quint64 turn, Request request, const Applier &apply);
    void finish(const Outcome &outcome, Request request);
    void scheduleFill();
    void fillStep(int framesLeft);
    void afterNextFrame(std::function<void()> step);
    std::optional<qreal> measureView() const;

    std::function<QCoro::Task<Applier>(Request)> _fetch;
    std::function<Outcome(Request)> _unanswered;
    RequestTurn _turn;
    LoadState _state;
    LoadState _furtherFailure;
    int _firstPage;
    int _next;
    bool _loadingMore = false;
    bool _hasMore = true;
    /// The check may load pages: set by each first page and each change of view, cleared once the view scrolls.
    bool _fillArmed = true;
    /// A further page added nothing: no check loads until the next first page.
    bool _fillEnded = false;
    bool _fillsView = true;
    qreal _loadMoreDistance = 200;
    QPointer<QQuickItem> _view;
    FrameHook _frameHook;
    ViewportProbe _viewportProbe;
};
