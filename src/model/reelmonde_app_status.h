#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

/// The site's status: the client version it requires and whether it is open (0 = closed for maintenance).
struct ReelmondeAppStatus
{
    Q_GADGET
    Q_PROPERTY(QString version MEMBER version CONSTANT FINAL)
    Q_PROPERTY(int status MEMBER status CONSTANT FINAL)

public:
    QString version;
    int status = 0;

    /// Throws JsonTypeError for a "version" that is not a text or a "status" that is not a number.
    static ReelmondeAppStatus fromJson(const QJsonObject &json);

    bool operator==(const ReelmondeAppStatus &other) const = default;
};
