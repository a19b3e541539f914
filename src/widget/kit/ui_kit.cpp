/*
 * Turns calls for feedback into request objects, snack-bar messages and loader entries, and
 * announces them by signal; nothing here draws. A dialog or sheet call builds a request parented
 * to the kit, records it on the overlay stack through opened(), then emits the signal and returns
 * the request. Blocking loaders form a list in opening order, whose last entry supplies the
 * message and barrier colour. File picks bypass the overlay stack and go either to the hook or out
 * by signal.
 */
#include "widget/kit/ui_kit.h"

#include "generated/s.h"
#include "shell/shell_services.h"
#include "widget/kit/field/country_list_model.h"
#include "widget/kit/share/clipboard_share_service.h"
#include "widget/kit/share/share_link_sheet_request.h"
#include "widget/kit/share/system_clipboard.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

using namespace Qt::StringLiterals;

UiKit::UiKit(QObject *parent)
    : QObject(parent)
{
}

void UiKit::watchKeys(QQuickItem *host)
{
    if (!host)
        return;
    // The engine makes its kit with the default constructor (Qt 6.4 prefers it to a factory), so the kit learns
    // its engine's router from the host. An engine without the shell (a kit test's) has no pages to follow.
    if (ShellServices *services = ShellServices::find(qmlEngine(host)); services && services->router())
        _overlays.followPages(services->router());
    // This runs with or without a router: a host whose engine has no shell still gets its keys
    // watched.
    _overlays.watchKeys(host);
}

// The lookup goes by module name, version and type name, so these strings must match the QML
// registration; a type that is not registered gives the id -1, and no kit comes back. The engine
// is dereferenced and must not be null.
UiKit *UiKit::of(QQmlEngine *engine)
{
    const int id = qmlTypeId("Reelmonde.Widgets", 1, 0, "UiKit");
    return engine->singletonInstance<UiKit *>(id);
}

QString UiKit::loaderMessage() const
{
    return _loaders.isEmpty() ? QString() : _loaders.constLast().message;
}

QColor UiKit::loaderBarrierColor() const
{
    // With no loader, or one opened without a colour, the result is an invalid QColor, which is
    // how loaderHasBarrierColor() knows to report false.
    return _loaders.isEmpty() ? QColor() : _loaders.constLast().barrier;
}

