#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The author of a group of reviews; the blank author has id 0.
class LibraryReviewUser
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl FINAL)
    Q_PROPERTY(bool isAdmin MEMBER isAdmin FINAL)

public:
    int id = 0;
    QString name;
    QString avatarUrl;
    bool isAdmin = false;

    static LibraryReviewUser fromJson(const QJsonObject &json);

    bool operator==(const LibraryReviewUser &) const = default;
};

Q_DECLARE_METATYPE(LibraryReviewUser)
