#pragma once

#include "model/review/library_review_entry.h"
#include "model/review/library_review_user.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>

/// One author's root reviews of an entry.
class LibraryReviewGroup
{
    Q_GADGET
    Q_PROPERTY(LibraryReviewUser user MEMBER user FINAL)
    Q_PROPERTY(QList<LibraryReviewEntry> entries MEMBER entries FINAL)

public:
    LibraryReviewUser user;
    QList<LibraryReviewEntry> entries;

    /// A "user" that is not an object gives the blank author; "entries" that is not a list throws.
    static LibraryReviewGroup fromJson(const QJsonObject &json);
    static QList<LibraryReviewGroup> listFromJson(const QJsonObject &json, QStringView key);

    LibraryReviewGroup copyWith(const std::optional<QList<LibraryReviewEntry>> &newEntries = std::nullopt) const;

    bool operator==(const LibraryReviewGroup &) const = default;
};

Q_DECLARE_METATYPE(LibraryReviewGroup)
