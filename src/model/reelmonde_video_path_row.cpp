/*
 * Turns a JSON list of folders into cleaned rows and writes a row back as an ordered map. Each
 * element is normalised first, then checked for a path and a known scope, then for duplicates, so
 * the comparisons work on the cleaned text.
 */
#include "model/reelmonde_video_path_row.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Null, arrays and objects give an empty text, which the caller then rejects as a missing path or
// an unknown scope.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::fromUtf8(writeJson(value.toVariant()));
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return {};
}

} // namespace

QList<ReelmondeVideoPathRow> ReelmondeVideoPathRow::listFromJson(const QJsonValue &value)
{
    static const QSet<QString> scopes {u"todo"_s,     u"cortometraje"_s, u"documental"_s,
                                       u"pelicula"_s, u"programatv"_s,   u"serie"_s};
    QList<ReelmondeVideoPathRow> rows;
    if (!value.isArray())
        return rows;
    QSet<QString> seen;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ReelmondeVideoPathRow row;
        row.path = textOf(object.value(u"path")).trimmed().replace(u'\\', u'/');
        row.libraryScope = textOf(object.value(u"library_scope")).trimmed().toLower();
        if (row.path.isEmpty() || !scopes.contains(row.libraryScope))
            continue;
        // Lower case serves the comparison only. "D:\Films" followed by "d:/films" yields one row,
        // stored as "D:/Films".
        const QString folded = row.path.toLower();
        if (seen.contains(folded))
            continue;
        // Only accepted paths are remembered, so a row dropped for its scope does not block a
        // later valid row with the same path.
        seen.insert(folded);
        rows.append(row);
    }
    return rows;
}

OrderedJsonObject ReelmondeVideoPathRow::toApiMap() const
{
    return {{u"path"_s, path}, {u"library_scope"_s, libraryScope}};
}
