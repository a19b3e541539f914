#pragma once

#include "widget/kit/sheet_request.h"

class UiKit;

/// The open share sheet of a link: its QR code, "Copy link" and "Share".
class ShareLinkSheetRequest : public SheetRequest
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through UiKit")

    /// The link shared and shown as a QR code.
    Q_PROPERTY(QString url READ url CONSTANT FINAL)
    /// Subject line handed to the share service.
    Q_PROPERTY(QString subject READ subject CONSTANT FINAL)

public:
    ShareLinkSheetRequest(const QString &url, const QString &subject, const QString &title, UiKit *kit);

    QString url() const { return _url; }
    QString subject() const { return _subject; }

    /// Copies the link, then closes the sheet if it is still open and confirms with a snack bar.
    Q_INVOKABLE void copyLink();
    /// Closes the sheet, then hands the link to the share service.
    Q_INVOKABLE void shareLink();

private:
    QString _url;
    QString _subject;
    QPointer<UiKit> _kit;
};
