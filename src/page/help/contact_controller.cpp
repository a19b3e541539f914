/*
 * Supplies the help page's contact channels and legal pages, and opens their links. The addresses
 * are taken from the configuration once, at construction, and firstLink() and fallbackLink() build
 * URLs from them. open() starts a coroutine that sends WhatsApp and Telegram through
 * openAppFirst(), which can fall back to a web link, and the rest through openPlain(). Failures
 * that are reported leave as the failed() signal with a finished text.
 */
#include "page/help/contact_controller.h"

#include "core/app_config.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "shell/shell_services.h"

#include <QColor>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// Keeps ASCII digits only, so "+1 (23) 4" becomes "1234". The code check is needed because
// isDigit() also accepts the digits of other scripts.
QString digitsOf(const QString &number)
{
    QString digits;
    for (const QChar c : number) {
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
    }
    return digits;
}

QUrl joined(const QUrl &origin, const QString &path)
{
    return QUrl(AppConfig::originText(origin) + path);
}

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

ContactController::ContactController(QObject *parent)
    : ContactController(AppState::instance().config(), nullptr, parent)
{
}

// The values are copied and cleaned here, so a later configuration change does not reach an
// existing controller. A null opener means the engine's is looked up on use.
ContactController::ContactController(const AppConfig &config, UrlOpener *opener, QObject *parent)
    : QObject(parent)
    , _siteUrl(AppConfig::originText(config.siteOrigin))
    , _supportEmail(config.supportEmail.trimmed())
    , _whatsappDigits(digitsOf(config.whatsappNumber))
    , _telegramHandle(config.telegramHandle.trimmed())
    , _whatsappChatOrigin(config.whatsappChatOrigin)
    , _telegramLinkOrigin(config.telegramLinkOrigin)
    , _opener(opener)
{
}

QVariantList ContactController::channels() const
{
    // The map carries the label's key, not its text, so the list does not depend on the language.
    const auto channel = [](Link link, const QString &labelKey, const QString &icon, const QColor &color) {
        return QVariantMap {
            {u"link"_s, QVariant::fromValue(link)}, {u"labelKey"_s, labelKey}, {u"icon"_s, icon}, {u"color"_s, color}};
    };
    // Indigo, green and light blue: the channels' own colours, the same in both themes.
    return {channel(Link::Email, u"socialMailLabel"_s, u"email"_s, QColor(0x3F, 0x51, 0xB5)),
            channel(Link::WhatsApp, u"socialWhatsappLabel"_s, u"whatsapp"_s, QColor(0x4C, 0xAF, 0x50)),
            channel(Link::Telegram, u"socialTelegramLabel"_s, u"telegram"_s, QColor(0x03, 0xA9, 0xF4))};
}

QVariantList ContactController::legalPages() const
{
    const auto page = [](Link link, const QString &labelKey, const QString &icon) {
        return QVariantMap {{u"link"_s, QVariant::fromValue(link)}, {u"labelKey"_s, labelKey}, {u"icon"_s, icon}};
    };
    return {page(Link::PrivacyPolicy, u"privacyPoliciesLabel"_s, u"privacy"_s),
            page(Link::TermsAndConditions, u"termsAndConditionsLabel"_s, u"description"_s),
            page(Link::CookiePolicy, u"cookiePolicyLabel"_s, u"cookie"_s),
            page(Link::LegalNotice, u"legalNoticeLabel"_s, u"gavel"_s)};
}

QUrl ContactController::firstLink(Link link) const
{
    switch (link) {
    case Link::Site:
        return _siteUrl;
    case Link::PrivacyPolicy:
        return joined(_siteUrl, u"/privacy-policy/"_s);
    case Link::TermsAndConditions:
        return joined(_siteUrl, u"/terms-and-conditions/"_s);
    case Link::CookiePolicy:
        return joined(_siteUrl, u"/cookie-policy/"_s);
    case Link::LegalNotice:
        return joined(_siteUrl, u"/legal-notice/"_s);
    // Encoding turns "a@b" into "a%40b", so the "@" is put back afterwards. The subject is in the
    // language current at the time of the call. StrictMode makes QUrl reject a malformed text
    // instead of correcting it.
    case Link::Email:
        // Mail links want UTF-8 percent-encoding with "%20" for a space, never "+".
        return QUrl(u"mailto:"_s + encoded(_supportEmail).replace(u"%40"_s, u"@"_s) + u"?subject="_s
                        + encoded(S::current()->subjectSupport()),
                    QUrl::StrictMode);
    case Link::WhatsApp:
        // A literal "+" in a query reads as a space, so the number's sign travels encoded.
        return QUrl(u"whatsapp://send?phone=%2B"_s + _whatsappDigits, QUrl::StrictMode);
    case Link::Telegram:
        return QUrl(u"tg://resolve?domain="_s + encoded(_telegramHandle), QUrl::StrictMode);
    }
    return {};
}

