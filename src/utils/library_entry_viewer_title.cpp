/*
 * Chooses the title shown for a library entry and reduces episode references to readable names.
 * Each function works only on its arguments, and blank text counts as missing throughout.
 */
#include "utils/library_entry_viewer_title.h"

#include "model/library/library_entry.h"
#include "model/media/reelmonde_video_path_row.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString libraryEntryViewerDisplayTitle(const LibraryEntry &entry, const QVariantMap &detail, const QString &whenEmpty)
{
    const QString detailTitle = detail.value(u"title"_s).toString().trimmed();
    if (!detailTitle.isEmpty())
        return detailTitle;
    const QString cardTitle = entry.title.trimmed();
    return cardTitle.isEmpty() ? whenEmpty : cardTitle;
}

bool showEpisodeRefForLibraryContentType(const QString &contentType)
{
    const QString token = ReelmondeVideoPathRow::normalizeCategoryToken(contentType);
    // The content type is compared in its normalised form, so a new type must be added here as
    // normalizeCategoryToken returns it.
    return token == u"serie" || token == u"series" || token == u"documental" || token == u"programatv";
}

QString displayEpisodeRefForUi(const std::optional<QString> &reference)
{
    QString text = reference.value_or(QString()).trimmed();
    if (text.isEmpty())
        return text;
    text.replace(u'\\', u'/');
    if (text.contains(u'/')) {
        const QStringList segments = text.split(u'/');
        // Walking from the end skips blank segments, so "show/s01/" gives "s01". If every segment
        // is blank, the text stays as it was.
        for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
            if (!it->trimmed().isEmpty()) {
                text = it->trimmed();
                break;
            }
        }
    }
    // A "#" or "." in first place is part of the name, not a fragment or an extension.
    if (const qsizetype hash = text.indexOf(u'#'); hash > 0)
        text = text.left(hash).trimmed();
    // The extension goes after the fragment, since a fragment may hold a dot itself:
    // "ep.mkv#t=1.5" becomes "ep.mkv", then "ep". Cutting at the last dot first would leave
    // "ep.mkv".
    if (const qsizetype dot = text.lastIndexOf(u'.'); dot > 0)
        text = text.left(dot).trimmed();
    return text;
}
