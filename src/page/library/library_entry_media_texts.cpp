/*
 * Reduces raw values to trimmed text and file locations to comparable keys.
 */
#include "page/library/library_entry_media_texts.h"

#include "core/reelmonde_server_stream_url.h"

using namespace Qt::StringLiterals;

QString LibraryEntryMediaTexts::safeText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString().trimmed();
}

QString LibraryEntryMediaTexts::normalizeLocalPathKey(const QString &urlOrPath)
{
    const QString text = urlOrPath.trimmed();
    if (ReelmondeServerStreamUrl::isNasPlaybackUrl(text))
        return ReelmondeServerStreamUrl::stableIdentity(text);
    // "C:\Films\A.mkv" and "c:/films/a.mkv" both give "c:/films/a.mkv"; playback URLs have already
    // returned with their own identity.
    QString key = text;
    return key.replace(u'\\', u'/').toLower();
}
