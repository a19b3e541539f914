#include "widget/kit/load/paged_list.h"

#include "widget/kit/scroll/after_next_frame.h"

#include <QQuickWindow>

PagedList::PagedList(int firstPage, QObject *parent)
    : QObject(parent)
    , _turn(this)
    , _firstPage(firstPage)
    , _next(firstPage)
{
}

// A page on its way finds the list gone through its QPointer; the time-out's timer goes with the list.
PagedList::~PagedList() = default;

PagedList::Footer PagedList::footer() const
{
    if (_loadingMore)
        return Footer::Spinner;
    return !_hasMore && _state.loaded() ? Footer::NoMore : Footer::None;
}

void PagedList::setView(QQuickItem *view)
{
    if (_view == view)
        return;
    _view = view;
    Q_EMIT viewChanged();
    if (_view)
        refill();
}

void PagedList::reload()
{
    loadPage(_firstPage);
}

void PagedList::loadPage(int page)
{
    _state = LoadState::loadingState();
    _furtherFailure = {};
    // A further page still on its way belongs to the list being replaced: the new turn drops it.
    _loadingMore = false;
    _hasMore = true;
    _next = page;
    _fillArmed = true;
    _fillEnded = false;
    Q_EMIT changed();
    start({page, true});
}

void PagedList::loadMore()
{
    // Further pages follow a first page that loaded; a view that scrolls before then asks for nothing.
    if (busy() || !_hasMore || !_state.loaded())
        return;
    _loadingMore = true;
    Q_EMIT changed();
    start({_next, false});
}

void PagedList::scrolled(qreal position, qreal maximumExtent)
{
    if (position >= maximumExtent - _loadMoreDistance)
        loadMore();
}

void PagedList::checkFill(bool attached, qreal maximumExtent)
{
    if (!fillCheckArmed() || !attached)
        return;
    if (maximumExtent <= 0 && _hasMore && !_loadingMore) {
        loadMore();
        return;
    }
    // The view scrolls (or nothing is left): scrolling asks for the rest.
    _fillArmed = false;
    Q_EMIT changed();
}

void PagedList::refill()
{
    if (!_fillEnded && !_fillArmed) {
        _fillArmed = true;
        Q_EMIT changed();
    }
    scheduleFill();
}

void PagedList::showFailure(const LoadState &failure)
{
    _turn.drop();
    _state = failure;
    _loadingMore = false;
    Q_EMIT changed();
}

void PagedList::start(Request request)
{
    const quint64 turn = _turn.begin([this, request] { settle(_turn.latest(), request, nullptr); });
    run(turn, request);
}

QCoro::Task<> PagedList::run(quint64 turn, Request request)
{
    QPointer<PagedList> self(this);
    Applier apply;
    try {
        QCoro::Task<Applier> fetch = _fetch(request);
        apply = co_await std::move(fetch);
    } catch (...) {
        // A load that throws ends like one that never answered.
        apply = nullptr;
    }
    if (!self || !_turn.end(turn))
        co_return;
    settle(turn, request, apply);
}

void PagedList::settle(quint64 turn, Request request, const Applier &apply)
{
    QPointer<PagedList> self(this);
    const Outcome outcome = apply ? apply() : _unanswered(request);
    // What the owner did on the page may have closed the list or started another load.
    if (self && _turn.latest() == turn)
        finish(outcome, request);
}

void PagedList::finish(const Outcome &outcome, Request request)
{
    // The page belongs to the first page's wait (a first page, or the pages an empty one led to).
    const bool firstWait = _state.loading();
    _hasMore = outcome.hasMore;
    if (outcome.state.failed()) {
        if (firstWait)
            _state = outcome.state;
        else
            _furtherFailure = outcome.state;
        _loadingMore = false;
        Q_EMIT changed();
        if (!firstWait)
            Q_EMIT furtherPageFailed(outcome.state.errorText());
        return;
    }
    _furtherFailure = {};
    _next = outcome.next > 0 ? outcome.next : request.page + 1;
    if (outcome.followAtOnce && _hasMore) {
        Q_EMIT changed();
        start({_next, false});
        return;
    }
    if (firstWait)
        _state = LoadState::loadedState();
    _loadingMore = false;
    // A page that added nothing would be asked for again and again while the view stays unfilled.
    if (!request.first && outcome.added == 0)
        _fillEnded = true;
    Q_EMIT changed();
    scheduleFill();
}

void PagedList::scheduleFill()
{
    if (!_fillsView || !fillCheckArmed())
        return;
    // A probe stands for a view already laid out: it measures at once.
    if (_viewportProbe && !_frameHook) {
        fillStep(0);
        return;
    }
    QPointer<PagedList> self(this);
    afterNextFrame([self] {
        if (self)
            self->fillStep(fillFrames);
    });
}

void PagedList::fillStep(int framesLeft)
{
    if (!fillCheckArmed() || !_hasMore || busy())
        return;
    const std::optional<qreal> extent = measureView();
    if (extent) {
        // The next check follows the page this one asks for.
        checkFill(true, *extent);
        return;
    }
    if (framesLeft <= 0)
        return;
    QPointer<PagedList> self(this);
    afterNextFrame([self, framesLeft] {
        if (self)
            self->fillStep(framesLeft - 1);
    });
}

void PagedList::afterNextFrame(std::function<void()> step)
{
    if (_frameHook) {
        _frameHook(std::move(step));
        return;
    }
    runAfterNextFrame(_view ? _view->window() : nullptr, this, std::move(step));
}

std::optional<qreal> PagedList::measureView() const
{
    if (_viewportProbe)
        return _viewportProbe();
    QQuickItem *view = _view;
    if (!view || !view->isVisible() || !view->window() || view->height() <= 0)
        return std::nullopt;
    // Rows that just arrived may not be laid out yet.
    QMetaObject::invokeMethod(view, "forceLayout");
    const qreal content = view->property("contentHeight").toReal();
    const qreal margins = view->property("topMargin").toReal() + view->property("bottomMargin").toReal();
    return content + margins - view->height();
}
