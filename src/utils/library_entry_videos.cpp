/*
 * Turns an entry's videos map into ordered groups for display and works out each video's label,
 * thumbnail, link and card size. entryVideoRecords chooses one source list, and groupEntryVideos
 * splits such a list by type, sorts the groups, then sorts inside each group with the language and
 * country rank functions. Type names are resolved through one table that supplies both the sort
 * rank and the label key. Links are built by videoOpenTarget and judged separately by
 * checkVideoTarget, which accepts any text.
 */
#include "utils/library_entry_videos.h"

#include "core/app_config.h"
#include "core/json_read.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString trimmedText(const QJsonObject &record, QStringView key)
{
    return jsonTextForm(record.value(key)).trimmed();
}

struct KnownType
{
    QStringView type;
    int rank;
    QStringView labelKey;
};

// Type names here must be lower case, because knownType lower-cases its input before comparing.
// The table has static storage, so the pointers knownType returns stay valid.
constexpr KnownType knownTypes[] = {
    {u"trailer", 0, u"libraryVideosTypeTrailers"},
    {u"teaser", 1, u"libraryVideosTypeTeasers"},
    {u"clip", 2, u"libraryVideosTypeClips"},
    {u"behind the scenes", 3, u"libraryVideosTypeBehindTheScenes"},
    {u"bloopers", 4, u"libraryVideosTypeBloopers"},
    {u"featurette", 5, u"libraryVideosTypeFeaturettes"},
    {u"opening credits", 6, u"libraryVideosTypeOpeningCredits"},
};

const KnownType *knownType(const QString &type)
{
    const QString normal = type.trimmed().toLower();
    for (const KnownType &known : knownTypes) {
        if (known.type == normal)
            return &known;
    }
    return nullptr;
}

QString videoLanguage(const QJsonObject &video)
{
    return trimmedText(video, u"iso_639_1").toLower();
}

} // namespace

QList<QJsonObject> entryVideoRecords(const QJsonObject &videos)
{
    // The lists are alternatives and are not merged. One that holds no object items counts as
    // empty and lets the next be tried.
    for (const QStringView key : {u"items", u"all"}) {
        QList<QJsonObject> records = objectElements(arrayIfArray(videos, key));
        if (!records.isEmpty())
            return records;
    }
    return objectElements(arrayIfArray(videos, u"trailers"));
}

int videoTypeImportanceRank(const QString &type)
{
    const KnownType *known = knownType(type);
    // 99 places unknown types after all the known ones, whose ranks end at 6.
    return known ? known->rank : 99;
}

QString videoTypeLabelKey(const QString &type)
{
    if (const KnownType *known = knownType(type))
        return known->labelKey.toString();
    // An empty key for an unknown, non-blank type tells videoTypeLabel to show the type's own
    // text.
    return type.trimmed().isEmpty() ? u"libraryVideosTypeOther"_s : QString();
}

QString videoTypeLabel(const QString &type, const std::function<QString(const QString &)> &lookup)
{
    const QString key = videoTypeLabelKey(type);
    return key.isEmpty() ? type : lookup(key);
}

VideoInterfaceLocale VideoInterfaceLocale::fromLocaleName(const QString &name)
{
    QString normal = name.trimmed();
    normal.replace(u'-', u'_');
    const QStringList parts = normal.split(u'_', Qt::SkipEmptyParts);
    VideoInterfaceLocale locale;
    // value(0) yields an empty string for a blank name, where at(0) would be out of range.
    locale.language = parts.value(0).toLower();
    // A script part ("zh_Hant_TW") stands between language and country; a country has two letters or digits.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Only the length is tested, so "Hant" is skipped, "TW" is taken, and so is a three-digit
        // region such as "419" in "es_419".
        if (parts.at(i).size() == 2 || parts.at(i).size() == 3) {
            locale.country = parts.at(i).toUpper();
            break;
        }
    }
    return locale;
}

int videoLanguagePriorityRank(const QJsonObject &video, const VideoInterfaceLocale &locale, bool groupHoldsLanguage)
{
    const QString language = videoLanguage(video);
    // The ranks depend on the group. With a Spanish interface, a group holding Spanish videos
    // ranks es 0, en 1 and fr 2; a group without them ranks en 0 and fr 1.
    if (groupHoldsLanguage) {
        if (language == locale.language)
            return 0;
        return language == u"en" ? 1 : 2;
    }
    return language == u"en" ? 0 : 1;
}

int videoCountrySortKey(const QJsonObject &video, const VideoInterfaceLocale &locale)
{
    if (locale.country.isEmpty())
        return 0;
    return trimmedText(video, u"iso_3166_1").toUpper() == locale.country.toUpper() ? 0 : 1;
}

QString videoLocaleLabel(const QJsonObject &video)
{
    QStringList parts;
    for (const QStringView key : {u"iso_639_1", u"iso_3166_1"}) {
        if (const QString part = trimmedText(video, key); !part.isEmpty())
            parts.append(part);
    }
    return parts.join(u'-').toUpper();
}

