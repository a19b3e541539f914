#pragma once

#include "model/media/reelmonde_video_path_row.h"
#include "json/json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <optional>

/// A member of the community site: the signed-in member's own account or any member the site lists.
/// Immutable in use: a changed member is a new record read from the site.
struct ReelmondeUser
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id CONSTANT FINAL)
    Q_PROPERTY(QString username MEMBER username CONSTANT FINAL)
    Q_PROPERTY(QString email MEMBER email CONSTANT FINAL)
    Q_PROPERTY(QString userUrl MEMBER userUrl CONSTANT FINAL)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT FINAL)
    Q_PROPERTY(QString firstName MEMBER firstName CONSTANT FINAL)
    Q_PROPERTY(QString lastName MEMBER lastName CONSTANT FINAL)
    Q_PROPERTY(QString description MEMBER description CONSTANT FINAL)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT FINAL)
    Q_PROPERTY(QString coverUrl MEMBER coverUrl CONSTANT FINAL)
    Q_PROPERTY(QString language MEMBER language CONSTANT FINAL)
    Q_PROPERTY(QString dateFormat MEMBER dateFormat CONSTANT FINAL)
    Q_PROPERTY(QString country MEMBER country CONSTANT FINAL)
    Q_PROPERTY(QString birthdate MEMBER birthdate CONSTANT FINAL)
    Q_PROPERTY(int commentCount MEMBER commentCount CONSTANT FINAL)
    Q_PROPERTY(int libraryRatingCount MEMBER libraryRatingCount CONSTANT FINAL)
    Q_PROPERTY(int watchCount MEMBER watchCount CONSTANT FINAL)
    Q_PROPERTY(int ticketsCurrent MEMBER ticketsCurrent CONSTANT FINAL)
    Q_PROPERTY(int ticketsTotal MEMBER ticketsTotal CONSTANT FINAL)
    Q_PROPERTY(int likesReceived MEMBER likesReceived CONSTANT FINAL)
    Q_PROPERTY(int dislikesReceived MEMBER dislikesReceived CONSTANT FINAL)
    Q_PROPERTY(QString rankSlug MEMBER rankSlug CONSTANT FINAL)
    Q_PROPERTY(bool iBlockedThem MEMBER iBlockedThem CONSTANT FINAL)
    Q_PROPERTY(bool theyBlockedMe MEMBER theyBlockedMe CONSTANT FINAL)
    Q_PROPERTY(bool isOnline MEMBER isOnline CONSTANT FINAL)
    Q_PROPERTY(bool signedIn READ isSignedIn CONSTANT FINAL)

public:
    int id = 0;
    QString username;
    QString email;
    QString userUrl;
    QString displayName;
    QString firstName;
    QString lastName;
    QString userRegistered;
    QString description;
    QString avatarUrl;
    QString coverUrl;
    QString language = QStringLiteral("en");
    QString titleDisplayPreference = QStringLiteral("localized");
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QString startDayWeek = QStringLiteral("monday");
    QString country;
    QString birthdate;
    bool reelmondeVintoriumUser = false;
    bool marketingConsent = false;
    QString reelmondeLastLogin;
    int commentCount = 0;
    int libraryRatingCount = 0;
    int watchCount = 0;
    int likesReceived = 0;
    int dislikesReceived = 0;
    int likesGiven = 0;
    int dislikesGiven = 0;
    int ticketsCurrent = 0;
    int ticketsTotal = 0;
    /// UTC; invalid when there is none.
    QDateTime adsFreeUntil;
    QString rankSlug;
    int authoredPostCount = 0;
    bool iBlockedThem = false;
    bool theyBlockedMe = false;
    bool isOnline = false;
    QList<ReelmondeVideoPathRow> videoPaths;
    QStringList musicPaths;
    std::optional<double> soulmateAffinity;
    std::optional<int> soulmateCommonCount;

    /// A default-constructed record is the blank member of the signed-out state (language "en").
    /// fromJson throws JsonTypeError for a present value of the wrong type.
    static ReelmondeUser fromJson(const QJsonObject &json);
    /// `json` read over `kept`: every field whose key `json` lacks keeps `kept`'s value. A public answer
    /// about the signed-in member leaves out the private fields (e-mail, language, folders…), which must not
    /// be wiped. Throws as fromJson does.
    static ReelmondeUser mergedOver(const ReelmondeUser &kept, const QJsonObject &json);
    /// The 32 keys in their fixed order.
    OrderedJsonObject toJson() const;

    bool isSignedIn() const { return !username.isEmpty(); }
    bool isAdsFree(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    int adsFreeDaysRemaining(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    /// Seconds or milliseconds since the epoch, or an ISO-8601 text; invalid for none.
    static QDateTime parseAdsFreeUntil(const QJsonValue &value);

    bool operator==(const ReelmondeUser &other) const = default;
};
