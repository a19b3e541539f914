/*
 * Builds the client's configuration in layers: built-in defaults, then environment variables, then
 * command-line options, each overriding the one before. One table ties an overridable origin to
 * its variable and its option, and both the parser set-up and the reading loop run over it. A
 * value must pass the origin check and is cut down to its origin before it is stored; the first
 * bad one ends the reading with an error and no configuration. The data directory is taken as
 * given, and its platform fallback is worked out on request.
 */
#include "core/app_config.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The field is held as a pointer to member, so one loop can write any of the origins without
// naming them.
struct OriginSetting
{
    QUrl AppConfig::*member;
    const char *variable;
    const char *option;
};

// A row here is enough to make an origin overridable. The support channels and the two chat
// origins have no row, so they keep their defaults.
constexpr OriginSetting originSettings[] = {
    {&AppConfig::siteOrigin, "REELMONDE_SITE_ORIGIN", "site-origin"},
    {&AppConfig::webAppOrigin, "REELMONDE_WEBAPP_ORIGIN", "webapp-origin"},
    {&AppConfig::imageOrigin, "REELMONDE_IMAGE_ORIGIN", "image-origin"},
    {&AppConfig::thumbnailOrigin, "REELMONDE_THUMBNAIL_ORIGIN", "thumbnail-origin"},
    {&AppConfig::vimeoThumbnailOrigin, "REELMONDE_VIMEO_THUMBNAIL_ORIGIN", "vimeo-thumbnail-origin"},
    {&AppConfig::youtubeWebOrigin, "REELMONDE_YOUTUBE_WEB_ORIGIN", "youtube-web-origin"},
    {&AppConfig::fontOrigin, "REELMONDE_FONT_ORIGIN", "font-origin"},
    {&AppConfig::relatedSiteOrigin, "REELMONDE_RELATED_SITE_ORIGIN", "related-site-origin"},
    {&AppConfig::tmdbSiteOrigin, "REELMONDE_TMDB_SITE_ORIGIN", "tmdb-site-origin"},
    {&AppConfig::imdbOrigin, "REELMONDE_IMDB_ORIGIN", "imdb-origin"},
    {&AppConfig::cardCheckoutOrigin, "REELMONDE_CARD_CHECKOUT_ORIGIN", "card-checkout-origin"},
    {&AppConfig::secondPaymentOrigin, "REELMONDE_SECOND_PAYMENT_ORIGIN", "second-payment-origin"},
};

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

AppConfig AppConfig::defaults()
{
    AppConfig config;
    config.siteOrigin = QUrl(u"https://reelmonde.com"_s);
    config.webAppOrigin = QUrl(u"https://app.reelmonde.com"_s);
    config.imageOrigin = QUrl(u"https://image.tmdb.org"_s);
    config.thumbnailOrigin = QUrl(u"https://img.youtube.com"_s);
    config.vimeoThumbnailOrigin = QUrl(u"https://vumbnail.com"_s);
    config.youtubeWebOrigin = QUrl(u"https://www.youtube.com"_s);
    config.fontOrigin = QUrl(u"https://fonts.gstatic.com"_s);
    config.relatedSiteOrigin = QUrl(u"https://vintorium.com"_s);
    config.tmdbSiteOrigin = QUrl(u"https://www.themoviedb.org"_s);
    config.imdbOrigin = QUrl(u"https://www.imdb.com"_s);
    config.cardCheckoutOrigin = QUrl(u"https://stripe.com"_s);
    config.secondPaymentOrigin = QUrl(u"https://paypal.com"_s);
    config.supportEmail = u"support@reelmonde.com"_s;
    config.whatsappNumber = u"34600123456"_s;
    config.telegramHandle = u"reelmonde"_s;
    config.whatsappChatOrigin = QUrl(u"https://wa.me"_s);
    config.telegramLinkOrigin = QUrl(u"https://t.me"_s);
    return config;
}

bool AppConfig::isAcceptableOrigin(const QUrl &origin)
{
    if (!origin.isValid() || origin.host().isEmpty() || origin.hasQuery() || origin.hasFragment()
        || !origin.userInfo().isEmpty())
        return false;
    if (!origin.path().isEmpty() && origin.path() != u"/")
        return false;
    if (origin.scheme() == u"https")
        return true;
    return origin.scheme() == u"http" && isLoopbackHost(origin.host());
}

QString AppConfig::originText(const QUrl &origin)
{
    QString text = origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

std::optional<AppConfig> AppConfig::fromEnvironmentAndArguments(const QProcessEnvironment &environment,
                                                                const QStringList &arguments, QString *error)
{
    AppConfig config = defaults();
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OriginSetting &setting : originSettings)
        parser.addOption(QCommandLineOption(QString::fromLatin1(setting.option), {}, u"URL"_s));
    parser.addOption(QCommandLineOption(u"data-dir"_s, {}, u"DIR"_s));
    // Options of other layers (Qt's own, the app shell's) pass through untouched.
    parser.parse(arguments);
    // error may be null; the caller then learns of the failure from the empty result alone.
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // parse() also reports options it does not know, and those must not stop the start. An option
    // left without its value does, recognised by the beginning of Qt's message.
    if (parser.errorText().startsWith(u"Missing value"))
        return fail(parser.errorText());

    for (const OriginSetting &setting : originSettings) {
        QString value = environment.value(QString::fromLatin1(setting.variable));
        const QString option = QString::fromLatin1(setting.option);
        // A given option replaces the variable even when its value is empty, and an empty value
        // keeps the default: "--site-origin=" cancels a set REELMONDE_SITE_ORIGIN.
        if (parser.isSet(option))
            value = parser.value(option);
        if (value.isEmpty())
            continue;
        // StrictMode makes malformed text an invalid URL, where the tolerant mode would try to
        // repair it.
        const QUrl origin(value, QUrl::StrictMode);
        if (!isAcceptableOrigin(origin))
            return fail(
                u"Not an acceptable origin for --%1 (https, or http on a loopback host): %2"_s.arg(option, value));
        config.*setting.member = QUrl(originText(origin));
    }
    // Unlike the origins, this is not checked. An empty "--data-dir=" overrides the variable and
    // leads resolvedDataDir() back to the platform folder.
    config.dataDir = environment.value(u"REELMONDE_DATA_DIR"_s);
    if (parser.isSet(u"data-dir"_s))
        config.dataDir = parser.value(u"data-dir"_s);
    return config;
}

QString AppConfig::resolvedDataDir() const
{
    if (!dataDir.isEmpty())
        return dataDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
