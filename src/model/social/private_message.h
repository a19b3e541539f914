#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One private message. createdAt falls back to the local clock when the site's time is missing or
/// unreadable; such a stand-in never feeds the chat poll cursor (pollCursor).
class PrivateMessage
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(int senderId MEMBER senderId FINAL)
    Q_PROPERTY(int recipientId MEMBER recipientId FINAL)
    Q_PROPERTY(QVariant message READ messageValue FINAL)
    Q_PROPERTY(bool isRead MEMBER isRead FINAL)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt FINAL)
    Q_PROPERTY(QDateTime editedAt MEMBER editedAt FINAL)
    Q_PROPERTY(QDateTime deletedAt MEMBER deletedAt FINAL)
    /// The moment of the last change: creation, edit or deletion, whichever is latest.
    Q_PROPERTY(QDateTime latestTimestamp READ latestTimestamp FINAL)

public:
    int id = 0;
    int senderId = 0;
    int recipientId = 0;
    std::optional<QString> message;
    bool isRead = false;
    QDateTime createdAt;
    /// Invalid when the message was never edited or deleted.
    QDateTime editedAt;
    QDateTime deletedAt;
    /// False when createdAt is the local stand-in rather than a time the site sent.
    bool createdAtFromSite = false;

    /// Throws JsonTypeError when "message" is present but not a text.
    static PrivateMessage fromJson(const QJsonObject &json);

    QDateTime latestTimestamp() const;
    /// The latest of the times the site actually sent; invalid when it sent none.
    QDateTime siteLatestTimestamp() const;
    /// The "after_created" value of a chat poll: the latest site time of the held messages in UTC,
    /// ISO-8601 with milliseconds and "Z"; empty when no message carries a site time.
    static QString pollCursor(const QList<PrivateMessage> &messages);

    QVariant messageValue() const;

    bool operator==(const PrivateMessage &) const = default;
};

Q_DECLARE_METATYPE(PrivateMessage)
