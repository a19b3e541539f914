#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// The videos of an entry detail's "videos" map: which list is shown, how the videos are grouped by type and
// ordered for the interface language, their thumbnails and the address each one opens.

/// The records of "items" when it has any, else of "all", else of "trailers" (map items only).
QList<QJsonObject> entryVideoRecords(const QJsonObject &videos);

/// A type's importance: 0 for "trailer" to 6 for "opening credits" (trimmed, lower-cased), 99 otherwise.
int videoTypeImportanceRank(const QString &type);
/// The catalogue key of a type's label: the seven known types and the empty type have one, others none.
QString videoTypeLabelKey(const QString &type);
/// A type's label: the text of its key through `lookup`, or the type itself when it has no key.
QString videoTypeLabel(const QString &type, const std::function<QString(const QString &)> &lookup);

/// The interface's language (lower case) and country (upper case; empty when the locale has none).
struct VideoInterfaceLocale
{
    QString language;
    QString country;
    /// From a locale name such as "es_ES", "en" or "pt-BR".
    static VideoInterfaceLocale fromLocaleName(const QString &name);
};

/// 0, 1 or 2: the interface language first (when the group holds it), then English, then the rest.
int videoLanguagePriorityRank(const QJsonObject &video, const VideoInterfaceLocale &locale, bool groupHoldsLanguage);
/// 0 when the video's country is the interface country (every video when the locale has none), else 1.
int videoCountrySortKey(const QJsonObject &video, const VideoInterfaceLocale &locale);
/// Language and country joined with "-" and upper-cased ("EN-US", "ES"), "" when neither is given.
QString videoLocaleLabel(const QJsonObject &video);
/// The detail line under a card's name: the trimmed type, the locale label and, for an official video,
/// `officialBadge`, the non-empty ones joined with " · ".
QString videoDetailLine(const QJsonObject &video, const QString &officialBadge);

/// One row of the videos pane: the videos of one raw type.
struct VideoTypeGroup
{
    /// The trimmed "video_type", letter case kept; "" for videos without a type.
    QString type;
    QString label;
    QList<QJsonObject> videos;
};
/// The videos grouped by raw type, the groups by importance then label (lower-cased, code-unit order), each
/// group's videos by language rank, country, official flag and lower-cased name.
QList<VideoTypeGroup> groupEntryVideos(const QList<QJsonObject> &videos, const VideoInterfaceLocale &locale,
                                       const std::function<QString(const QString &)> &lookup);

/// Where thumbnails and watch pages come from.
struct VideoOrigins
{
    QUrl youtubeThumbnail;
    QUrl vimeoThumbnail;
    QUrl youtubeWeb;
};
/// The thumbnail of a YouTube or Vimeo video with a key; "" for any other.
QString videoThumbnailUrl(const QJsonObject &video, const VideoOrigins &origins);
/// What a card opens: the trimmed "url", else YouTube's watch page of the key, else "".
QString videoOpenTarget(const QJsonObject &video, const VideoOrigins &origins);

/// Whether an address a card opens may be handed to the system.
enum class VideoTargetCheck {
    /// An http or https URL with a host.
    Openable,
    /// No address at all.
    Missing,
    /// Not a URL, or one of another scheme.
    Invalid,
};
/// Checks `target`; `url` receives the parsed URL when it is openable.
VideoTargetCheck checkVideoTarget(const QString &target, QUrl *url = nullptr);

/// A card's width for a window `windowWidth` wide: 30 % clamped to 300..430 from 650 px on, else 84 %
/// clamped to 250..340.
qreal videoCardWidth(qreal windowWidth);
/// A row's height for cards `cardWidth` wide: the 16:9 thumbnail and the two text lines.
qreal videoRowHeight(qreal cardWidth);
