#pragma once

#include "core/app_config.h"
#include "model/member/reelmonde_user.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>

#include <chrono>

class QNetworkAccessManager;

/// The process-wide state of a running client: the signed-in member and its bearer token, the application
/// version, the configured origins and the one network access manager. The app creates one at start-up and
/// each test creates its own; the static API operations reach it through current(). Lives on the interface
/// thread; nothing here is locked.
class AppState : public QObject
{
    Q_OBJECT

public:
    /// Time-outs the site Parts leave open, bounded so that start-up, sign-out and the sign-in redirect never
    /// hang. Tests shorten them.
    struct Timeouts
    {
        std::chrono::milliseconds status {12'000};
        std::chrono::milliseconds session {10'000};
        /// Media servers: the health probe of a LAN address and of every other address, the session check,
        /// the two file lookups and a file's metadata.
        std::chrono::milliseconds mediaServerLanProbe {3'000};
        std::chrono::milliseconds mediaServerProbe {8'000};
        std::chrono::milliseconds mediaServerSession {12'000};
        std::chrono::milliseconds mediaServerSearch {60'000};
        std::chrono::milliseconds mediaServerMediaByEntry {30'000};
        std::chrono::milliseconds mediaServerMetadata {30'000};
        /// The site's list of the member's media servers.
        std::chrono::milliseconds mediaServerList {15'000};
    };

    /// When network is null the state owns a manager of its own.
    explicit AppState(AppConfig config, QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~AppState() override;

    /// The state created last and still alive; null when there is none.
    static AppState *current();
    /// current(), which must exist: every operation of the client runs inside one.
    static AppState &instance();

    const AppConfig &config() const { return _config; }
    void setConfig(const AppConfig &config) { _config = config; }
    QNetworkAccessManager *network() const;

    const ReelmondeUser &currentUser() const { return _currentUser; }
    /// Only the session (AppSession) signs a member in or out; tests set the member directly.
    void setCurrentUser(const ReelmondeUser &user);
    /// Replaces the signed-in member with a newer record from the site (a language change, a purchase) and
    /// keeps the cached copy in step, unless this run's sign-in is not kept. A preference store that cannot
    /// be written is logged; the member stays current.
    void updateCurrentUser(const ReelmondeUser &user);
    /// Adopts the member record of a site answer (its "user" object, as a map) as updateCurrentUser does: the
    /// one way a page takes the member the site sent back. False, with the member unchanged, when the record
    /// cannot be read (logged).
    bool adoptMemberRecord(const QVariantMap &user);
    bool isSignedIn() const { return _currentUser.isSignedIn(); }
    /// Whether a member is signed in: a state exists and holds the member's token. The one question every
    /// page and widget asks before a member's request or a member's control.
    static bool hasMemberSession();

    /// Empty when signed out. Never logged.
    const QString &authToken() const { return _authToken; }
    /// Only the session (AppSession) writes the token; tests set it directly.
    void setAuthToken(const QString &token);

    /// False for a sign-in the member asked not to keep ("Keep me signed in" unticked): nothing of it may
    /// reach the stores, so the next start is signed out.
    bool keepsSignIn() const { return _keepsSignIn; }
    void setKeepsSignIn(bool keep) { _keepsSignIn = keep; }

    /// Empty until loadAppVersion().
    const QString &appVersion() const { return _appVersion; }
    void setAppVersion(const QString &version) { _appVersion = version; }
    /// Copies the installed application's version (the build's version constant).
    void loadAppVersion();

    /// The platform locale, replaceable by tests.
    QLocale systemLocale() const { return _systemLocale; }
    void setSystemLocale(const QLocale &locale) { _systemLocale = locale; }

    Timeouts &timeouts() { return _timeouts; }

    /// Secrets kept for this run only when the platform has no secure store.
    QHash<QString, QString> &volatileSecrets() { return _volatileSecrets; }

Q_SIGNALS:
    void currentUserChanged();
    void authTokenChanged();

private:
    AppConfig _config;
    QPointer<QNetworkAccessManager> _network;
    QNetworkAccessManager *_ownedNetwork = nullptr;
    ReelmondeUser _currentUser;
    QString _authToken;
    bool _keepsSignIn = true;
    QString _appVersion;
    QLocale _systemLocale = QLocale::system();
    Timeouts _timeouts;
    QHash<QString, QString> _volatileSecrets;
    AppState *_previous = nullptr;
};
