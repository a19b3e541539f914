#pragma once

#include "api/reelmonde_members_api.h"
#include "model/member/reelmonde_user.h"
#include "widget/member/member_relationship.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class AppNavigation;
class UiKit;
class UrlOpener;

/// The state of one member's public profile: the member loaded by name or id (numbered loads, so only the
/// newest applies), then the member's relationship with the viewer (its own object, which each load of the
/// member asks again and which an unblock reloads the member for), the carousel through a list of members
/// and the tab keys that a pull-to-refresh renews. The page's inputs are set before the component completes; the first
/// load starts then. Lives as long as its page; every continuation checks it is still there.
class PublicUserProfileController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The user name the page was opened with (empty when not given).
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY inputsChanged FINAL)
    /// The member id the page was opened with, or null.
    Q_PROPERTY(QVariant userId READ userIdInput WRITE setUserIdInput NOTIFY inputsChanged FINAL)
    /// The tab to open first; clamped to the seven tabs.
    Q_PROPERTY(int initialTabIndex READ initialTabIndex WRITE setInitialTabIndex NOTIFY inputsChanged FINAL)
    /// The member the caller already knows (a ReelmondeUser or a map with the site's keys), or null.
    Q_PROPERTY(QVariant initialUser READ initialUser WRITE setInitialUser NOTIFY inputsChanged FINAL)
    /// The members to swipe through, or null.
    Q_PROPERTY(QVariant carouselUsers READ carouselUsers WRITE setCarouselUsers NOTIFY inputsChanged FINAL)
    /// The position of the opened member in `carouselUsers`, or null.
    Q_PROPERTY(
        QVariant startCarouselIndex READ startCarouselIndex WRITE setStartCarouselIndex NOTIFY inputsChanged FINAL)

    /// The member shown (a ReelmondeUser), or null before the first one arrived.
    Q_PROPERTY(QVariant user READ userValue NOTIFY changed FINAL)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed FINAL)
    /// The id of the member shown (else the id the page loads).
    Q_PROPERTY(int shownUserId READ shownUserId NOTIFY changed FINAL)
    /// A member load runs.
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    /// The relationship with another member is known.
    Q_PROPERTY(bool profileAccessResolved READ profileAccessResolved NOTIFY changed FINAL)
    /// What the whole page shows.
    Q_PROPERTY(PageState pageState READ pageState NOTIFY changed FINAL)
    /// What the current carousel page shows when the page shows the profile.
    Q_PROPERTY(BodyState bodyState READ bodyState NOTIFY changed FINAL)
    /// The viewer's relationship with the member shown: follow and block state, counters, the toggles.
    Q_PROPERTY(MemberRelationship *relationship READ relationship CONSTANT FINAL)
    /// Part of every tab's key; raised after a pull-to-refresh.
    Q_PROPERTY(int refreshCounter READ refreshCounter NOTIFY changed FINAL)
    /// A pull-to-refresh runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed FINAL)
    /// The selected tab (0 Info … 6 History); kept across reloads and carousel moves.
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY changed FINAL)
    Q_PROPERTY(bool carouselMode READ carouselMode NOTIFY inputsChanged FINAL)
    Q_PROPERTY(int carouselIndex READ carouselIndex NOTIFY changed FINAL)
    Q_PROPERTY(int carouselItemCount READ carouselItemCount NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool canPrev READ canPrev NOTIFY changed FINAL)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed FINAL)
    /// The app bar's actions and arrows may be used.
    Q_PROPERTY(bool navEnabled READ navEnabled NOTIFY changed FINAL)
    /// A member is signed in (follow and block controls show).
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed FINAL)
    /// The member shown is the signed-in one (with a sign-in).
    Q_PROPERTY(bool isOwnProfile READ isOwnProfile NOTIFY changed FINAL)
    /// The member shown is another member and the viewer is signed in.
    Q_PROPERTY(bool viewingOther READ viewingOther NOTIFY changed FINAL)
    Q_PROPERTY(bool accountSettingsShown READ accountSettingsShown NOTIFY changed FINAL)
    Q_PROPERTY(bool messageShown READ messageShown NOTIFY changed FINAL)
    Q_PROPERTY(bool shareShown READ shareShown NOTIFY changed FINAL)
    /// The web-app link of the profile; empty without a user name.
    Q_PROPERTY(QString profileUrl READ profileUrl NOTIFY changed FINAL)
    /// What the header shows, as plain texts: {username, displayName, flag, countryName, age, registered,
    /// lastAccess, website, fullName, avatarUrl, coverUrl, online, ownerName}.
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed FINAL)
    /// The description's blocks through the sanitising renderer ({blocks} as LibraryReviewHtmlBody takes).
    Q_PROPERTY(QVariantList descriptionBlocks READ descriptionBlocks NOTIFY changed FINAL)

