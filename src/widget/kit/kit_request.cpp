/*
 * Holds one answer and hands it out: dismiss passes an invalid QVariant to finish, finish stores
 * and signals the value, and result returns the stored value or suspends until that signal.
 */
#include "widget/kit/kit_request.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

KitRequest::KitRequest(QObject *parent)
    : QObject(parent)
{
}

void KitRequest::finish(const QVariant &value)
{
    if (_done)
        return;
    // Set before the signal, so a handler that calls finish again returns at the check above.
    _done = true;
    _result = value;
    Q_EMIT finished(value);
}

void KitRequest::setCovered(bool covered)
{
    if (covered == _covered)
        return;
    _covered = covered;
    Q_EMIT coveredChanged();
}

void KitRequest::dismiss()
{
    finish(QVariant());
}

QCoro::Task<QVariant> KitRequest::result()
{
    if (_done)
        co_return _result;
    QPointer<KitRequest> self(this);
    const QVariant value = co_await qCoro(this, &KitRequest::finished);
    co_return value;
}
