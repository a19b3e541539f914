#pragma once

#include "widget/kit/dialog_request.h"
#include "widget/kit/kit_overlay_stack.h"
#include "widget/kit/share/clipboard.h"
#include "widget/kit/share/share_link_sheet_request.h"
#include "widget/kit/share/share_service.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/snack_bar_queue.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

/// The feedback kit of the window: snack bars, dialogs, sheets and the blocking loader. One per QML
/// engine; pages call it from QML, controllers through `UiKit::of(engine)`. The overlay host in the
/// window draws what it holds.
class UiKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// The snack-bar messages.
    Q_PROPERTY(SnackBarQueue *snackBar READ snackBar CONSTANT FINAL)
    /// True while at least one blocking loader is shown.
    Q_PROPERTY(bool loaderVisible READ loaderVisible NOTIFY loaderChanged FINAL)
    /// Message of the newest blocking loader (empty: a spinner alone).
    Q_PROPERTY(QString loaderMessage READ loaderMessage NOTIFY loaderChanged FINAL)
    /// Barrier colour of the newest blocking loader.
    Q_PROPERTY(QColor loaderBarrierColor READ loaderBarrierColor NOTIFY loaderChanged FINAL)
    /// False when the newest loader uses the default scrim instead of `loaderBarrierColor`.
    Q_PROPERTY(bool loaderHasBarrierColor READ loaderHasBarrierColor NOTIFY loaderChanged FINAL)

