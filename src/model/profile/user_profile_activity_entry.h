#pragma once

#include "model/library/library_entry.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The catalogue entry an activity item is about.
class UserProfileActivityEntry
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id CONSTANT FINAL)
    Q_PROPERTY(QString title MEMBER title CONSTANT FINAL)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl CONSTANT FINAL)
    Q_PROPERTY(QString year MEMBER year CONSTANT FINAL)
    Q_PROPERTY(QString contentType MEMBER contentType CONSTANT FINAL)

public:
    int id = 0;
    QString title;
    QString thumbnailUrl;
    QString year;
    QString contentType;

    static UserProfileActivityEntry fromJson(const QJsonObject &json);
    /// The card the entry page opens with: no director, country, list keys, average or contribution data.
    Q_INVOKABLE LibraryEntry toLibraryEntry() const;
};

Q_DECLARE_METATYPE(UserProfileActivityEntry)
