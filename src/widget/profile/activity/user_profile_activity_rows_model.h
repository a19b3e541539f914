#pragma once

#include "model/profile/user_profile_activity_entry.h"

#include "model/social/community_feed_author.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The rows of a profile activity tab, in the site's order page after page: one watch, rating or review per
/// row, with what its diary tile or activity card shows. A watch row knows whether its month header stands
/// above it.
class UserProfileActivityRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows belong to a tab's state")

public:
    enum Role {
        EntryRole = Qt::UserRole + 1,
        EntryIdRole,
        /// The rating shown in the header (a number), or null.
        RatingRole,
        /// Raw site time of the activity; empty for watches and reviews.
        DateTextRole,
        /// Ready-made date label (watches), or empty.
        DateLabelRole,
        /// The `LibraryReviewEntry` of a review row, or null.
        ReviewRole,
        ReviewIdRole,
        ShowMonthHeaderRole,
        /// Day of the month of a watch, 0 when undated.
        DiaryDayRole,
        /// "MMM" upper case in the interface language, empty when undated.
        DiaryMonthRole,
        /// The year of a watch, 0 when undated.
        DiaryYearRole,
        /// The `CommunityFeedAuthor` of a community feed's item, or null.
        AuthorRole,
        /// The signed-in viewer is the item's author (both ids 1 or more).
        IsOwnRole,
    };
    Q_ENUM(Role)

    explicit UserProfileActivityRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Keeps the items that are watches, ratings or reviews; anything else is left out.
    void replaceItems(const QVariantList &items);
    void appendItems(const QVariantList &items);
    void removeItem(int row);
    void clear();

    QList<UserProfileActivityEntry> entries() const;
    const UserProfileActivityEntry *entryAt(int row) const;
    /// The author id of row `row`; 0 without an author or row.
    int authorIdAt(int row) const;

private:
    struct Row
    {
        UserProfileActivityEntry entry;
        std::optional<double> rating;
        QString dateText;
        QString dateLabel;
        std::optional<QVariant> review;
        int reviewId = 0;
        bool isWatch = false;
        QString monthKey;
        std::optional<QDate> diaryDate;
        std::optional<CommunityFeedAuthor> author;
    };

    static std::optional<Row> rowOf(const QVariant &item);
    QList<Row> rowsOf(const QVariantList &items) const;
    bool monthHeaderAt(int row) const;

    QList<Row> _rows;
};
