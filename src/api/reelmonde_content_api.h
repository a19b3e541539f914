#pragma once

#include "core/url_encoding.h"
#include "model/media/playback_progress.h"
#include "model/social/conversation.h"
#include "model/social/private_message.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// The site operations of the catalogue, ratings and contributions, reviews, resume points, media-server
/// listing and private messages. ReelmondeApi inherits them, so callers write ReelmondeApi::getLibrary(…).
/// Every operation reads the token once when it starts and never throws; see each group for its result.
struct ContentApiTimeouts
{
    std::chrono::milliseconds episodes {30000};
    std::chrono::milliseconds episodeWatch {20000};
};

class ReelmondeContentApi
{
public:
    /// Tests shorten these; nothing else changes them.
    inline static ContentApiTimeouts timeouts;

    // Catalogue. Result maps with "success"; refusals carry the mapped text, connection failures and
    // unreadable answers the connection text.

    /// {"success", "posts": [LibraryEntry], "pagination"}; filter pairs follow "page" and "per_page" and
    /// replace them in place when they name them.
    static QCoro::Task<QVariantMap> getLibrary(int perPage, QueryItems filters, int page = 1);
    /// {"success", "people": [ReelmondePersonPick]}; a trimmed query under 4 characters asks nothing.
    static QCoro::Task<QVariantMap> searchPeople(QString query);
    static QCoro::Task<QVariantMap> getLibraryEntryDetail(int entryId);
    static QCoro::Task<QVariantMap> getLibraryEntryRelations(int entryId);
    /// Token optional; signed-out visitors send their language. Limited by timeouts.episodes.
    static QCoro::Task<QVariantMap> getLibraryEntryEpisodes(int entryId);
    static QCoro::Task<QVariantMap> setLibraryEntryEpisodeWatched(int entryId, int seasonNumber, int episodeNumber);
    static QCoro::Task<QVariantMap> clearLibraryEntryEpisodeWatched(int entryId, int seasonNumber, int episodeNumber);

    // Ratings and contributions.

    /// The rating is sent as a JSON real (8 as 8.0).
    static QCoro::Task<QVariantMap> postLibraryEntryRating(int entryId, double rating);
    static QCoro::Task<QVariantMap> deleteLibraryEntryRating(int entryId);
    /// userScope "following" narrows to followed members; any other value asks for everyone.
    static QCoro::Task<QVariantMap> getLibraryEntryRatingVoters(int entryId, int offset, QString userScope);
    /// {"success", "entryAporte"}; a refusal carries "code" and "data".
    static QCoro::Task<QVariantMap> getLibraryEntryAporte(int entryId);

    struct AporteRedeem
    {
        int entryId = 0;
        /// "DD" (download) or "ON" (online), any case, blanks allowed.
        QString mode;
        QString fileName;
        QString label;
        std::optional<QString> displayLabel;
        std::optional<QString> episodeRef;
        /// "aporte_vintorium" or "user_folder".
        std::optional<QString> source;
        std::optional<QString> mediaUrl;
    };
    /// {"success", "mode", "media_url", "spent_tickets", "file_name", "label"}; a refusal carries
    /// "statusCode" and "raw", a connection failure "exception".
    static QCoro::Task<QVariantMap> postLibraryEntryAporteRedeem(AporteRedeem redeem);
    static QCoro::Task<QVariantMap> postLibraryEntryAporteRedeem(int entryId, QString mode, QString fileName,
                                                                 QString label, std::optional<QString> displayLabel,
                                                                 std::optional<QString> episodeRef,
                                                                 std::optional<QString> source = std::nullopt,
                                                                 std::optional<QString> mediaUrl = std::nullopt);
    /// The file's metadata object, or none on any failure.
    static QCoro::Task<std::optional<QJsonObject>> getLibraryEntryAporteMediaMetadata(QString fileName, int entryId);
    /// mode "online" or "download", any case.
    static QCoro::Task<QVariantMap> getLibraryEntryContentRedeemers(int entryId, QString mode, int offset);

    // Reviews. Result maps; only the readers of the thread, replies and likes work without a token.

    /// languageFilter and uiLanguage are sent trimmed and lower-cased when not blank.
    static QCoro::Task<QVariantMap> getLibraryReviews(int entryId, int page, QString sort,
                                                      std::optional<QString> languageFilter, QString uiLanguage);
    static QCoro::Task<QVariantMap> getLibraryReviewsMe(int entryId);
    /// `perPage` is the page size the replies are paged by (a thread asks with its root's own).
    static QCoro::Task<QVariantMap> getLibraryReviewReplies(int entryId, int reviewId, int page, int perPage = 10);
    static QCoro::Task<QVariantMap> getLibraryReviewLikesUsers(int entryId, int reviewId, int offset);
    static QCoro::Task<QVariantMap> postLibraryReview(int entryId, QString content, QString kind, QString language);
    static QCoro::Task<QVariantMap> postLibraryReviewReply(int entryId, int reviewId, QString content,
                                                           QString language);
    static QCoro::Task<QVariantMap> postLibraryReviewVote(int entryId, int reviewId, int vote);
    static QCoro::Task<QVariantMap> postLibraryReviewEdit(int entryId, int reviewId, QString content, QString language);
    static QCoro::Task<QVariantMap> postLibraryReviewDelete(int entryId, int reviewId);

    // Resume points and media servers.

    struct ProgressSave
    {
        int entryId = 0;
        qint64 positionMs = 0;
        qint64 durationMs = 0;
        /// Must not carry a media-server token: it is stored on the community site.
        QString mediaUrl;
        std::optional<QString> episodeRef;
    };
    /// reelmondeApiFromHttp of the answer. An entry id below 1 fails with "invalid_id" without a request.
    static QCoro::Task<QVariantMap> saveMediaplayerProgress(ProgressSave save);
    static QCoro::Task<QVariantMap> saveMediaplayerProgress(int entryId, qint64 positionMs, qint64 durationMs,
                                                            QString mediaUrl,
                                                            std::optional<QString> episodeRef = std::nullopt);
    static QCoro::Task<QVariantMap> deleteMediaplayerProgress(int entryId,
                                                              std::optional<QString> episodeRef = std::nullopt);
    /// {"progress": [PlaybackProgress], "entries": {id: LibraryEntry}}, with no "success" on success.
    static QCoro::Task<QVariantMap> getMediaplayerProgressBundle();
    /// {"rows": [row maps], "entries": {id: LibraryEntry}}, with no "success" on success.
    static QCoro::Task<QVariantMap> getMediaplayerRecentBundle(QString scope);
    static QCoro::Task<QVariantMap> getCommunityRecentWatchesBundle(QString scope);
    static QCoro::Task<QVariantMap> getMediaServersMine();
    static QCoro::Task<QVariantMap> issueNasAccessToken(QString serverId);

    // Private messages. The readers and sendMessage ignore the status and give empty values on any failure.

    /// afterCreated is sent unchanged; build it with PrivateMessage::pollCursor.
    static QCoro::Task<QList<PrivateMessage>> getMessages(int otherUserId, std::optional<int> beforeId = std::nullopt,
                                                          std::optional<QString> afterCreated = std::nullopt);
    static QCoro::Task<QList<Conversation>> getConversations(int offset);
    static QCoro::Task<std::optional<PrivateMessage>> sendMessage(int recipientId, QString text);
    static QCoro::Task<QVariantMap> editMessage(int messageId, QString text);
    static QCoro::Task<QVariantMap> deleteMessage(int messageId);
    static QCoro::Task<std::optional<bool>> getMessageReadStatus(int otherUserId);
    static QCoro::Task<int> getUnreadMessagesCount();
};
