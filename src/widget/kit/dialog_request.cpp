/*
 * Turns the outcome of a dialog into an answer handed to finish(). For unsaved changes,
 * pressSave() and pressDiscard() raise the saving flag, then run a C++ coroutine, else a script
 * function, else complete at once. Success ends in completeSave() or completeDiscard(); failure
 * ends in failAction(), which lowers the flag and leaves the request unanswered.
 */
#include "widget/kit/dialog_request.h"

#include <QJSEngine>
#include <QPointer>

using namespace Qt::StringLiterals;

DialogRequest::DialogRequest(Kind kind, Texts texts, QObject *parent)
    : KitRequest(parent)
    , _kind(kind)
    , _texts(std::move(texts))
{
}

QVariantMap DialogRequest::saveResult(bool saved, bool success)
{
    return {{u"saved"_s, saved}, {u"success"_s, success}};
}

void DialogRequest::setActions(DiscardAction discard, SaveAction save)
{
    _discard = std::move(discard);
    _save = std::move(save);
}

void DialogRequest::setScriptActions(const QJSValue &discard, const QJSValue &save)
{
    _scriptDiscard = discard;
    _scriptSave = save;
}

void DialogRequest::dismiss()
{
    // A running action decides the answer; closing now would finish the request before its outcome
    // is known.
    if (_saving)
        return;
    switch (_kind) {
    case Kind::Confirm:
        finish(false);
        break;
    case Kind::SaveChanges:
        finish(saveResult(false, false));
        break;
    case Kind::Info:
    case Kind::TextEdit:
        finish(QVariant());
        break;
    }
}

void DialogRequest::setSaving(bool saving)
{
    if (_saving == saving)
        return;
    _saving = saving;
    Q_EMIT savingChanged();
}

void DialogRequest::pressSave()
{
    if (_kind != Kind::SaveChanges || _saving || done())
        return;
    // Raised before the action starts, so a second press or a dismiss() during it returns early.
    setSaving(true);
    if (_save)
        runSave();
    else if (_scriptSave.isCallable())
        runScript(_scriptSave, true);
    else
        completeSave(true);
}

void DialogRequest::pressDiscard()
{
    if (_kind != Kind::SaveChanges || _saving || done())
        return;
    // The buttons stay disabled while the discard runs too, so a second press cannot start a save.
    setSaving(true);
    if (_discard)
        runDiscard();
    else if (_scriptDiscard.isCallable())
        runScript(_scriptDiscard, false);
    else
        completeDiscard();
}

QCoro::Task<> DialogRequest::runSave()
{
    // The request may be deleted while the action is suspended; the pointer then turns null and no
    // member is touched.
    QPointer<DialogRequest> self(this);
    bool ok = false;
    try {
        ok = co_await _save();
    } catch (...) {
        if (self)
            self->failAction();
        co_return;
    }
    if (self)
        self->completeSave(ok);
}

QCoro::Task<> DialogRequest::runDiscard()
{
    QPointer<DialogRequest> self(this);
    try {
        co_await _discard();
    } catch (...) {
        if (self)
            self->failAction();
        co_return;
    }
    if (self)
        self->completeDiscard();
}

void DialogRequest::runScript(const QJSValue &action, bool isSave)
{
    QJSValue result = QJSValue(action).call();
    // An Error thrown by the script arrives as the returned value, not as a C++ exception.
    if (result.isError()) {
        failAction();
        return;
    }
    // A callable `then` marks a promise. Without one the value is the result itself, so a plain
    // `true` completes the save at once.
    QJSValue then = result.property(u"then"_s);
    QJSEngine *engine = qjsEngine(this);
    if (!then.isCallable() || !engine) {
        if (isSave)
            completeSave(result.toVariant());
        else
            completeDiscard();
        return;
    }
    // The promise needs script functions as handlers, so this builds a pair that closes over the
    // request and calls its invokable methods: the first for fulfilment, the second for rejection.
    const QJSValue bind = engine->evaluate(isSave ? u"(function(o){return [function(v){o.completeSave(v)},"
                                                    u"function(){o.failAction()}]})"_s
                                                  : u"(function(o){return [function(){o.completeDiscard()},"
                                                    u"function(){o.failAction()}]})"_s);
    const QJSValue handlers = QJSValue(bind).call({engine->newQObject(this)});
    then.callWithInstance(result, {handlers.property(0), handlers.property(1)});
}

void DialogRequest::completeSave(const QVariant &ok)
{
    if (done())
        return;
    setSaving(false);
    // Only a real boolean true counts as success: a script returning 1, "true" or nothing gives
    // {saved: true, success: false}.
    finish(saveResult(true, ok.typeId() == QMetaType::Bool && ok.toBool()));
}

void DialogRequest::completeDiscard()
{
    if (done())
        return;
    setSaving(false);
    finish(saveResult(false, false));
}

void DialogRequest::failAction()
{
    // The action reported nothing: give the buttons back so the member can retry or leave.
    setSaving(false);
}
