/*
 * Turns loosely typed site data into the texts, keys and search terms of the media sections.
 * Values pass through safeText() first, and category values then through categoryToken(), so that
 * they can be compared with the fixed scope sets. Methods that take both an entry and a detail
 * combine the two, each with its own order of preference. No state is kept apart from constant
 * tables and a compiled pattern.
 */
#include "page/entry/files/library_entry_media_texts.h"

#include "core/reelmonde_server_stream_url.h"
#include "model/library/library_entry.h"
#include "model/media/reelmonde_video_path_row.h"
#include "utils/library_entry_viewer_title.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> &searchScopes()
{
    static const QSet<QString> scopes {u"cortometraje"_s, u"documental"_s, u"pelicula"_s, u"programatv"_s, u"serie"_s};
    return scopes;
}

// A subset of the search scopes: films and shorts are left out, so their files are not restricted
// to folders.
const QSet<QString> &folderScopes()
{
    static const QSet<QString> scopes {u"serie"_s, u"documental"_s, u"programatv"_s};
    return scopes;
}

// The map items of the detail's "taxonomies" "category" list; nothing when either has another kind.
QVariantList categoryItems(const QVariantMap &detail)
{
    // The kind is checked at each level, so a missing or differently shaped detail gives an empty
    // list and callers fall back to the entry's content type.
    const QVariant taxonomies = detail.value(u"taxonomies"_s);
    if (taxonomies.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariant category = taxonomies.toMap().value(u"category"_s);
    if (category.typeId() != QMetaType::QVariantList)
        return {};
    QVariantList items;
    for (const QVariant &item : category.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            items.append(item);
    }
    return items;
}

// Both the site's values and the entry's content type go through here, so the two are compared in
// the same form.
QString categoryToken(const QVariant &value)
{
    return ReelmondeVideoPathRow::normalizeCategoryToken(LibraryEntryMediaTexts::safeText(value)).trimmed();
}

} // namespace

QString LibraryEntryMediaTexts::safeText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString().trimmed();
}

QString LibraryEntryMediaTexts::normalizeLocalPathKey(const QString &urlOrPath)
{
    const QString text = urlOrPath.trimmed();
    // Playback URLs must be recognised before the general rule, which would keep host and query in
    // the key and so separate two URLs of the same file.
    if (ReelmondeServerStreamUrl::isNasPlaybackUrl(text))
        return ReelmondeServerStreamUrl::stableIdentity(text);
    QString key = text;
    return key.replace(u'\\', u'/').toLower();
}

QString LibraryEntryMediaTexts::playbackProgressKeyFor(int entryId, const std::optional<QString> &episodeRef)
{
    // A reference of blanks counts as none, so entry 812 then has the plain key "812" rather than
    // "812_".
    const QString reference = episodeRef.value_or(QString()).trimmed();
    QString key = QString::number(entryId);
    if (!reference.isEmpty())
        key += u'_' + reference;
    return key;
}

QString LibraryEntryMediaTexts::displayTitle(const LibraryEntry &entry, const QVariantMap &detail,
                                             const QString &fallbackTitle)
{
    return libraryEntryViewerDisplayTitle(entry, detail, fallbackTitle.trimmed()).trimmed();
}

QString LibraryEntryMediaTexts::originalTitle(const QVariantMap &detail)
{
    return safeText(detail.value(u"title_original"_s));
}

QStringList LibraryEntryMediaTexts::titleCandidates(const LibraryEntry &entry, const QVariantMap &detail,
                                                    const QString &fallbackTitle)
{
    QStringList titles;
    // The display title comes first, so it keeps its place when both are equal. The comparison is
    // case-sensitive, so titles that differ in case are both kept.
    for (const QString &title : {displayTitle(entry, detail, fallbackTitle), originalTitle(detail)}) {
        if (!title.isEmpty() && !titles.contains(title))
            titles.append(title);
    }
    return titles;
}

std::optional<QString> LibraryEntryMediaTexts::parseYear(const QString &text)
{
    // ASCII \b and \d, as the site writes its years.
    static const QRegularExpression pattern(u"\\b(18|19|20)\\d{2}\\b"_s);
    // The word boundaries reject digits inside longer numbers, such as 1954 in "21954". An
    // underscore is a word character, so "film_1954" gives no year either.
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

std::optional<QString> LibraryEntryMediaTexts::searchYear(const LibraryEntry &entry, const QVariantMap &detail)
{
    // The entry's year is used only when a year can be read from it; a text such as "unknown"
    // falls through to the detail.
    if (std::optional<QString> year = parseYear(entry.year))
        return year;
    const QVariant technical = detail.value(u"technical"_s);
    if (technical.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return parseYear(safeText(technical.toMap().value(u"year"_s)));
}

std::optional<QString> LibraryEntryMediaTexts::categorySlugNormalized(const LibraryEntry &entry,
                                                                      const QVariantMap &detail)
{
    // Items are tried in the site's order, and both keys of one item before the next item, so the
    // first item naming a scope decides.
    for (const QVariant &item : categoryItems(detail)) {
        const QVariantMap map = item.toMap();
        for (const QString &key : {u"slug"_s, u"key"_s}) {
            const QString token = categoryToken(map.value(key));
            if (searchScopes().contains(token))
                return token;
        }
    }
    const QString token = categoryToken(entry.contentType);
    if (searchScopes().contains(token))
        return token;
    return std::nullopt;
}

bool LibraryEntryMediaTexts::localDirectoriesOnlyFor(const LibraryEntry &entry, const QVariantMap &detail)
{
    // One matching item is enough, whatever its position. A detail that names only "pelicula" does
    // not settle the matter: the content type is still asked, and "serie" there gives true.
    for (const QVariant &item : categoryItems(detail)) {
        const QVariantMap map = item.toMap();
        for (const QString &key : {u"key"_s, u"slug"_s, u"name"_s}) {
            if (folderScopes().contains(categoryToken(map.value(key))))
                return true;
        }
    }
    return folderScopes().contains(categoryToken(entry.contentType));
}

QString LibraryEntryMediaTexts::serverDownloadUrl(const QString &playUrl)
{
    const QString stream = ReelmondeServerStreamUrl::toStreamUrl(playUrl.trimmed());
    // Other URLs are left without the parameter, and one that already carries it is returned
    // without being taken apart and rebuilt.
    if (!ReelmondeServerStreamUrl::isNasPlaybackUrl(stream) || stream.contains(u"download=1"_s))
        return stream;
    QueryItems items = ReelmondeServerStreamUrl::queryItems(stream);
    // A "download" of another value is replaced in its place rather than repeated.
    ReelmondeServerStreamUrl::setQueryValue(items, u"download"_s, u"1"_s);
    // If the URL cannot be rebuilt with the new parameters, the plain stream form is returned
    // instead.
    return ReelmondeServerStreamUrl::withQuery(stream, items).value_or(stream);
}
