/*
 * Copies the shared text to the kit's clipboard, waits for the copy, then confirms it with a snack
 * bar.
 */
#include "widget/kit/share/clipboard_share_service.h"

#include "generated/s.h"
#include "widget/kit/share/clipboard.h"
#include "widget/kit/ui_kit.h"

ClipboardShareService::ClipboardShareService(UiKit *kit, QObject *parent)
    : ShareService(parent)
    , _kit(kit)
{
}

QCoro::Task<> ClipboardShareService::share(const QString &text, const QString &subject)
{
    Q_UNUSED(subject)
    QPointer<UiKit> kit = _kit;
    if (!kit)
        co_return;
    co_await kit->clipboard()->setText(text);
    // The kit may have been destroyed during the await, so it is checked again.
    if (kit)
        kit->showCustomSnackBar(S::current()->copiedProfileLinkSnackbar());
}
