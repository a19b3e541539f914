#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The router's paths: the fixed routes as constants, and the path builders of the entry and profile pages.
/// Code names a route only through these; QML reads the fixed routes its pages open from the singleton.
class AppRoutes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString splash READ splashPath CONSTANT FINAL)
    Q_PROPERTY(QString login READ loginPath CONSTANT FINAL)
    Q_PROPERTY(QString registration READ registrationPath CONSTANT FINAL)
    Q_PROPERTY(QString forgotPassword READ forgotPasswordPath CONSTANT FINAL)
    Q_PROPERTY(QString home READ homePath CONSTANT FINAL)

public:
    using QObject::QObject;

    /// The splash page, where the client starts.
    static constexpr QLatin1StringView splash {"/"};
    static constexpr QLatin1StringView login {"/login"};
    static constexpr QLatin1StringView registration {"/register"};
    static constexpr QLatin1StringView forgotPassword {"/forgot-password"};
    static constexpr QLatin1StringView home {"/home"};
    static constexpr QLatin1StringView library {"/library"};
    static constexpr QLatin1StringView accountProfile {"/account-profile"};
    static constexpr QLatin1StringView conversations {"/conversations"};
    static constexpr QLatin1StringView importData {"/import-data"};

    static QString libraryEntryOf(int entryId);
    /// The user name is percent-encoded as one path segment, so "/" or "?" in a name cannot change
    /// the route; the router decodes it again.
    static QString publicProfileOf(const QString &username);
    static QString publicProfileByIdOf(int userId);
    static QString privateChatOf(int userId);

private:
    static QString splashPath() { return splash; }
    static QString loginPath() { return login; }
    static QString registrationPath() { return registration; }
    static QString forgotPasswordPath() { return forgotPassword; }
    static QString homePath() { return home; }
};
