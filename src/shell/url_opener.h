#pragma once

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

/// Hands links to the system: asks whether one can be opened and opens it. Only web pages, e-mail and
/// the two chat apps are ever handed over ("http", "https", "mailto", "whatsapp", "tg"); any other URL
/// is refused by every implementation.
class UrlOpener : public QObject
{
    Q_OBJECT

public:
    /// `Default` lets the system pick the handler (a registered app, the mail client);
    /// `ExternalApplication` asks for a separate application, normally the browser.
    enum class Mode { Default, ExternalApplication };
    Q_ENUM(Mode)

    using QObject::QObject;

    /// True when the system has something to open `url` with.
    virtual QCoro::Task<bool> canOpen(QUrl url) = 0;
    /// True when `url` was handed to the system.
    virtual QCoro::Task<bool> open(QUrl url, Mode mode) = 0;

    /// True for a valid URL of one of the schemes the client opens.
    static bool isOpenable(const QUrl &url);
    static QString modeName(Mode mode);
};
