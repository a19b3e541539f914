#include "model/library_review_group.h"

#include "core/json_read.h"

#include <QJsonArray>

LibraryReviewGroup LibraryReviewGroup::fromJson(const QJsonObject &json)
{
    LibraryReviewGroup group;
    if (const QJsonValue user = json.value(u"user"); user.isObject())
        group.user = LibraryReviewUser::fromJson(user.toObject());
    group.entries = LibraryReviewEntry::listFromJson(json, u"entries");
    return group;
}

QList<LibraryReviewGroup> LibraryReviewGroup::listFromJson(const QJsonObject &json, QStringView key)
{
    QList<LibraryReviewGroup> groups;
    for (const QJsonValue &element : readArray(json, key)) {
        if (element.isObject())
            groups.append(fromJson(element.toObject()));
    }
    return groups;
}

LibraryReviewGroup LibraryReviewGroup::copyWith(const std::optional<QList<LibraryReviewEntry>> &newEntries) const
{
    LibraryReviewGroup copy = *this;
    if (newEntries)
        copy.entries = *newEntries;
    return copy;
}
