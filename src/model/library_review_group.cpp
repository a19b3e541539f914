/*
 * Reads groups that pair a user with review entries, leaving the parsing of both parts to their
 * own classes, and makes copies with other entries.
 */
#include "model/library_review_group.h"

#include "core/json_read.h"

#include <QJsonArray>

LibraryReviewGroup LibraryReviewGroup::fromJson(const QJsonObject &json)
{
    LibraryReviewGroup group;
    // Without a user object the group keeps its default user and its entries are still read.
    if (const std::optional<QJsonObject> user = objectIfObject(json, u"user"))
        group.user = LibraryReviewUser::fromJson(*user);
    group.entries = LibraryReviewEntry::listFromJson(json, u"entries");
    return group;
}

QList<LibraryReviewGroup> LibraryReviewGroup::listFromJson(const QJsonObject &json, QStringView key)
{
    QList<LibraryReviewGroup> groups;
    for (const QJsonObject &element : objectElements(json, key))
        groups.append(fromJson(element));
    return groups;
}

LibraryReviewGroup LibraryReviewGroup::copyWith(const std::optional<QList<LibraryReviewEntry>> &newEntries) const
{
    LibraryReviewGroup copy = *this;
    // None keeps the current entries, while an empty list replaces them with nothing.
    if (newEntries)
        copy.entries = *newEntries;
    return copy;
}
