/*
 * Builds review groups from JSON: listFromJson hands each object found under a key to fromJson,
 * which passes the nested author and entries on to their own parsers, while copyWith makes a
 * changed copy and leaves the original alone.
 */
#include "model/review/library_review_group.h"

#include "core/json_read.h"

#include <QJsonArray>

LibraryReviewGroup LibraryReviewGroup::fromJson(const QJsonObject &json)
{
    LibraryReviewGroup group;
    if (const std::optional<QJsonObject> user = objectIfObject(json, u"user"))
        group.user = LibraryReviewUser::fromJson(*user);
    group.entries = LibraryReviewEntry::listFromJson(json, u"entries");
    return group;
}

QList<LibraryReviewGroup> LibraryReviewGroup::listFromJson(const QJsonObject &json, QStringView key)
{
    const QList<QJsonObject> elements = objectElements(json, key);
    QList<LibraryReviewGroup> groups;
    groups.reserve(elements.size());
    for (const QJsonObject &element : elements)
        groups.append(fromJson(element));
    return groups;
}

LibraryReviewGroup LibraryReviewGroup::copyWith(const std::optional<QList<LibraryReviewEntry>> &newEntries) const
{
    LibraryReviewGroup copy = *this;
    // An empty list still replaces the entries; only nullopt keeps the old ones.
    if (newEntries)
        copy.entries = *newEntries;
    return copy;
}
