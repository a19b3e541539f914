#pragma once

#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// The messages at the bottom of the window. A regular message waits while another one is shown, and while
/// the queue is `held` (the window's pages are changing, so that a message raised with a navigation shows
/// over the page it belongs to); an overlay message (raised from a dialog, sheet or menu) replaces the
/// current one at once. Each stays `durationMs` and a tap hides it.
class SnackBarQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by UiKit")

    /// Text of the message on screen.
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    /// Kind of the message on screen: -1 error, 1 success, anything else neutral.
    Q_PROPERTY(QVariant type READ type NOTIFY changed FINAL)
    /// True while a message is on screen.
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    /// True when the message on screen was raised above a dialog, sheet or menu.
    Q_PROPERTY(bool overlay READ overlay NOTIFY changed FINAL)
    /// Increases with every message put on screen, so views restart their animation.
    Q_PROPERTY(int serial READ serial NOTIFY changed FINAL)
    /// How long a message stays, in milliseconds (3000).
    Q_PROPERTY(int durationMs READ durationMs WRITE setDurationMs NOTIFY durationMsChanged FINAL)
    /// Height the bar takes at the bottom of the window while shown, 0 otherwise; the bar's view keeps it, so
    /// that buttons floating at the bottom (which the bar would cover) rise above it.
    Q_PROPERTY(qreal coveredHeight READ coveredHeight WRITE setCoveredHeight NOTIFY coveredHeightChanged FINAL)
    /// Height of a bar fixed at the window's bottom that a regular message stands above (the narrow home
    /// page's bottom bar, while that page is the one shown), so that the message never hides its buttons.
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged FINAL)
    /// While true, regular messages wait; the first one waiting shows once it turns false.
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged FINAL)

public:
    explicit SnackBarQueue(QObject *parent = nullptr);

    QString message() const { return _current.message; }
    QVariant type() const { return _current.type; }
    bool shown() const { return _shown; }
    bool overlay() const { return _current.overlay; }
    int serial() const { return _serial; }
    int durationMs() const { return _durationMs; }
    void setDurationMs(int ms);
    qreal coveredHeight() const { return _coveredHeight; }
    void setCoveredHeight(qreal height);
    qreal bottomInset() const { return _bottomInset; }
    void setBottomInset(qreal height);
    bool held() const { return _held; }
    void setHeld(bool held);

    /// Shows `message`, or queues it behind the one on screen.
    void showRegular(const QString &message, const QVariant &type);
    /// Shows `message` at once in place of the one on screen.
    void showOverlay(const QString &message, const QVariant &type);
    /// Hides the message on screen (a tap); the next queued one follows.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    void durationMsChanged();
    void coveredHeightChanged();
    void bottomInsetChanged();
    void heldChanged();

private:
    struct Entry
    {
        QString message;
        QVariant type;
        bool overlay = false;
    };
    void display(const Entry &entry);

    QList<Entry> _queue;
    Entry _current;
    bool _shown = false;
    int _serial = 0;
    int _durationMs = 3000;
    qreal _coveredHeight = 0;
    qreal _bottomInset = 0;
    bool _held = false;
    QTimer _timer;
};
