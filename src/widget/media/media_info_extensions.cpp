/*
 * Finds a media extension by comparing the last segment of a URL or path with one fixed lower-case
 * list. The path lookup runs the URL lookup first and reads the uncut path only when neither that
 * nor an override gives an answer.
 */
#include "widget/media/media_info_extensions.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList &audioExtensions()
{
    static const QStringList list {u"mp3"_s, u"flac"_s, u"ogg"_s,  u"aac"_s, u"m4a"_s,
                                   u"wav"_s, u"wma"_s,  u"opus"_s, u"ape"_s, u"aiff"_s};
    return list;
}

QString lastSegment(QString text)
{
    // Backslashes count as separators too, so "C:\a\Film.MKV" gives "film.mkv"; a trailing
    // separator gives an empty segment.
    text.replace(u'\\', u'/');
    return text.section(u'/', -1).toLower();
}

} // namespace

const QStringList &mediaInfoKnownExtensions()
{
    static const QStringList list
        = QStringList {u"mkv"_s, u"mp4"_s,  u"avi"_s, u"mov"_s,  u"wmv"_s, u"webm"_s, u"m4v"_s,
                       u"ts"_s,  u"m2ts"_s, u"mpg"_s, u"mpeg"_s, u"3gp"_s, u"ogv"_s}
        + audioExtensions();
    return list;
}

QString mediaInfoExtFromUrl(const QString &url)
{
    const QString cut = url.section(u'?', 0, 0).section(u'#', 0, 0).trimmed();
    if (cut.isEmpty())
        return {};
    const QString segment = lastSegment(cut);
    if (segment.isEmpty())
        return {};
    for (const QString &ext : mediaInfoKnownExtensions()) {
        // The dot keeps "clip.m2ts" from matching "ts", while the equality accepts a segment that
        // is just "mkv".
        if (segment == ext || segment.endsWith(u'.' + ext))
            return ext;
    }
    return {};
}

QString mediaInfoExtensionFromPath(const QString &path, const std::optional<QString> &extOverride)
{
    const QString override = extOverride.value_or(QString()).trimmed().toLower();
    if (mediaInfoKnownExtensions().contains(override))
        return override;
    if (const QString fromUrl = mediaInfoExtFromUrl(path); !fromUrl.isEmpty())
        return fromUrl;
    if (!override.isEmpty())
        return override;
    // For "Movie #1.mkv" the URL lookup saw only "Movie"; the uncut segment still holds ".mkv".
    const QString segment = lastSegment(path);
    const qsizetype dot = segment.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QString ext = segment.mid(dot + 1);
    return mediaInfoKnownExtensions().contains(ext) ? ext : QString();
}

bool mediaInfoIsAudioExt(const QString &ext)
{
    return audioExtensions().contains(ext.toLower());
}

bool mediaInfoIsRemoteUrl(const QString &text)
{
    const QString form = text.trimmed().toLower();
    return form.startsWith(u"http://") || form.startsWith(u"https://");
}
