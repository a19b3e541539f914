#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// A root review (kind "critique" or "rewatch") or a reply, with its first page of replies.
class LibraryReviewEntry
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(int userId MEMBER userId FINAL)
    Q_PROPERTY(int parentId MEMBER parentId FINAL)
    Q_PROPERTY(bool isMine MEMBER isMine FINAL)
    Q_PROPERTY(bool canEdit MEMBER canEdit FINAL)
    Q_PROPERTY(bool canDelete MEMBER canDelete FINAL)
    Q_PROPERTY(QString authorName MEMBER authorName FINAL)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl FINAL)
    Q_PROPERTY(bool isAdmin MEMBER isAdmin FINAL)
    Q_PROPERTY(QString contentHtml MEMBER contentHtml FINAL)
    Q_PROPERTY(QString contentRaw MEMBER contentRaw FINAL)
    Q_PROPERTY(QVariant rating READ ratingValue FINAL)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    /// Local-time ISO-8601 text, or the site's text unchanged when it does not parse.
    Q_PROPERTY(QString dateGmt MEMBER dateGmt FINAL)
    Q_PROPERTY(int likes MEMBER likes FINAL)
    Q_PROPERTY(int dislikes MEMBER dislikes FINAL)
    Q_PROPERTY(int score MEMBER score FINAL)
    /// The viewer's vote (1, -1 or 0), null when the viewer has none.
    Q_PROPERTY(QVariant myVote READ myVoteValue FINAL)
    Q_PROPERTY(QList<LibraryReviewEntry> replies MEMBER replies FINAL)
    Q_PROPERTY(int repliesTotal MEMBER repliesTotal FINAL)
    Q_PROPERTY(int repliesPage MEMBER repliesPage FINAL)
    Q_PROPERTY(int repliesPerPage MEMBER repliesPerPage FINAL)
    Q_PROPERTY(int repliesTotalPages MEMBER repliesTotalPages FINAL)
    Q_PROPERTY(bool repliesHasMore MEMBER repliesHasMore FINAL)
    Q_PROPERTY(QString lang MEMBER lang FINAL)

public:
    /// Fields a copy replaces; an unset field keeps its value.
    struct Changes
    {
        std::optional<QString> authorName;
        std::optional<QString> avatarUrl;
        std::optional<bool> canDelete;
        std::optional<bool> canEdit;
        bool clearMyVote = false;
        std::optional<QString> contentHtml;
        std::optional<QString> dateGmt;
        std::optional<int> dislikes;
        std::optional<bool> isAdmin;
        std::optional<bool> isMine;
        std::optional<QString> kind;
        std::optional<int> likes;
        std::optional<int> myVote;
        std::optional<double> rating;
        std::optional<QList<LibraryReviewEntry>> replies;
        std::optional<bool> repliesHasMore;
        std::optional<int> repliesPage;
        std::optional<int> repliesPerPage;
        std::optional<int> repliesTotal;
        std::optional<int> repliesTotalPages;
        std::optional<int> score;
        std::optional<int> userId;
    };

    int id = 0;
    int userId = 0;
    int parentId = 0;
    bool isMine = false;
    bool canEdit = false;
    bool canDelete = false;
    QString authorName;
    QString avatarUrl;
    bool isAdmin = false;
    QString contentHtml;
    QString contentRaw;
    std::optional<double> rating;
    QString kind = QStringLiteral("critique");
    QString dateGmt;
    int likes = 0;
    int dislikes = 0;
    int score = 0;
    std::optional<int> myVote;
    QList<LibraryReviewEntry> replies;
    int repliesTotal = 0;
    int repliesPage = 1;
    int repliesPerPage = 0;
    int repliesTotalPages = 1;
    bool repliesHasMore = false;
    QString lang = QStringLiteral("en");

    /// Throws JsonTypeError on a value of the wrong kind, in this review or in a reply.
    static LibraryReviewEntry fromJson(const QJsonObject &json);
    /// Reads a "lang" value into a two-letter code ("PT-br" gives "pt"), "en" when there is none.
    static QString parseReviewLang(const QJsonValue &value);
    /// Reads the objects of a list value (null or absent gives none; other elements are skipped).
    static QList<LibraryReviewEntry> listFromJson(const QJsonObject &json, QStringView key);

    /// The typed body of a copy is always empty, so it never disagrees with contentHtml.
    LibraryReviewEntry copyWith(const Changes &changes) const;
    LibraryReviewEntry copyWith() const;

    QVariant ratingValue() const;
    QVariant myVoteValue() const;

    bool operator==(const LibraryReviewEntry &other) const;
};

Q_DECLARE_METATYPE(LibraryReviewEntry)
