#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

/// Arguments of the sign-in and account operations of ReelmondeApi that take many optional fields.
struct RegisterArgs
{
    QString username;
    QString email;
    QString password;
    bool marketingConsent = false;
    std::optional<QString> displayName;
    QString language;
};

/// Fields of a profile update; an unset field is not sent, an empty text is sent as an empty field.
struct UpdateUserArgs
{
    QString email;
    std::optional<QByteArray> avatarBytes;
    QString avatarFilename = QStringLiteral("avatar.jpg");
    std::optional<QString> birthdate;
    std::optional<QString> country;
    std::optional<QString> dateFormat;
    bool deleteAvatar = false;
    std::optional<QString> description;
    std::optional<QString> displayName;
    std::optional<QString> language;
    std::optional<bool> marketingConsent;
    std::optional<QString> titleDisplayPreference;
    std::optional<QString> websiteUrl;
    std::optional<QString> weekStart;
};

struct UpdateUserCoverArgs
{
    std::optional<QByteArray> coverBytes;
    QString coverFilename = QStringLiteral("cover.jpg");
    bool deleteCover = false;
};

/// The two multipart uploads may take this long until the answer's head arrives, and as long again for
/// its body. Tests shorten them.
struct UploadTimeouts
{
    std::chrono::milliseconds head {90'000};
    std::chrono::milliseconds body {90'000};
};
