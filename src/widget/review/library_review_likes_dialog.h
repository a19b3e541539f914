#pragma once

#include "widget/kit/sheet/paginated_user_list_model.h"
#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The members who liked a review, for the likes sheet: pages of 100 by offset, each row a member with the
/// moment of the like.
class LibraryReviewLikesDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The pages of the sheet opened last (null before the first).
    Q_PROPERTY(PaginatedUserListModel *pages READ pages NOTIFY pagesChanged FINAL)

public:
    static constexpr int pageSize = 100;

    explicit LibraryReviewLikesDialog(QObject *parent = nullptr);

    PaginatedUserListModel *pages() const { return _pages; }

    /// Starts the likers of the review from the first page; the earlier sheet's pages are released.
    Q_INVOKABLE void start(int libraryEntryId, int reviewId);

    /// A liker record: id, display name, avatar and, as the subtitle, the local date and time of the like
    /// ("created_at"; none when empty or "0000-00-00 00:00:00").
    static ReelmondeSheetUserRowData parseLibraryReviewLikeUser(const QVariantMap &member);

Q_SIGNALS:
    void pagesChanged();

private:
    QPointer<PaginatedUserListModel> _pages;
};
