/*
 * Waits for a task and passes its result, converted to a script value, to a JavaScript callback.
 */
#include "shell/qml_callback.h"

#include <QJSEngine>
#include <QObject>

void deliverToCallback(QCoro::Task<QVariant> task, QObject *context, const QJSValue &callback)
{
    QCoro::connect(std::move(task), context, [context, callback](const QVariant &result) {
        // Looked up on completion; a context without a QML engine has none.
        QJSEngine *engine = qjsEngine(context);
        if (!callback.isCallable() || !engine)
            return;
        callback.call(QJSValueList {engine->toScriptValue(result)});
    });
}
