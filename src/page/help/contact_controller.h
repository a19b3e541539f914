#pragma once

#include "shell/url_opener.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

struct AppConfig;

/// The support page's links: the site and its legal pages, the e-mail, WhatsApp and Telegram channels, built
/// from the contact settings and handed to the URL opener. Plain links are opened when the system can open
/// them; the chat channels try their app first and their web page second. Failures are reported through
/// `failed` with the text to show.
class ContactController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The community site, opened by the logo.
    Q_PROPERTY(QUrl siteUrl READ siteUrl CONSTANT FINAL)
    /// The site's host name, shown under the logo.
    Q_PROPERTY(QString siteHost READ siteHost CONSTANT FINAL)
    /// The channel tiles in display order: maps with "link", "labelKey", "icon" and "color".
    Q_PROPERTY(QVariantList channels READ channels CONSTANT FINAL)
    /// The legal pages in display order: maps with "link", "labelKey" and "icon".
    Q_PROPERTY(QVariantList legalPages READ legalPages CONSTANT FINAL)

public:
    enum class Link { Site, PrivacyPolicy, TermsAndConditions, CookiePolicy, LegalNotice, Email, WhatsApp, Telegram };
    Q_ENUM(Link)

    explicit ContactController(QObject *parent = nullptr);
    /// Uses `config` for the links and `opener` (instead of the engine's) to open them.
    ContactController(const AppConfig &config, UrlOpener *opener, QObject *parent = nullptr);

    QUrl siteUrl() const { return _siteUrl; }
    QString siteHost() const { return _siteUrl.host(); }
    QVariantList channels() const;
    QVariantList legalPages() const;

    /// The link a control opens first; the e-mail subject is in the interface language of this moment.
    QUrl firstLink(Link link) const;
    /// The web page a chat channel falls back to; empty for the other links.
    QUrl fallbackLink(Link link) const;

    /// Opens `link` as its control does; a tap during an earlier attempt starts another one.
    Q_INVOKABLE void open(ContactController::Link link);
    /// The same, completing when the attempt has ended.
    QCoro::Task<> openLink(Link link);

Q_SIGNALS:
    /// An attempt failed; `message` is the text of the error snack bar.
    void failed(const QString &message);

private:
    UrlOpener *opener() const;
    QCoro::Task<> openPlain(QUrl url, UrlOpener::Mode mode);
    QCoro::Task<> openAppFirst(QUrl appUrl, QUrl webUrl, QString failureKey);

    QUrl _siteUrl;
    QString _supportEmail;
    QString _whatsappDigits;
    QString _telegramHandle;
    QUrl _whatsappChatOrigin;
    QUrl _telegramLinkOrigin;
    QPointer<UrlOpener> _opener;
};
