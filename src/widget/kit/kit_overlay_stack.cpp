/*
 * Tracks open requests in order of arrival, each with the key of the router page on top at that
 * moment. Page changes reach closeOrphans and window key presses reach escape; both close requests
 * through dismiss. A request's finished or destroyed signal then leads to prune, which drops dead
 * entries and works out anew which requests are covered.
 */
#include "widget/kit/kit_overlay_stack.h"

#include "shell/routing/app_router.h"
#include "widget/kit/kit_request.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

KitOverlayStack::KitOverlayStack(QObject *parent)
    : QObject(parent)
{
}

void KitOverlayStack::followPages(AppRouter *router)
{
    // Without this the previous router would go on triggering closeOrphans.
    if (_router)
        _router->disconnect(this);
    _router = router;
    if (_router)
        connect(_router, &AppRouter::locationChanged, this, &KitOverlayStack::closeOrphans);
}

void KitOverlayStack::watchKeys(QQuickItem *host)
{
    if (!host)
        return;
    // A repeated call for the same host connects once. The direct setWindow call serves a host
    // that already stands in a window and may never signal a change.
    connect(host, &QQuickItem::windowChanged, this, &KitOverlayStack::setWindow, Qt::UniqueConnection);
    setWindow(host->window());
}

void KitOverlayStack::setWindow(QQuickWindow *window)
{
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
}

void KitOverlayStack::add(KitRequest *request)
{
    // Page 0 means tied to no page, and closeOrphans passes over it; a request added before
    // followPages gets it.
    _open.append({request, _router ? _router->topPageKey() : 0});
    connect(request, &KitRequest::finished, this, &KitOverlayStack::prune);
    // QPointers are cleared before destroyed is emitted, so prune finds the entry null already.
    connect(request, &QObject::destroyed, this, &KitOverlayStack::prune);
    markCovered();
}

QList<KitRequest *> KitOverlayStack::open() const
{
    QList<KitRequest *> requests;
    for (const Entry &entry : _open) {
        if (entry.request && !entry.request->done())
            requests.append(entry.request);
    }
    return requests;
}

void KitOverlayStack::prune()
{
    _open.removeIf([](const Entry &entry) { return !entry.request || entry.request->done(); });
    markCovered();
}

void KitOverlayStack::markCovered()
{
    const QList<KitRequest *> requests = open();
    // With A, B and C open in that order, A and B become covered and C does not; once C is
    // answered, B is uncovered.
    for (KitRequest *request : requests)
        request->setCovered(request != requests.constLast());
}

bool KitOverlayStack::escape()
{
    const QList<KitRequest *> requests = open();
    if (requests.isEmpty())
        return false;
    KitRequest *top = requests.constLast();
    if (top->steppedAside())
        return false;
    // A request that does not close on Escape still returns true, which keeps the key from the
    // page.
    if (top->closesOnEscape())
        top->dismiss();
    return true;
}

void KitOverlayStack::closeOrphans()
{
    if (!_router)
        return;
    // Closing one answers it and prunes the list: walk a copy.
    const QList<Entry> entries = _open;
    for (const Entry &entry : entries) {
        // The pointer is tested on each turn, as dismissing one request may free another in the
        // copy.
        if (entry.request && entry.page != 0 && !_router->holdsPage(entry.page))
            entry.request->dismiss();
    }
}

bool KitOverlayStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // When escape returns false the event is not consumed and goes on to the window.
        if ((key->matches(QKeySequence::Cancel) || key->key() == Qt::Key_Back) && escape())
            return true;
    }
    return QObject::eventFilter(watched, event);
}
