/*
 * Keeps a stack of pages built from locations and tells the view of each change by signals. A
 * location passes through the redirect until it settles, then the first matching route builds its
 * page. Each stack entry shares a result slot with the coroutine that opened it, which sleeps
 * there until the slot is completed. Because the redirect can suspend, goTo and push check
 * afterwards that the router still exists and that no newer goTo has started.
 */
#include "shell/routing/app_router.h"

#include "shell/qml_callback.h"
#include "shell/shell_services.h"

#include <QQmlEngine>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

void AppRouter::PendingResult::complete(const QVariant &result)
{
    // The first completion wins; later calls leave the value as it is.
    if (done)
        return;
    done = true;
    value = result;
    // The waiting coroutine runs right here, before complete returns, so callers finish changing
    // the stack first. Without a waiter, the done flag lets a later await continue at once.
    if (waiter)
        std::exchange(waiter, {}).resume();
}

AppRouter::AppRouter(QList<AppRoute> routes, Redirect redirect, ErrorPage errorPage, QObject *parent)
    : QObject(parent)
    , _routes(std::move(routes))
    , _redirect(std::move(redirect))
    , _errorPage(std::move(errorPage))
{
}

AppRouter::~AppRouter()
{
    // Awaiting callers complete with nothing rather than hang on a router that is gone.
    const QList<Entry> stack = std::exchange(_stack, {});
    for (const Entry &entry : stack)
        entry.result->complete({});
}

AppRouter *AppRouter::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    auto *router = ShellServices::fromEngine(qmlEngine)->router();
    // The instance comes from ShellServices, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(router, QQmlEngine::CppOwnership);
    return router;
}

QString AppRouter::location() const
{
    return _stack.isEmpty() ? QString() : _stack.constLast().location;
}

bool AppRouter::canGoBack() const
{
    return _stack.size() > 1;
}

QStringList AppRouter::locations() const
{
    QStringList result;
    for (const Entry &entry : _stack)
        result.append(entry.location);
    return result;
}

QList<RoutePage> AppRouter::pages() const
{
    QList<RoutePage> result;
    for (const Entry &entry : _stack)
        result.append(entry.page);
    return result;
}

quint64 AppRouter::topPageKey() const
{
    return _stack.isEmpty() ? 0 : _stack.constLast().key;
}

bool AppRouter::holdsPage(quint64 key) const
{
    return std::any_of(_stack.cbegin(), _stack.cend(), [key](const Entry &entry) { return entry.key == key; });
}

static QString pathOf(const QString &location)
{
    // Drops the query: "/library?a=1" gives "/library", and "?a=1" gives "/".
    const QString path = QUrl(location).path();
    return path.isEmpty() ? u"/"_s : path;
}

QCoro::Task<ResolvedRoute> AppRouter::resolve(QString location, QVariant extra)
{
    QPointer<AppRouter> self(this);
    int redirects = 0;
    while (true) {
        const QString path = pathOf(location);
        const std::optional<QString> target = co_await _redirect(path);
        if (!self)
            co_return ResolvedRoute {};
        // A target with the same path means staying, even if its query differs; the location
        // already held is kept.
        if (!target || pathOf(*target) == path)
            break;
        // Five redirects are followed and the sixth ends in the error page. If "/a" and "/b" point
        // at each other, starting from "/a" stops at "/b".
        if (++redirects > redirectLimit)
            co_return ResolvedRoute {location, _errorPage(path)};
        location = *target;
    }
    co_return ResolvedRoute {location, match(location, extra)};
}

RoutePage AppRouter::match(const QString &location, const QVariant &extra) const
{
    const QUrl url(location);
    // Matching uses the encoded path, so "%2F" inside a segment is not taken for a separator.
    QString encodedPath = url.path(QUrl::FullyEncoded);
    if (encodedPath.isEmpty())
        encodedPath = u"/"_s;
    for (const AppRoute &route : _routes) {
        if (std::optional<QVariantMap> params = route.pattern.match(encodedPath)) {
            RouteState state {location, pathOf(location), *params, {}, extra};
            state.query = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
            return route.build(state);
        }
    }
    return _errorPage(pathOf(location));
}