public:
    enum class PageState { NotFound, Waiting, Profile };
    Q_ENUM(PageState)
    enum class BodyState { BlockedBy, Spinner, Profile };
    Q_ENUM(BodyState)

    static constexpr int tabCount = 7;

    explicit PublicUserProfileController(QObject *parent = nullptr);
    ~PublicUserProfileController() override;

    void classBegin() override { }
    void componentComplete() override;

    QString username() const { return _usernameInput; }
    void setUsername(const QString &username);
    QVariant userIdInput() const { return _userIdInput; }
    void setUserIdInput(const QVariant &id);
    int initialTabIndex() const { return _initialTabIndex; }
    void setInitialTabIndex(int index);
    QVariant initialUser() const { return _initialUserInput; }
    void setInitialUser(const QVariant &user);
    QVariant carouselUsers() const { return _carouselUsersInput; }
    void setCarouselUsers(const QVariant &users);
    QVariant startCarouselIndex() const { return _startCarouselIndex; }
    void setStartCarouselIndex(const QVariant &index);

    QVariant userValue() const;
    bool hasUser() const { return _user.has_value(); }
    const std::optional<ReelmondeUser> &user() const { return _user; }
    int shownUserId() const { return _user ? _user->id : _userId; }
    QString currentUsername() const { return _currentUsername; }
    bool loading() const { return _loading; }
    bool profileAccessResolved() const { return _profileAccessResolved; }
    PageState pageState() const;
    BodyState bodyState() const;
    MemberRelationship *relationship() { return &_relationship; }
    const MemberRelationship *relationship() const { return &_relationship; }
    int refreshCounter() const { return _refreshCounter; }
    bool refreshing() const { return _refreshing; }
    int tabIndex() const { return _tabIndex; }
    void setTabIndex(int index);
    bool carouselMode() const { return _carousel.size() >= 2; }
    int carouselIndex() const { return _carouselIndex; }
    int carouselItemCount() const { return carouselMode() ? int(_carousel.size()) : 1; }
    bool canPrev() const { return _carouselIndex > 0; }
    bool canNext() const { return _carouselIndex + 1 < carouselItemCount(); }
    bool navEnabled() const;
    bool signedIn() const;
    bool isOwnProfile() const;
    bool viewingOther() const { return isViewingOtherProfile(std::nullopt); }
    bool accountSettingsShown() const;
    bool messageShown() const;
    bool shareShown() const;
    QString profileUrl() const;
    QVariantMap header() const;
    QVariantList descriptionBlocks() const;
    int loadGeneration() const { return _loadGeneration; }

    void setUiKit(UiKit *kit);
    void setNavigation(AppNavigation *navigation);
    void setUrlOpener(UrlOpener *opener);
    /// How long a request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout);

    /// The first load; runs once (the component's completion calls it).
    void start();
    /// Loads the member and then its relationship state; completes when both are applied or dropped.
    QCoro::Task<> loadUser();
    QCoro::Task<> runRefreshBlockCounts();
    QCoro::Task<> runRefresh();
    QCoro::Task<> runCarouselPageChanged(int index);

    /// Loads the member again (the retry button).
    Q_INVOKABLE void reload();
    /// Re-reads the counters after a blocked-members sheet of the own profile closed.
    Q_INVOKABLE void refreshBlockCounts();
    /// Takes over the signed-in member after the account page closed.
    Q_INVOKABLE void syncOwnProfileFromGlobal();
    /// The carousel moved to page `index`.
    Q_INVOKABLE void carouselPageChanged(int index);
    /// Pull-to-refresh: reloads, then renews every tab's key.
    Q_INVOKABLE void refresh();
    /// The key of tab `index`: its prefix, the member id, "-" and the refresh counter.
    Q_INVOKABLE QString tabKey(int index) const;
    /// Opens the member's website in the browser, only as http or https.
    Q_INVOKABLE void openWebsite();
    /// Opens a link of the description, only an http, https or mailto one.
    Q_INVOKABLE void openDescriptionLink(const QString &link);
    /// Opens the chat with the member (through its route, so a signed-out visitor is sent to sign in).
    Q_INVOKABLE void openMessage();
    /// Opens the account page in editing mode; takes over the signed-in member when it closes.
    Q_INVOKABLE void openAccountSettings();
    /// Opens the share sheet of the profile link.
    Q_INVOKABLE void share();

    /// The text in the member's date pattern: read with " " as "T", without a time-zone conversion; the text
    /// itself when it does not parse or the pattern is blank.
    Q_INVOKABLE static QString formatDateForUser(const QString &text, const QString &pattern);
    /// The link the website opens: http and https as they are, a bare host with "https://"; empty (nothing
    /// opens) for any other scheme or text that is no web address.
    Q_INVOKABLE static QUrl websiteUrl(const QString &text);
    /// The flag emoji of a country code; empty for a blank or unknown code.
    Q_INVOKABLE static QString countryFlag(const QString &code);
    /// The country's name in the interface language; the trimmed code in upper case when unknown.
    Q_INVOKABLE static QString countryTooltip(const QString &code);
    /// A counter link's number part: the count and a blank, or "— " while it is not known.
    Q_INVOKABLE static QString countText(const QVariant &count);
    /// Below 600 px the follow and block rows wrap and the cover is fitted.
    Q_INVOKABLE static bool narrowHeader(qreal windowWidth) { return windowWidth < 600; }
    /// From 820 px the tabs share the full width.
    Q_INVOKABLE static bool tabBarFullWidth(qreal windowWidth) { return windowWidth >= 820; }
    /// Above 800 px the carousel shows its arrows.
    Q_INVOKABLE static bool carouselArrowsShown(qreal windowWidth) { return windowWidth > 800; }

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    static std::optional<ReelmondeUser> userFrom(const QVariant &value);

    bool hasToken() const;
    int currentUserId() const;
    bool isViewingOtherProfile(const std::optional<ReelmondeUser> &member) const;
    bool awaitingProfileAccess() const { return viewingOther() && !_profileAccessResolved; }
    QCoro::Task<> finishLoad(std::optional<ReelmondeMembersApi::PublicUserRecord> record);
    /// The member shown moved: the relationship follows it.
    void followShownMember();
    void adoptOwnRecord(const ReelmondeUser &loaded, const QJsonObject &json);
    UiKit *kit() const;
    AppNavigation *navigation() const;
    UrlOpener *opener() const;
    void openExternal(const QUrl &url);

    QString _usernameInput;
    QVariant _userIdInput;
    int _initialTabIndex = 0;
    QVariant _initialUserInput;
    QVariant _carouselUsersInput;
    QVariant _startCarouselIndex;
    bool _started = false;

    QList<ReelmondeUser> _carousel;
    std::optional<ReelmondeUser> _initialUser;
    QString _currentUsername;
    int _userId = 0;
    std::optional<ReelmondeUser> _user;
    bool _loading = true;
    int _carouselIndex = 0;
    int _loadGeneration = 0;
    int _tabIndex = 0;
    MemberRelationship _relationship;
    int _refreshCounter = 0;
    bool _refreshing = false;
    bool _profileAccessResolved = true;

    QPointer<UiKit> _kit;
    QPointer<AppNavigation> _navigation;
    QPointer<UrlOpener> _opener;
    std::chrono::milliseconds _requestTimeout {30'000};
};