QString videoDetailLine(const QJsonObject &video, const QString &officialBadge)
{
    QStringList parts {trimmedText(video, u"video_type"), videoLocaleLabel(video)};
    if (readTrueOnly(video, u"official"))
        parts.append(officialBadge);
    // Removing the empty parts before joining avoids stray separators when the type, locale or
    // badge is blank.
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

QList<VideoTypeGroup> groupEntryVideos(const QList<QJsonObject> &videos, const VideoInterfaceLocale &locale,
                                       const std::function<QString(const QString &)> &lookup)
{
    QList<VideoTypeGroup> groups;
    for (const QJsonObject &video : videos) {
        const QString type = trimmedText(video, u"video_type");
        // Matching uses the exact trimmed text, so "Trailer" and "trailer" form two groups,
        // although both get rank 0.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&type](const VideoTypeGroup &candidate) { return candidate.type == type; });
        if (group == groups.end()) {
            groups.append({type, videoTypeLabel(type, lookup), {}});
            // Appending may reallocate the list and invalidate the iterator, so it is taken again
            // before use.
            group = groups.end() - 1;
        }
        group->videos.append(video);
    }
    // The sort is stable: groups with equal rank and label keep the order in which their types
    // first appeared.
    std::stable_sort(groups.begin(), groups.end(), [](const VideoTypeGroup &a, const VideoTypeGroup &b) {
        const int rankA = videoTypeImportanceRank(a.type);
        const int rankB = videoTypeImportanceRank(b.type);
        if (rankA != rankB)
            return rankA < rankB;
        return a.label.compare(b.label, Qt::CaseInsensitive) < 0;
    });

    // For an English or unknown interface language the flag stays false; English videos then rank
    // first and the country plays no part.
    const bool languageCounts = !locale.language.isEmpty() && locale.language != u"en";
    for (VideoTypeGroup &group : groups) {
        const bool holdsLanguage = languageCounts
            && std::any_of(group.videos.cbegin(), group.videos.cend(),
                           [&locale](const QJsonObject &v) { return videoLanguage(v) == locale.language; });
        // A total key per video, so the sort stays a strict weak order.
        struct Keyed
        {
            int language;
            int country;
            int unofficial;
            QString name;
            QJsonObject video;
        };
        QList<Keyed> keyed;
        for (const QJsonObject &video : group.videos) {
            const int rank = videoLanguagePriorityRank(video, locale, holdsLanguage);
            // The country only separates videos in the interface language. For "es_MX", an es-MX
            // video gets language 0 and country 0, es-ES gets 0 and 1, en-US gets 1 and 0. All
            // others tie on country, so the official flag decides next.
            const int country = rank == 0 && holdsLanguage ? videoCountrySortKey(video, locale) : 0;
            keyed.append({rank, country, readTrueOnly(video, u"official") ? 0 : 1,
                          trimmedText(video, u"name").toLower(), video});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            if (a.language != b.language)
                return a.language < b.language;
            if (a.country != b.country)
                return a.country < b.country;
            if (a.unofficial != b.unofficial)
                return a.unofficial < b.unofficial;
            return a.name.compare(b.name) < 0;
        });
        // The keyed entries hold their own copies of the records, so the group can be emptied and
        // refilled in sorted order.
        group.videos.clear();
        for (const Keyed &entry : keyed)
            group.videos.append(entry.video);
    }
    return groups;
}

QString videoThumbnailUrl(const QJsonObject &video, const VideoOrigins &origins)
{
    const QString site = trimmedText(video, u"site").toLower();
    const QString key = trimmedText(video, u"video_key");
    if (key.isEmpty())
        return {};
    // Encoding keeps characters such as "/", "?" or "&" in a key from changing the structure of
    // the URL.
    const QString encodedKey = QString::fromUtf8(QUrl::toPercentEncoding(key));
    // The site is matched as a lower-cased substring, so longer names that contain "youtube" match
    // as well.
    if (site.contains(u"youtube"))
        return AppConfig::originText(origins.youtubeThumbnail) + u"/vi/"_s + encodedKey + u"/hqdefault.jpg"_s;
    if (site.contains(u"vimeo"))
        return AppConfig::originText(origins.vimeoThumbnail) + u'/' + encodedKey + u".jpg"_s;
    return {};
}

QString videoOpenTarget(const QJsonObject &video, const VideoOrigins &origins)
{
    if (QString url = trimmedText(video, u"url"); !url.isEmpty())
        return url;
    const QString key = trimmedText(video, u"video_key");
    if (key.isEmpty())
        return {};
    return AppConfig::originText(origins.youtubeWeb) + u"/watch?v="_s + QString::fromUtf8(QUrl::toPercentEncoding(key));
}

VideoTargetCheck checkVideoTarget(const QString &target, QUrl *url)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return VideoTargetCheck::Missing;
    const QUrl parsed(text, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    // Text without a scheme can parse as a valid relative URL, so validity alone is not enough;
    // the scheme and host tests reject it.
    if (!parsed.isValid() || (scheme != u"http" && scheme != u"https") || parsed.host().isEmpty())
        return VideoTargetCheck::Invalid;
    // The output is written only on success; for Missing and Invalid the caller's URL keeps its
    // earlier value.
    if (url)
        *url = parsed;
    return VideoTargetCheck::Openable;
}

qreal videoCardWidth(qreal windowWidth)
{
    // The share of the window only matters between the clamps: 1200 gives 360, while 650 gives 195
    // and is raised to 300. Just below the breakpoint the width is 340, so cards get narrower when
    // the window crosses it.
    if (windowWidth >= 650)
        return std::clamp(windowWidth * 0.30, 300.0, 430.0);
    return std::clamp(windowWidth * 0.84, 250.0, 340.0);
}

qreal videoRowHeight(qreal cardWidth)
{
    // The arithmetic is floating point, so 9 / 16 is not truncated: a 320 wide card gives 180 + 46
    // = 226.
    return cardWidth * 9 / 16 + 6 + 20 + 16 + 4;
}
