/*
 * Guards leaving an edited page with a question. cancelEditing() and requestBack() both lead to
 * ask(), which waits for the dialog's answer; they differ in whether the page may close
 * afterwards. The dialog's buttons run discardFor() or saveFor(), which call the subclass's
 * methods before the answer arrives. The question opens only once a kit is set, by
 * componentComplete() or by setUiKit().
 */
#include "widget/kit/editing_page_controller.h"

#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

EditingPageController::EditingPageController(QObject *parent)
    : QObject(parent)
{
}

void EditingPageController::componentComplete()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return;
    if (!_kit)
        _kit = UiKit::of(engine);
    if (!_navigation)
        _navigation = ShellServices::fromEngine(engine)->navigation();
}

void EditingPageController::setEditing(bool editing)
{
    if (editing == _editing)
        return;
    _editing = editing;
    Q_EMIT editingChanged();
}

void EditingPageController::setAsking(bool asking)
{
    if (asking == _asking)
        return;
    _asking = asking;
    Q_EMIT askingChanged();
}

QCoro::Task<> EditingPageController::discardFor(QPointer<EditingPageController> page)
{
    if (page)
        page->discardChanges();
    co_return;
}

QCoro::Task<bool> EditingPageController::saveFor(QPointer<EditingPageController> page)
{
    // The page is gone, so nothing was stored.
    if (!page)
        co_return false;
    QCoro::Task<bool> saving = page->saveChanges(false);
    const bool saved = co_await std::move(saving);
    co_return saved;
}

void EditingPageController::cancelEditing()
{
    if (_editing && !_asking)
        ask(false);
}

void EditingPageController::requestBack()
{
    if (_asking)
        return;
    if (!_editing) {
        closePage();
        return;
    }
    ask(true);
}

QCoro::Task<> EditingPageController::ask(bool closeAfterwards)
{
    QPointer<EditingPageController> self(this);
    QPointer<UiKit> kit(_kit);
    if (!kit)
        co_return;
    setAsking(true);
    // The actions are plain lambdas that hand their pointer to coroutines as a parameter: a lambda coroutine's
    // captures would not outlive its first suspension.
    DialogRequest *request
        = kit->showConfirmSaveChangesDialog([self] { return discardFor(self); }, [self] { return saveFor(self); });
    const QVariantMap answer = (co_await request->result()).toMap();
    // The page can be destroyed while the question is open; no member may be used before this
    // check.
    if (!self)
        co_return;
    setAsking(false);
    // {saved: true, success: false} keeps the page open; {saved: false, success: false} comes from
    // a discard and still lets it close.
    const bool failedSave = answer.value(u"saved"_s).toBool() && !answer.value(u"success"_s).toBool();
    if (closeAfterwards && !failedSave)
        closePage();
}

void EditingPageController::closePage()
{
    if (_navigation)
        _navigation->popOrGoHome();
    Q_EMIT closed();
}
