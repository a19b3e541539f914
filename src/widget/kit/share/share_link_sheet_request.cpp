#include "widget/kit/share/share_link_sheet_request.h"

#include "generated/s.h"
#include "widget/kit/share/clipboard.h"
#include "widget/kit/share/share_service.h"
#include "widget/kit/ui_kit.h"

using namespace Qt::StringLiterals;

namespace {

// Free coroutines: the sheet may be closed and freed while the copy runs, and the snack bar still
// has to follow.
QCoro::Task<> copyThenClose(QPointer<UiKit> kit, QPointer<KitRequest> sheet, QString url)
{
    try {
        co_await kit->clipboard()->setText(url);
    } catch (...) {
        // Nothing was copied: no confirmation, and the sheet stays for another try.
        co_return;
    }
    if (sheet)
        sheet->finish(QVariant());
    if (kit)
        kit->showCustomSnackBar(S::current()->copiedProfileLinkSnackbar(), 1);
}

QCoro::Task<> closeThenShare(QPointer<UiKit> kit, QString url, QString subject)
{
    try {
        co_await kit->shareService()->share(url, subject);
    } catch (...) {
        if (kit)
            kit->showCustomSnackBar(S::current()->errorApiGeneric(), -1);
    }
}

} // namespace

ShareLinkSheetRequest::ShareLinkSheetRequest(const QString &url, const QString &subject, const QString &title,
                                             UiKit *kit)
    : SheetRequest(nullptr, title,
                   {{u"intrinsicHeight"_s, true},
                    {u"style"_s, SheetRequest::Compact},
                    {u"intrinsicContentPadding"_s, 0},
                    {u"builtIn"_s, u"share"_s}},
                   kit)
    , _url(url)
    , _subject(subject)
    , _kit(kit)
{
}

void ShareLinkSheetRequest::copyLink()
{
    if (_kit)
        copyThenClose(_kit, this, _url);
}

void ShareLinkSheetRequest::shareLink()
{
    finish(QVariant());
    if (_kit)
        closeThenShare(_kit, _url, _subject);
}
