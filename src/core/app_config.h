#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

/// Where the client talks to: the community site, the public web app and the other outside hosts, plus the
/// data directory. Product defaults, overridden by environment variables and then by command-line options, so
/// the run script and the end-to-end tests can point the real client at local doubles.
struct AppConfig
{
    QUrl siteOrigin;
    QUrl webAppOrigin;
    QUrl imageOrigin;
    /// YouTube's video-thumbnail image service.
    QUrl thumbnailOrigin;
    /// The public Vimeo thumbnail service ("/" + video key + ".jpg").
    QUrl vimeoThumbnailOrigin;
    /// YouTube's web pages, for a video's watch page ("/watch?v=" + key).
    QUrl youtubeWebOrigin;
    QUrl fontOrigin;
    /// The related site Vintorium, whose contribution files the media information recognises by host (the
    /// host itself or a subdomain of it).
    QUrl relatedSiteOrigin;
    /// The card provider's checkout and the second payment provider: the ticket checkout's web view loads
    /// pages of their hosts, or of hosts below them, besides the site's.
    QUrl cardCheckoutOrigin;
    QUrl secondPaymentOrigin;
    /// The public pages of TMDB and IMDb, which the entry page's outside catalogue links open.
    QUrl tmdbSiteOrigin;
    QUrl imdbOrigin;
    /// Preference store, database and caches; empty means the platform's application data folder.
    QString dataDir;
    /// Support channels of the contact page: public values, not secrets. The number is the international
    /// number's digits (country code first, no "+").
    QString supportEmail;
    QString whatsappNumber;
    QString telegramHandle;
    QUrl whatsappChatOrigin;
    QUrl telegramLinkOrigin;

    static AppConfig defaults();
    /// Applies REELMONDE_SITE_ORIGIN, REELMONDE_WEBAPP_ORIGIN, REELMONDE_IMAGE_ORIGIN,
    /// REELMONDE_THUMBNAIL_ORIGIN, REELMONDE_VIMEO_THUMBNAIL_ORIGIN, REELMONDE_YOUTUBE_WEB_ORIGIN,
    /// REELMONDE_FONT_ORIGIN, REELMONDE_RELATED_SITE_ORIGIN, REELMONDE_TMDB_SITE_ORIGIN, REELMONDE_IMDB_ORIGIN,
    /// REELMONDE_CARD_CHECKOUT_ORIGIN, REELMONDE_SECOND_PAYMENT_ORIGIN and REELMONDE_DATA_DIR, then the options
    /// --site-origin, --webapp-origin, --image-origin,
    /// --thumbnail-origin, --vimeo-thumbnail-origin, --youtube-web-origin, --font-origin, --related-site-origin,
    /// --tmdb-site-origin, --imdb-origin, --card-checkout-origin, --second-payment-origin and --data-dir.
    /// Returns nothing and sets error when a value is not an acceptable origin.
    static std::optional<AppConfig> fromEnvironmentAndArguments(const QProcessEnvironment &environment,
                                                                const QStringList &arguments, QString *error);
    /// https, or http for a loopback host; no path, query or fragment. Bearer tokens and passwords never
    /// travel in clear.
    static bool isAcceptableOrigin(const QUrl &origin);
    /// The origin as scheme://host[:port], without a trailing slash.
    static QString originText(const QUrl &origin);
    /// The data directory to use: dataDir, or the platform's application data folder.
    QString resolvedDataDir() const;
};