public:
    explicit UiKit(QObject *parent = nullptr);

    /// The kit of `engine` (created on first use).
    static UiKit *of(QQmlEngine *engine);

    /// The dialogs and sheets on screen, with the pages that opened them.
    KitOverlayStack *overlays() { return &_overlays; }
    /// The overlay host `host` shows them: Escape in its window closes the topmost before the page sees it, and
    /// when the host's engine runs the shell, what opens from then on follows the pages of the shell's router.
    Q_INVOKABLE void watchKeys(QQuickItem *host);

    SnackBarQueue *snackBar() { return &_snackBar; }
    bool loaderVisible() const { return !_loaders.isEmpty(); }
    QString loaderMessage() const;
    QColor loaderBarrierColor() const;
    bool loaderHasBarrierColor() const { return loaderBarrierColor().isValid(); }

    /// Shows a short message at the bottom of the window: `type` -1 error, 1 success, otherwise neutral.
    /// A `context` inside a dialog, sheet or menu gets the overlay variant above it.
    Q_INVOKABLE void showCustomSnackBar(const QString &message, const QVariant &type = QVariant(),
                                        QQuickItem *context = nullptr);
    /// Shows the overlay variant: it replaces the message on screen at once.
    Q_INVOKABLE void showOverlaySnackBar(const QString &message, QQuickItem *context = nullptr,
                                         const QVariant &type = QVariant());

    /// Left and right inset of a dialog in a window `windowWidth` wide: at most 800 px wide, at least 16
    /// px from the edges.
    Q_INVOKABLE static qreal reelmondeDialogHorizontalInset(qreal windowWidth);

    /// Yes/no question; the answer is true only when confirmed (a tap outside answers false).
    Q_INVOKABLE DialogRequest *showConfirmDialogGlobal(const QString &message, const QString &title,
                                                       const QString &confirmLabel = QString(),
                                                       bool destructive = false);
    /// A message with one button; a tap outside does not close it. Answers when closed.
    Q_INVOKABLE DialogRequest *showInfoDialogGlobal(const QString &buttonLabel, const QString &message,
                                                    const QString &title);
    /// Multi-line editor; answers the saved text (trimmed) or nothing when cancelled.
    Q_INVOKABLE DialogRequest *showTextEditDialogGlobal(const QString &hint, const QString &initialText,
                                                        int minimumLength, const QString &saveLabel,
                                                        const QString &title);
    /// Unsaved-changes question; answers {saved, success}. `saveAction` returns a flag (or a promise
    /// of one); `discardAction` returns nothing (or a promise).
    Q_INVOKABLE DialogRequest *showConfirmSaveChangesDialog(const QJSValue &discardAction, const QJSValue &saveAction);
    DialogRequest *showConfirmSaveChangesDialog(DialogRequest::DiscardAction discard, DialogRequest::SaveAction save);

    /// Opens a bottom sheet holding `content`; see SheetRequest for the options and the answer.
    Q_INVOKABLE SheetRequest *showDraggableAppSheet(QQmlComponent *content, const QString &title,
                                                    const QVariantMap &options = QVariantMap());

    /// Opens the country chooser; answers the chosen {code, name, flag}, or nothing when closed.
    Q_INVOKABLE SheetRequest *showReelmondeCountryPicker(const QStringList &favourites, const QString &title);

    /// Opens the share sheet of `url`: its QR code, "Copy link" and "Share" (with `subject`). Answers
    /// when the sheet has closed.
    Q_INVOKABLE ShareLinkSheetRequest *showShareLinkWithQrBottomSheet(const QString &url, const QString &subject,
                                                                      const QString &title);

    /// Opens a member's full picture under `title`; the initial avatar of `fallbackInitialsName` (the
    /// title when not given) stands in without a URL or when the picture fails.
    Q_INVOKABLE SheetRequest *showReelmondeNetworkImageSheet(const QString &url, const QString &title,
                                                             const QVariant &fallbackInitialsName = QVariant());

    /// Where links are copied to (the system clipboard unless replaced).
    Clipboard *clipboard();
    /// Uses `clipboard` (borrowed) instead of the system clipboard.
    void setClipboard(Clipboard *clipboard) { _clipboard = clipboard; }
    /// What "Share" hands links to (unless replaced: the clipboard with a neutral snack bar).
    ShareService *shareService();
    /// Uses `service` (borrowed).
    void setShareService(ShareService *service) { _shareService = service; }

    /// Shows a blocking loader and returns its handle; `hideReelmondeBlockingLoader` with that handle
    /// removes exactly this loader, whatever was opened after it.
    Q_INVOKABLE int showReelmondeBlockingLoader(const QString &message = QString(),
                                                const QColor &barrierColor = QColor());
    /// Removes the loader of `handle` (the newest one when -1).
    Q_INVOKABLE void hideReelmondeBlockingLoader(int handle = -1);

    /// Runs `action` under a blocking loader; the loader goes when the action ends or fails, and a
    /// failure reaches the caller unchanged.
    template<typename T> QCoro::Task<T> runWithReelmondeBlockingLoader(QCoro::Task<T> action)
    {
        QPointer<UiKit> self(this);
        const int handle = showReelmondeBlockingLoader();
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(action);
                if (self)
                    self->hideReelmondeBlockingLoader(handle);
            } else {
                T value = co_await std::move(action);
                if (self)
                    self->hideReelmondeBlockingLoader(handle);
                co_return value;
            }
        } catch (...) {
            if (self)
                self->hideReelmondeBlockingLoader(handle);
            throw;
        }
    }

    /// True when `item` lies in a popup (dialog, sheet, menu) of its window.
    static bool isInPopup(const QQuickItem *item);

    /// Asks the member for one image file; answers its local path, or nothing when cancelled. The window's
    /// file-open dialog shows it, unless a file-pick hook takes the request.
    Q_INVOKABLE KitRequest *pickImageFile(const QString &title = QString());
    /// Asks the member for one file of the given extensions ("csv", "html"); answers its local path, or nothing
    /// when cancelled. Shown and hooked as `pickImageFile`.
    Q_INVOKABLE KitRequest *pickFile(const QStringList &extensions, const QString &title = QString());
    /// The local path of a file URL, as the file-open dialog answers it.
    Q_INVOKABLE static QString localPath(const QUrl &url) { return url.toLocalFile(); }
    /// Hands every file-pick request to `hook` instead of the dialog (the test program answers them).
    void setFilePickHook(std::function<void(KitRequest *)> hook) { _filePickHook = std::move(hook); }

Q_SIGNALS:
    /// A dialog was asked for; the overlay host shows it.
    void dialogRequested(DialogRequest *request);
    /// A sheet was asked for; the overlay host shows it.
    void sheetRequested(SheetRequest *request);
    /// A file was asked for; the overlay host shows the file-open dialog with these name filters
    /// ("*.png *.jpg"…).
    void filePickRequested(KitRequest *request, const QString &title, const QStringList &nameFilters);
    void loaderChanged();

private:
    DialogRequest *openDialog(DialogRequest::Kind kind, DialogRequest::Texts texts);
    DialogRequest::Texts saveChangesTexts() const;
    KitRequest *openFilePick(const QString &title, const QStringList &nameFilters);

    struct Loader
    {
        int handle;
        QString message;
        QColor barrier;
    };

    /// Every dialog and sheet goes on the stack as it opens.
    template<typename Request> Request *opened(Request *request)
    {
        _overlays.add(request);
        return request;
    }

    SnackBarQueue _snackBar;
    KitOverlayStack _overlays;
    QPointer<Clipboard> _clipboard;
    QPointer<ShareService> _shareService;
    QList<Loader> _loaders;
    int _nextHandle = 1;
    std::function<void(KitRequest *)> _filePickHook;
};