bool UiKit::isInPopup(const QQuickItem *item)
{
    // Every open popup's item is parented to the window's overlay layer.
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        // The types are matched by class name, which needs no private Qt Quick headers. The walk
        // starts at the item itself, so passing the popup's own item also gives true, and a null
        // item gives false.
        if (p->inherits("QQuickOverlay") || p->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

void UiKit::showCustomSnackBar(const QString &message, const QVariant &type, QQuickItem *context)
{
    if (context && isInPopup(context)) {
        showOverlaySnackBar(message, context, type);
        return;
    }
    _snackBar.showRegular(message, type);
}

void UiKit::showOverlaySnackBar(const QString &message, QQuickItem *context, const QVariant &type)
{
    _snackBar.showOverlay(message, type);
}

qreal UiKit::reelmondeDialogHorizontalInset(qreal windowWidth)
{
    // The inset is half of what 800 px leave over, with a floor of 16. A 1000 px window gets 100
    // on each side; a 600 px window would get -100 and so gets 16. The floor applies to windows up
    // to 832 px wide.
    return std::max<qreal>(16, (windowWidth - 800) / 2);
}

DialogRequest *UiKit::openDialog(DialogRequest::Kind kind, DialogRequest::Texts texts)
{
    // The request is on the stack before the signal goes out, so a directly connected handler
    // already finds it there. Having the kit as parent also keeps the QML engine from taking
    // ownership of the object when a script receives it.
    auto *request = opened(new DialogRequest(kind, std::move(texts), this));
    Q_EMIT dialogRequested(request);
    return request;
}

DialogRequest *UiKit::showConfirmDialogGlobal(const QString &message, const QString &title, const QString &confirmLabel,
                                              bool destructive)
{
    DialogRequest::Texts t;
    t.title = title;
    t.message = message;
    // Only the confirm label has a default; an empty title or message is passed on as it is.
    t.confirmLabel = confirmLabel.isEmpty() ? S::current()->buttonConfirm() : confirmLabel;
    t.cancelLabel = S::current()->buttonCancel();
    t.destructive = destructive;
    return openDialog(DialogRequest::Kind::Confirm, std::move(t));
}

DialogRequest *UiKit::showInfoDialogGlobal(const QString &buttonLabel, const QString &message, const QString &title)
{
    DialogRequest::Texts t;
    t.title = title;
    t.message = message;
    t.confirmLabel = buttonLabel;
    return openDialog(DialogRequest::Kind::Info, std::move(t));
}

DialogRequest *UiKit::showTextEditDialogGlobal(const QString &hint, const QString &initialText, int minimumLength,
                                               const QString &saveLabel, const QString &title)
{
    DialogRequest::Texts t;
    t.title = title;
    t.hint = hint;
    t.initialText = initialText;
    t.minimumLength = minimumLength;
    t.confirmLabel = saveLabel;
    t.cancelLabel = S::current()->buttonCancel();
    return openDialog(DialogRequest::Kind::TextEdit, std::move(t));
}

// Both overloads of showConfirmSaveChangesDialog() take their wording from here, so a question
// opened from script and one opened from C++ read the same.
DialogRequest::Texts UiKit::saveChangesTexts() const
{
    DialogRequest::Texts t;
    t.title = S::current()->dialogWarningTitle();
    t.message = S::current()->dialogConfirmSave();
    t.confirmLabel = S::current()->actionYes();
    t.cancelLabel = S::current()->actionNo();
    return t;
}

DialogRequest *UiKit::showConfirmSaveChangesDialog(const QJSValue &discardAction, const QJSValue &saveAction)
{
    auto *request = opened(new DialogRequest(DialogRequest::Kind::SaveChanges, saveChangesTexts(), this));
    // The actions are attached before the signal, so a handler that answers the dialog at once
    // finds them in place. The C++ overload keeps the same order.
    request->setScriptActions(discardAction, saveAction);
    Q_EMIT dialogRequested(request);
    return request;
}

DialogRequest *UiKit::showConfirmSaveChangesDialog(DialogRequest::DiscardAction discard, DialogRequest::SaveAction save)
{
    auto *request = opened(new DialogRequest(DialogRequest::Kind::SaveChanges, saveChangesTexts(), this));
    request->setActions(std::move(discard), std::move(save));
    Q_EMIT dialogRequested(request);
    return request;
}

SheetRequest *UiKit::showDraggableAppSheet(QQmlComponent *content, const QString &title, const QVariantMap &options)
{
    auto *request = opened(new SheetRequest(content, title, options, this));
    Q_EMIT sheetRequested(request);
    return request;
}

SheetRequest *UiKit::showReelmondeCountryPicker(const QStringList &favourites, const QString &title)
{
    // The list lives with the request: built here, it needs no QML registration of the model type.
    auto *countries = new CountryListModel;
    // The model is filled before the request is built, because the options map carries only a
    // pointer to it.
    countries->setFavourites(favourites);
    auto *request = opened(new SheetRequest(nullptr, title,
                                            {{u"intrinsicHeight"_s, true},
                                             {u"style"_s, SheetRequest::Compact},
                                             {u"intrinsicContentPadding"_s, 0},
                                             {u"builtIn"_s, u"country"_s},
                                             {u"countries"_s, QVariant::fromValue<QObject *>(countries)}},
                                            this));
    // The model is created without a parent, since its owner does not exist yet. From here it is
    // deleted together with the request, and this happens before the signal lets others see either
    // of them.
    countries->setParent(request);
    Q_EMIT sheetRequested(request);
    return request;
}

ShareLinkSheetRequest *UiKit::showShareLinkWithQrBottomSheet(const QString &url, const QString &subject,
                                                             const QString &title)
{
    auto *request = opened(new ShareLinkSheetRequest(url, subject, title, this));
    Q_EMIT sheetRequested(request);
    return request;
}

SheetRequest *UiKit::showReelmondeNetworkImageSheet(const QString &url, const QString &title,
                                                    const QVariant &fallbackInitialsName)
{
    // An argument left out arrives as an invalid variant and a script's null as a null one; both
    // fall back to the title. An empty string counts as given, and then the initials name is
    // empty.
    const bool given = fallbackInitialsName.isValid() && !fallbackInitialsName.isNull();
    const QString initials = (given ? fallbackInitialsName.toString() : title).trimmed();
    auto *request = opened(new SheetRequest(nullptr, title,
                                            {{u"intrinsicHeight"_s, true},
                                             {u"intrinsicContentPadding"_s, 0},
                                             {u"builtIn"_s, u"picture"_s},
                                             {u"url"_s, url.trimmed()},
                                             {u"initialsName"_s, initials}},
                                            this));
    Q_EMIT sheetRequested(request);
    return request;
}

Clipboard *UiKit::clipboard()
{
    // The default is created on first use and belongs to the kit. The field is a QPointer, so when
    // a borrowed clipboard is destroyed it reads as null, and the next call creates the system one
    // instead of returning a dangling pointer.
    if (!_clipboard)
        _clipboard = new SystemClipboard(this);
    return _clipboard;
}

ShareService *UiKit::shareService()
{
    // Follows the same rule as clipboard(): a borrowed service that has been destroyed is replaced
    // by the default on the next call.
    if (!_shareService)
        _shareService = new ClipboardShareService(this, this);
    return _shareService;
}

int UiKit::showReelmondeBlockingLoader(const QString &message, const QColor &barrierColor)
{
    // Handles count up from 1 and are not handed out again after a loader goes, so a late hide
    // with an old handle cannot remove a newer loader. Negative values stay free to mean "the
    // newest".
    const int handle = _nextHandle++;
    _loaders.append({handle, message, barrierColor});
    Q_EMIT loaderChanged();
    return handle;
}

void UiKit::hideReelmondeBlockingLoader(int handle)
{
    // Hiding with nothing shown is harmless, and it also guards removeLast(), which must not be
    // called on an empty list.
    if (_loaders.isEmpty())
        return;
    if (handle < 0) {
        _loaders.removeLast();
        Q_EMIT loaderChanged();
        return;
    }
    const auto it
        = std::find_if(_loaders.cbegin(), _loaders.cend(), [handle](const Loader &l) { return l.handle == handle; });
    // A handle that is already gone changes nothing and emits nothing. With loaders 1 and 2 open,
    // hiding 1 leaves 2 and its message showing; hiding 1 again ends here.
    if (it == _loaders.cend())
        return;
    _loaders.erase(it);
    Q_EMIT loaderChanged();
}

KitRequest *UiKit::pickImageFile(const QString &title)
{
    return pickFile({u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"gif"_s, u"bmp"_s}, title);
}

// Builds one filter that covers the accepted extensions together. For " CSV ", "*" and "html" the
// star is dropped and the filter becomes "CSV, HTML (*.csv *.html)". When no extension survives,
// the filter list is empty.
KitRequest *UiKit::pickFile(const QStringList &extensions, const QString &title)
{
    QStringList names;
    QStringList patterns;
    for (const QString &extension : extensions) {
        // Only plain extensions become patterns: a filter is never widened by what a caller passes.
        const QString plain = extension.trimmed();
        // The emptiness test is needed because all_of is true for an empty range, which would let
        // a blank entry through as the pattern "*.". A compound extension such as "tar.gz" is
        // dropped for its dot.
        if (!plain.isEmpty()
            && std::all_of(plain.cbegin(), plain.cend(), [](QChar c) { return c.isLetterOrNumber(); })) {
            names.append(plain.toUpper());
            patterns.append(u"*."_s + plain.toLower());
        }
    }
    // The dialog applies only the patterns in brackets after a filter's name ("CSV (*.csv)"): a bare "*.csv"
    // is shown as the filter but lists every file.
    return openFilePick(title,
                        patterns.isEmpty() ? QStringList()
                                           : QStringList {u"%1 (%2)"_s.arg(names.join(u", "_s), patterns.join(u' '))});
}

// A hook replaces the signal entirely and receives only the request, without title or filters. It
// is called before this method returns, so it may answer the request before the caller has it.
KitRequest *UiKit::openFilePick(const QString &title, const QStringList &nameFilters)
{
    auto *request = new KitRequest(this);
    if (_filePickHook)
        _filePickHook(request);
    else
        Q_EMIT filePickRequested(request, title, nameFilters);
    return request;
}
