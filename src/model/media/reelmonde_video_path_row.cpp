/*
 * Reads a member's video folders from JSON and writes them back, cleaning paths and scopes on the
 * way in. listFromJson builds each row through fromApiMap, which only normalises, and then itself
 * rejects rows whose scope is not in libraryScopes. The same scope list feeds the category slugs,
 * so both follow one source.
 */
#include "model/media/reelmonde_video_path_row.h"

#include "core/json_read.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

const QStringList &ReelmondeVideoPathRow::libraryScopes()
{
    static const QStringList scopes {u"todo"_s,     u"cortometraje"_s, u"documental"_s,
                                     u"pelicula"_s, u"programatv"_s,   u"serie"_s};
    return scopes;
}

ReelmondeVideoPathRow ReelmondeVideoPathRow::fromApiMap(const QJsonObject &map)
{
    ReelmondeVideoPathRow row;
    // Slashes are unified before listFromJson looks for duplicates, so "D:\Cine" and "d:/cine"
    // count as one folder.
    row.path = readTextForm(map, u"path").trimmed().replace(u'\\', u'/');
    row.libraryScope = readTextForm(map, u"library_scope").trimmed().toLower();
    return row;
}

QString ReelmondeVideoPathRow::normalizeCategoryToken(const QString &text)
{
    QString token;
    const QString lower = text.toLower();
    for (const QChar c : lower) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            token += c;
    }
    return token;
}

const QSet<QString> &ReelmondeVideoPathRow::entryCategoryNormalizedSlugs()
{
    static const QSet<QString> slugs = [] {
        QSet<QString> set;
        for (const QString &scope : libraryScopes()) {
            if (scope != u"todo")
                set.insert(normalizeCategoryToken(scope));
        }
        return set;
    }();
    return slugs;
}

QList<ReelmondeVideoPathRow> ReelmondeVideoPathRow::listFromJson(const QJsonValue &value)
{
    QList<ReelmondeVideoPathRow> rows;
    if (!value.isArray())
        return rows;
    QSet<QString> seen;
    for (const QJsonObject &object : objectElements(value.toArray())) {
        const ReelmondeVideoPathRow row = fromApiMap(object);
        if (row.path.isEmpty() || !libraryScopes().contains(row.libraryScope))
            continue;
        // The folded copy serves comparison only; the row keeps the casing of its first
        // occurrence.
        const QString folded = row.path.toLower();
        if (seen.contains(folded))
            continue;
        // Only accepted rows get here, so a row with an unknown scope does not block a later valid
        // one with the same path.
        seen.insert(folded);
        rows.append(row);
    }
    return rows;
}

OrderedJsonObject ReelmondeVideoPathRow::toApiMap() const
{
    return {{u"path"_s, path}, {u"library_scope"_s, libraryScope}};
}
