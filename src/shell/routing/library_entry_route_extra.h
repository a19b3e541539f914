#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The record passed along with a navigation to an entry page. Records (`entry`, the lists) are held
/// as variants so that any entry record type, or a plain map from QML, can travel.
class LibraryEntryRouteExtra
{
    Q_GADGET
    /// The entry to show while the page loads; its id wins over the path id.
    Q_PROPERTY(QVariant entry MEMBER entry FINAL)
    Q_PROPERTY(int page MEMBER page FINAL)
    Q_PROPERTY(int indexInPage MEMBER indexInPage FINAL)
    Q_PROPERTY(QVariantList pageEntries MEMBER pageEntries FINAL)
    Q_PROPERTY(int pageSize MEMBER pageSize FINAL)
    Q_PROPERTY(QVariantMap query MEMBER query FINAL)
    /// The entries the page moves between, or null.
    Q_PROPERTY(QVariant siblingEntries MEMBER siblingEntries FINAL)
    /// The position of the entry in `siblingEntries`, or null.
    Q_PROPERTY(QVariant siblingIndex MEMBER siblingIndex FINAL)
    /// The review the page scrolls to, or null.
    Q_PROPERTY(QVariant scrollToReviewId MEMBER scrollToReviewId FINAL)

public:
    QVariant entry;
    int page = 1;
    int indexInPage = 0;
    QVariantList pageEntries;
    int pageSize = 64;
    QVariantMap query;
    QVariant siblingEntries;
    QVariant siblingIndex;
    QVariant scrollToReviewId;

    /// The id of `entry` when an entry is given.
    std::optional<int> entryId() const;

    /// Reads the record from a variant holding it or from a map with the same keys (QML objects).
    static std::optional<LibraryEntryRouteExtra> fromVariant(const QVariant &value);
};

Q_DECLARE_METATYPE(LibraryEntryRouteExtra)
