/*
 * Turns an entry's detail and relations into title, query and card lists for the strips of related
 * groups and similar content. Each setter stores its input and runs one full recompute, which
 * picks the source of each key, unwraps script values and rebuilds the results from nothing. The
 * static helpers hold no state, and input of an unexpected type yields an empty result or is
 * skipped.
 */
#include "page/entry/library_entry_neighbours_model.h"

#include "core/json_read.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/info/library_browse_links.h"
#include "page/entry/library_entry_qml_values.h"

#include <QJSValue>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

using LibraryEntryQmlValues::plain;

LibraryEntry cardOf(const QVariant &value)
{
    return LibraryEntry::fromJson(QJsonObject::fromVariantMap(plain(value).toMap()));
}

} // namespace

// The prefix is read once, here; without a current S it stays empty until setGroupPrefix supplies
// one.
LibraryEntryNeighboursModel::LibraryEntryNeighboursModel(QObject *parent)
    : QObject(parent)
    , _groupPrefix(S::current() ? S::current()->libraryEntryRelationsGroupPrefix() : QString())
{
}

void LibraryEntryNeighboursModel::setDetail(const QVariantMap &detail)
{
    _detail = detail;
    recompute();
}

void LibraryEntryNeighboursModel::setRelations(const QVariantMap &relations)
{
    _relations = relations;
    recompute();
}

void LibraryEntryNeighboursModel::setGroupPrefix(const QString &prefix)
{
    if (_groupPrefix == prefix)
        return;
    _groupPrefix = prefix;
    recompute();
}

QVariant LibraryEntryNeighboursModel::sourceValue(const QVariantMap &relations, const QVariantMap &detail,
                                                  const QString &key)
{
    const QVariant fromRelations = relations.value(key);
    // A null counts as absent, but an empty list or map is a value: relations holding an empty
    // "related_groups" hide the groups of the detail.
    if (fromRelations.isValid() && !fromRelations.isNull())
        return fromRelations;
    return detail.value(key);
}

QVariantList LibraryEntryNeighboursModel::entriesOf(const QVariant &entries)
{
    QVariantList cards;
    const QVariant list = plain(entries);
    // The type is checked after unwrapping, since a QML array can arrive as a QJSValue, which
    // would fail this test.
    if (list.typeId() != QMetaType::QVariantList)
        return cards;
    for (const QVariant &item : list.toList()) {
        if (plain(item).typeId() == QMetaType::QVariantMap)
            cards.append(QVariant::fromValue(cardOf(item)));
    }
    return cards;
}

QString LibraryEntryNeighboursModel::groupTitle(const QString &prefix, const QString &name, qint64 total)
{
    // With prefix "Saga", name "Dune" and total 6 this gives "Saga: Dune (6)"; without a name and
    // with total 0 it is just "Saga".
    QString title = name.isEmpty() ? prefix : prefix + u": "_s + name;
    if (total > 0)
        title += u" ("_s + QString::number(total) + u')';
    return title;
}

QVariantList LibraryEntryNeighboursModel::groupsOf(const QVariant &relatedGroups, const QString &prefix)
{
    QVariantList groups;
    const QVariant list = plain(relatedGroups);
    if (list.typeId() != QMetaType::QVariantList)
        return groups;
    for (const QVariant &item : list.toList()) {
        const QVariant value = plain(item);
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap group = value.toMap();
        const QVariantList entries = entriesOf(group.value(u"entries"_s));
        // Tested on the converted cards, so a group whose items are all something other than maps
        // is dropped too.
        if (entries.isEmpty())
            continue;
        const QJsonObject object = QJsonObject::fromVariantMap(group);
        const QString name = readTextForm(object, u"term_name").trimmed();
        // A total that is missing or not a JSON number becomes 0 below, which leaves the count out
        // of the title.
        const QJsonValue total = object.value(u"entries_total"_s);
        // A name alone filters nothing, so such a group has no "See more".
        const QVariantMap query = LibraryBrowseLinks::groupQuery(group);
        groups.append(QVariantMap {
            {u"title"_s, groupTitle(prefix, name, total.isDouble() ? truncatedInt64(total.toDouble()) : 0)},
            {u"query"_s, query},
            {u"entries"_s, entries}});
    }
    return groups;
}

void LibraryEntryNeighboursModel::recompute()
{
    // Cleared before the detail is tested, so an emptied detail also removes the old strips, even
    // while relations are still held.
    _groups.clear();
    _similarEntries.clear();
    _similarQuery.clear();
    if (!_detail.isEmpty()) {
        _groups = groupsOf(sourceValue(_relations, _detail, u"related_groups"_s), _groupPrefix);
        const QVariant similar = plain(sourceValue(_relations, _detail, u"similar_content"_s));
        if (similar.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = similar.toMap();
            _similarEntries = entriesOf(map.value(u"entries"_s));
            // The query is set only along with cards, so no "See more" query exists for an empty
            // strip.
            if (!_similarEntries.isEmpty())
                _similarQuery = LibraryBrowseLinks::browseQueryOf(map.value(u"browse"_s));
        }
    }
    Q_EMIT changed();
}