QVariantMap AppRouter::viewPage(const Entry &entry) const
{
    return {{u"key"_s, entry.key}, {u"source"_s, entry.page.source}, {u"properties"_s, entry.page.properties}};
}

QCoro::Task<> AppRouter::goTo(QString location, QVariant extra)
{
    QPointer<AppRouter> self(this);
    // The number is taken before suspending, so the goTo started last wins, whichever redirect
    // finishes first.
    const quint64 serial = ++_goSerial;
    const ResolvedRoute resolved = co_await resolve(location, extra);
    if (!self || serial != _goSerial)
        co_return;
    // The old entries are completed only after the new page is in place, since their resumed
    // callers may navigate again.
    const QList<Entry> removed = std::exchange(_stack, {});
    _stack.append(Entry {_nextKey++, resolved.location, resolved.page, std::make_shared<PendingResult>()});
    Q_EMIT stackReplaced({viewPage(_stack.constLast())});
    Q_EMIT locationChanged();
    for (const Entry &entry : removed)
        entry.result->complete({});
}

QCoro::Task<QVariant> AppRouter::push(QString location, QVariant extra)
{
    QPointer<AppRouter> self(this);
    // Read but not raised: pushes do not cancel one another, only a goTo does.
    const quint64 serial = _goSerial;
    const ResolvedRoute resolved = co_await resolve(location, extra);
    // A navigation that replaced the stack meanwhile wins over this push.
    if (!self || serial != _goSerial)
        co_return QVariant();
    auto slot = std::make_shared<PendingResult>();
    _stack.append(Entry {_nextKey++, resolved.location, resolved.page, slot});
    Q_EMIT pagePushed(viewPage(_stack.constLast()));
    Q_EMIT locationChanged();
    // A named awaiter: GCC 12 destroys a braced temporary inside a co_await twice, and this one holds
    // the shared result slot.
    ResultAwaiter awaiter {slot};
    QVariant result = co_await awaiter;
    co_return result;
}

QCoro::Task<QVariant> AppRouter::pushPage(QUrl source, QVariantMap properties)
{
    auto slot = std::make_shared<PendingResult>();
    // No redirect or route matching runs here, so the page is on the stack before the first
    // suspension.
    _stack.append(Entry {_nextKey++, location(), RoutePage {std::move(source), std::move(properties)}, slot});
    Q_EMIT pagePushed(viewPage(_stack.constLast()));
    // The location is unchanged, but going back is now possible.
    Q_EMIT locationChanged();
    // A named awaiter: GCC 12 destroys a braced temporary inside a co_await twice, and this one holds
    // the shared result slot.
    ResultAwaiter awaiter {slot};
    QVariant result = co_await awaiter;
    co_return result;
}

QCoro::Task<QVariant> AppRouter::replaceTopPage(QUrl source, QVariantMap properties)
{
    if (_stack.isEmpty()) {
        QCoro::Task<QVariant> pushed = pushPage(std::move(source), std::move(properties));
        co_return co_await std::move(pushed);
    }
    // When pages replace each other in a row, closing the last wakes its call, which completes the
    // slot before it, and so on back to the first opener, all with the same result.
    const Entry replaced = _stack.takeLast();
    auto slot = std::make_shared<PendingResult>();
    _stack.append(Entry {_nextKey++, replaced.location, RoutePage {std::move(source), std::move(properties)}, slot});
    Q_EMIT pageReplaced(viewPage(_stack.constLast()));
    Q_EMIT locationChanged();
    ResultAwaiter awaiter {slot};
    QVariant result = co_await awaiter;
    // Whoever opened the replaced page waits on for its replacement: the player is left only once, after
    // its last episode.
    replaced.result->complete(result);
    co_return result;
}

void AppRouter::go(const QString &location, const QVariant &extra)
{
    goTo(location, extra);
}

void AppRouter::pushLocation(const QString &location, const QVariant &extra, const QJSValue &onResult)
{
    deliverToCallback(push(location, extra), this, onResult);
}

bool AppRouter::pop(const QVariant &result)
{
    if (_stack.size() <= 1)
        return false;
    // The entry is removed and announced before its result is delivered, so the resumed caller
    // sees the page below as the top.
    const Entry closed = _stack.takeLast();
    Q_EMIT pagePopped();
    Q_EMIT locationChanged();
    closed.result->complete(result);
    return true;
}
