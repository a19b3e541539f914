/*
 * Feeds the likes sheet with the members who liked one review. Each `start` builds a new paginated
 * model whose loader is bound to that review and whose rows come from
 * `parseLibraryReviewLikeUser`.
 */
#include "widget/review/library_review_likes_dialog.h"

#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/date_helpers.h"
#include "generated/s.h"

using namespace Qt::StringLiterals;

LibraryReviewLikesDialog::LibraryReviewLikesDialog(QObject *parent)
    : QObject(parent)
{
}

void LibraryReviewLikesDialog::start(int libraryEntryId, int reviewId)
{
    // Deletion waits for the event loop, so the old model still exists while `pagesChanged` moves
    // the bindings to the new one.
    if (_pages)
        _pages->deleteLater();
    // The ids are captured by value: each model keeps asking for the review it was started with.
    const PaginatedUserListModel::PageLoader loader = [libraryEntryId, reviewId](int offset) {
        return ReelmondeApi::getLibraryReviewLikesUsers(libraryEntryId, reviewId, offset);
    };
    const PaginatedUserListModel::ErrorTextBuilder errorText
        = [](const QString &message) { return userFacingErrorDetail(message, S::current()->errorApiGeneric()); };
    _pages = new PaginatedUserListModel(pageSize, loader, &LibraryReviewLikesDialog::parseLibraryReviewLikeUser,
                                        errorText, this);
    _pages->setLoadMoreDistance(160);
    _pages->reload();
    Q_EMIT pagesChanged();
}

ReelmondeSheetUserRowData LibraryReviewLikesDialog::parseLibraryReviewLikeUser(const QVariantMap &member)
{
    ReelmondeSheetUserRowData row;
    row.userId = member.value(u"id"_s).toInt();
    row.title = member.value(u"display_name"_s).toString();
    row.avatarUrl = member.value(u"avatar_url"_s).toString();
    const QString likedAt = member.value(u"created_at"_s).toString().trimmed();
    // Without a usable time the subtitle stays empty.
    if (!likedAt.isEmpty() && likedAt != u"0000-00-00 00:00:00")
        row.subtitle = formatDate(convertUtcToLocal(likedAt), true);
    return row;
}
