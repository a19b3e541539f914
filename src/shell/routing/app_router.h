#pragma once

#include "shell/routing/route_pattern.h"
#include "shell/routing/route_state.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

struct AppRoute
{
    RoutePattern pattern;
    std::function<RoutePage(const RouteState &)> build;
};

/// The path router: a page stack built from locations, an asynchronous redirect run before every
/// navigation, a redirect limit and an error page. Lives on the interface thread; the stack
/// survives theme and language changes because the view only mirrors it.
class AppRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The location (path and query) of the page on top of the stack.
    Q_PROPERTY(QString location READ location NOTIFY locationChanged FINAL)
    /// True when there is a page below the top one to go back to.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY locationChanged FINAL)

public:
    /// Answers the location to go to instead of `path`, or nothing to stay.
    using Redirect = std::function<QCoro::Task<std::optional<QString>>(QString path)>;
    using ErrorPage = std::function<RoutePage(const QString &path)>;

    static constexpr int redirectLimit = 5;

    AppRouter(QList<AppRoute> routes, Redirect redirect, ErrorPage errorPage, QObject *parent = nullptr);
    ~AppRouter() override;

    static AppRouter *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString location() const;
    bool canGoBack() const;
    QStringList locations() const;
    QList<RoutePage> pages() const;
    /// The key of the page on top; 0 with an empty stack. Keys are never reused.
    quint64 topPageKey() const;
    /// Whether the page of `key` is still on the stack.
    bool holdsPage(quint64 key) const;

    /// Resolves `location` through the redirect and the routes to the page it shows.
    QCoro::Task<ResolvedRoute> resolve(QString location, QVariant extra = {});
    /// Replaces the whole stack with the page of `location`.
    QCoro::Task<> goTo(QString location, QVariant extra = {});
    /// Puts the page of `location` on top; completes with the value the page is closed with
    /// (nothing when the stack is replaced or the router goes away first).
    QCoro::Task<QVariant> push(QString location, QVariant extra = {});
    /// Puts a page that has no path of its own (contact, FAQ, change log) on top, created from
    /// `source` with `properties`; the location stays the one below it. Completes as `push` does.
    QCoro::Task<QVariant> pushPage(QUrl source, QVariantMap properties = {});
    /// Puts a page without a path in place of the top page, keeping the location below; the replaced page is
    /// torn down as by a pop. Completes as `push` does, with the new page's result, and so does whoever
    /// awaited the replaced page. With an empty stack it pushes.
    QCoro::Task<QVariant> replaceTopPage(QUrl source, QVariantMap properties = {});

    /// Replaces the whole stack with the page of `location`.
    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    /// Pushes `location`; `onResult`, when callable, receives the page's result once it closes.
    Q_INVOKABLE void pushLocation(const QString &location, const QVariant &extra = {}, const QJSValue &onResult = {});
    /// Closes the top page with `result`; false when it is the only page.
    Q_INVOKABLE bool pop(const QVariant &result = {});

Q_SIGNALS:
    void locationChanged();
    /// The view drops its pages and shows `pages` (maps with "key", "source", "properties").
    void stackReplaced(const QVariantList &pages);
    void pagePushed(const QVariantMap &page);
    void pagePopped();
    /// The top page gives way to `page` (a map as for pagePushed).
    void pageReplaced(const QVariantMap &page);

private:
    struct PendingResult
    {
        std::coroutine_handle<> waiter;
        QVariant value;
        bool done = false;
        void complete(const QVariant &result);
    };
    struct ResultAwaiter
    {
        std::shared_ptr<PendingResult> slot;
        bool await_ready() const noexcept { return slot->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { slot->waiter = handle; }
        QVariant await_resume() const { return slot->value; }
    };
    struct Entry
    {
        quint64 key = 0;
        QString location;
        RoutePage page;
        std::shared_ptr<PendingResult> result;
    };

    RoutePage match(const QString &location, const QVariant &extra) const;
    QVariantMap viewPage(const Entry &entry) const;

    QList<AppRoute> _routes;
    Redirect _redirect;
    ErrorPage _errorPage;
    QList<Entry> _stack;
    quint64 _nextKey = 1;
    quint64 _goSerial = 0;
};
