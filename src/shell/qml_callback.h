#pragma once

#include <QJSValue>
#include <QVariant>

#include <QCoro/QCoroTask>

class QObject;

/// Runs `task` and hands its value to `callback` (when callable) in the engine of `context`; nothing
/// is called once `context` is gone.
void deliverToCallback(QCoro::Task<QVariant> task, QObject *context, const QJSValue &callback);
