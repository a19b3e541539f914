/*
 * Holds three independent flags that start out false, so a default-constructed state grants no
 * right until fromJson fills it, and offers them as properties to Qt's meta-object system.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>

/// The viewer's rights on one entry's reviews.
class LibraryReviewsMeState
{
    Q_GADGET
    Q_PROPERTY(bool hasRootReview MEMBER hasRootReview FINAL)
    Q_PROPERTY(bool canWriteFirstCritique MEMBER canWriteFirstCritique FINAL)
    Q_PROPERTY(bool canRewatch MEMBER canRewatch FINAL)

public:
    bool hasRootReview = false;
    bool canWriteFirstCritique = false;
    bool canRewatch = false;

    static LibraryReviewsMeState fromJson(const QJsonObject &json);

    bool operator==(const LibraryReviewsMeState &) const = default;
};

Q_DECLARE_METATYPE(LibraryReviewsMeState)
