#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One member list: a system list ("likes", "favorites", "watchlist", "watched") or a custom one.
class UserList
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(QString listKey MEMBER listKey FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QVariant description READ descriptionValue FINAL)
    Q_PROPERTY(bool isSystem MEMBER isSystem FINAL)
    Q_PROPERTY(bool isPublic MEMBER isPublic FINAL)
    Q_PROPERTY(int ownerUserId MEMBER ownerUserId FINAL)
    Q_PROPERTY(int entryCount MEMBER entryCount FINAL)
    /// Whether the list holds the entry named in the request; null when no entry was named.
    Q_PROPERTY(QVariant containsEntry READ containsEntryValue FINAL)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt FINAL)

public:
    static constexpr int maxEntryCount = 1 << 30;

    int id = 0;
    QString listKey;
    QString name;
    std::optional<QString> description;
    bool isSystem = false;
    bool isPublic = false;
    int ownerUserId = 0;
    int entryCount = 0;
    std::optional<bool> containsEntry;
    QDateTime createdAt = noDate();

    /// "id", "list_key" and "name" are required; throws JsonTypeError otherwise.
    static UserList fromJson(const QJsonObject &json);
    /// 0000-01-01 00:00 local time (year 0 is Qt's year -1), the stand-in for a missing creation time.
    static QDateTime noDate();

    UserList copyWith(bool newContainsEntry, int newEntryCount) const;
    /// The count after a toggle: one more when added, one less when the list held the entry before.
    static int countAfterToggle(int oldCount, bool heldBefore, bool added);

    QVariant descriptionValue() const;
    QVariant containsEntryValue() const;

    bool operator==(const UserList &) const = default;
};

Q_DECLARE_METATYPE(UserList)
