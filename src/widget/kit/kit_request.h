#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

/// One open dialog or sheet and its answer. The overlay host shows it and calls `finish` once; the
/// opener (QML through `finished`, C++ through `result()`) receives the value. Only the first answer
/// counts, so a dialog closed twice (a tap racing its own timer or action) reports once.
class KitRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through UiKit")

    /// True once an answer was given; the host closes the view then.
    Q_PROPERTY(bool done READ done NOTIFY finished FINAL)
    /// Another dialog or sheet is open over it: its view takes no pointer input. Qt's modal popup keeps the
    /// pointer from the page, but hands a tap on it on to the pointer handlers of a popup below.
    Q_PROPERTY(bool covered READ covered NOTIFY coveredChanged FINAL)

public:
    explicit KitRequest(QObject *parent = nullptr);

    bool done() const { return _done; }
    bool covered() const { return _covered; }
    void setCovered(bool covered);
    QVariant resultValue() const { return _result; }

    /// Closes with `value`; later calls are ignored.
    Q_INVOKABLE void finish(const QVariant &value);
    /// Closes without an answer (tap outside, escape): the kind's "no answer" value.
    Q_INVOKABLE virtual void dismiss();

    /// Whether Escape closes it (through `dismiss`); a request that does not still holds Escape back from
    /// the page below.
    virtual bool closesOnEscape() const { return true; }
    /// Whether it stepped aside for a page it opened, so that keys belong to that page.
    virtual bool steppedAside() const { return false; }

    /// The view that showed this request is gone: frees it.
    Q_INVOKABLE void release() { deleteLater(); }

    /// Waits for the answer (at once when already given).
    QCoro::Task<QVariant> result();

Q_SIGNALS:
    /// The answer, emitted once.
    void finished(const QVariant &value);
    void coveredChanged();

private:
    bool _done = false;
    bool _covered = false;
    QVariant _result;
};
