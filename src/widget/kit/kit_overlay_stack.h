#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AppRouter;
class KitRequest;
class QQuickItem;
class QQuickWindow;

/// The kit's dialogs and sheets on screen, oldest first, each tied to the page that was on top when it opened.
/// Escape closes the topmost one before the page sees the key, a page that leaves the stack (popped,
/// replaced, or the stack replaced) closes everything it opened, so no sheet outlives its page, and every one
/// but the topmost is covered (KitRequest::covered).
class KitOverlayStack : public QObject
{
    Q_OBJECT

public:
    explicit KitOverlayStack(QObject *parent = nullptr);

    /// Ties what opens from now on to `router`'s top page.
    void followPages(AppRouter *router);
    /// Takes the Escape and Back keys of the window `host` stands in (it may change windows) while something
    /// is open.
    void watchKeys(QQuickItem *host);
    /// A request just opened; it leaves the stack when answered or freed.
    void add(KitRequest *request);
    /// The open requests, oldest first.
    QList<KitRequest *> open() const;

    /// Escape or Back: closes the topmost request when it closes on Escape. True when a request was in front
    /// (the key is taken even when that request stays open); false with none, or when the topmost stepped
    /// aside for a page of its own.
    bool escape();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<KitRequest> request;
        quint64 page = 0;
    };

    void setWindow(QQuickWindow *window);
    void prune();
    void markCovered();
    void closeOrphans();

    QList<Entry> _open;
    QPointer<AppRouter> _router;
    QPointer<QQuickWindow> _window;
};