// Only the two app links have a web counterpart; the others give an empty URL.
QUrl ContactController::fallbackLink(Link link) const
{
    switch (link) {
    case Link::WhatsApp:
        // The number goes into the path as bare digits, without the plus sign that the app link
        // carries.
        return joined(_whatsappChatOrigin, u'/' + _whatsappDigits);
    case Link::Telegram:
        return joined(_telegramLinkOrigin, u'/' + encoded(_telegramHandle));
    default:
        return {};
    }
}

void ContactController::open(Link link)
{
    // The task may be dropped: a QCoro task starts at once and runs on without its handle.
    openLink(link);
}

QCoro::Task<> ContactController::openLink(Link link)
{
    // Nothing after the awaits touches this object, which may be destroyed while a link is being
    // opened.
    switch (link) {
    case Link::WhatsApp:
        co_await openAppFirst(firstLink(link), fallbackLink(link), u"socialWhatsappError"_s);
        break;
    case Link::Telegram:
        co_await openAppFirst(firstLink(link), fallbackLink(link), u"socialWebError"_s);
        break;
    case Link::Email:
        co_await openPlain(firstLink(link), UrlOpener::Mode::Default);
        break;
    // The site and the four legal pages end up here and open in an outside application.
    default:
        co_await openPlain(firstLink(link), UrlOpener::Mode::ExternalApplication);
        break;
    }
}

// The opener given at construction wins; without one and without a QML engine the result is null,
// which both opening coroutines treat as nothing to do.
UrlOpener *ContactController::opener() const
{
    if (_opener)
        return _opener;
    QQmlEngine *engine = qmlEngine(this);
    return engine ? ShellServices::fromEngine(engine)->urlOpener() : nullptr;
}

QCoro::Task<> ContactController::openPlain(QUrl url, UrlOpener::Mode mode)
{
    // Both the controller and the opener can be destroyed during an await, so both are watched and
    // checked again before their next use.
    QPointer<ContactController> self(this);
    QPointer<UrlOpener> urlOpener(opener());
    if (!urlOpener)
        co_return;
    try {
        const bool openable = co_await urlOpener->canOpen(url);
        if (!self || !urlOpener)
            co_return;
        // This is the one failure of a plain link that is reported.
        if (!openable) {
            Q_EMIT failed(S::current()->socialWebError());
            co_return;
        }
        // Whether the system managed to open it is not checked.
        co_await urlOpener->open(url, mode);
    } catch (const std::exception &) {
        // A failing system ends a plain link without a message.
    }
}

// Tries the app's own link, then the web link, and signals failure only when neither can be opened
// or a step throws. The arguments are taken by value so that they outlive the suspensions.
QCoro::Task<> ContactController::openAppFirst(QUrl appUrl, QUrl webUrl, QString failureKey)
{
    QPointer<ContactController> self(this);
    QPointer<UrlOpener> urlOpener(opener());
    if (!urlOpener)
        co_return;
    try {
        // The answer to canOpen() alone picks the path: if it is true, the web link is not tried,
        // even when open() then returns false.
        if (co_await urlOpener->canOpen(appUrl)) {
            // Once the app link was handed over there is no fall-back, whatever the opening does.
            if (urlOpener)
                co_await urlOpener->open(appUrl, UrlOpener::Mode::Default);
            co_return;
        }
        if (!self || !urlOpener)
            co_return;
        // The result of open() is ignored here too; only a false canOpen() goes on to the failure
        // below.
        if (co_await urlOpener->canOpen(webUrl)) {
            if (urlOpener)
                co_await urlOpener->open(webUrl, UrlOpener::Mode::ExternalApplication);
            co_return;
        }
    } catch (const std::exception &) {
    }
    // Reached when the web link cannot be opened or when an await above throws, including the
    // opening of the app link. The key is resolved only now, so the message is in the current
    // language.
    if (self)
        Q_EMIT self->failed(S::current()->lookup(failureKey));
}
