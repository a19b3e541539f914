/*
 * Drives a member's public profile page, for a single member or for a carousel of members to swipe
 * through. The inputs are gathered first and read once by start(), which may show a given user at
 * once and then loads the full record. Loads run through loadUser() and finishLoad(), with a
 * generation counter that drops outdated answers; block and access state comes from the
 * relationship object, which is told which member is shown. The page, body and button states are
 * computed from these fields, so a change to them is followed by the changed() signal.
 */
#include "page/profile/public_user_profile_controller.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "generated/s.h"
#include "shell/app_session.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"
#include "shell/url_opener.h"
#include "utils/country_texts.h"
#include "widget/kit/ui_kit.h"
#include "widget/review/render/review_html_renderer.h"
#include "widget/review/render/review_html_tree_builder.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Indexed by tab, so the order here must match the order of the tabs.
constexpr std::array<QStringView, PublicUserProfileController::tabCount> tabPrefixes {
    u"abo-", u"wat-", u"rat-", u"rev-", u"lst-", u"sta-", u"his-"};

// Falls back to English while no translations are loaded.
QString interfaceLanguage()
{
    return S::current() ? S::current()->languageCode() : u"en"_s;
}

} // namespace

PublicUserProfileController::PublicUserProfileController(QObject *parent)
    : QObject(parent)
    , _relationship(this)
{
    connect(&_relationship, &MemberRelationship::changed, this, &PublicUserProfileController::changed);
    // This signal ends the wait for access to another member's profile, which finishLoad() leaves
    // open until the relationship is known.
    connect(&_relationship, &MemberRelationship::settled, this, [this] {
        _profileAccessResolved = true;
        Q_EMIT changed();
    });
    connect(&_relationship, &MemberRelationship::blockToggled, this, [this](int memberId, bool blocked) {
        // Keeps the flag in the shown user's record in step with the relationship. The id test
        // skips a member who is no longer shown.
        if (_user && _user->id == memberId)
            _user->iBlockedThem = blocked;
    });
    // The unblocked member's profile is loaded again, while it is still the one shown.
    connect(&_relationship, &MemberRelationship::unblocked, this, [this](int memberId) {
        if (shownUserId() == memberId)
            loadUser();
    });
}

PublicUserProfileController::~PublicUserProfileController() = default;

void PublicUserProfileController::setUiKit(UiKit *kit)
{
    // The relationship needs the same kit as the page, so both are set together.
    _kit = kit;
    _relationship.setUiKit(kit);
}

void PublicUserProfileController::setRequestTimeout(std::chrono::milliseconds timeout)
{
    _requestTimeout = timeout;
    _relationship.setRequestTimeout(timeout);
}

void PublicUserProfileController::setNavigation(AppNavigation *navigation)
{
    _navigation = navigation;
}

void PublicUserProfileController::setUrlOpener(UrlOpener *opener)
{
    _opener = opener;
}

void PublicUserProfileController::componentComplete()
{
    // Without an explicit kit the engine's one is looked up at this point, before start() triggers
    // the first load.
    if (!_kit)
        _relationship.setUiKit(kit());
    start();
}

void PublicUserProfileController::followShownMember()
{
    _relationship.setMemberId(shownUserId());
}

void PublicUserProfileController::setUsername(const QString &username)
{
    if (_usernameInput == username)
        return;
    // Only stored and announced: start() copies the value once, so a later change does not load
    // another member.
    _usernameInput = username;
    Q_EMIT inputsChanged();
}

void PublicUserProfileController::setUserIdInput(const QVariant &id)
{
    _userIdInput = id;
    Q_EMIT inputsChanged();
}

void PublicUserProfileController::setInitialTabIndex(int index)
{
    _initialTabIndex = index;
    Q_EMIT inputsChanged();
}

void PublicUserProfileController::setInitialUser(const QVariant &user)
{
    _initialUserInput = user;
    Q_EMIT inputsChanged();
}

void PublicUserProfileController::setCarouselUsers(const QVariant &users)
{
    _carouselUsersInput = users;
    Q_EMIT inputsChanged();
}

void PublicUserProfileController::setStartCarouselIndex(const QVariant &index)
{
    _startCarouselIndex = index;
    Q_EMIT inputsChanged();
}

void PublicUserProfileController::setTabIndex(int index)
{
    // An index out of range is pulled to the nearest tab: -1 selects the first one.
    const int clamped = std::clamp(index, 0, tabCount - 1);
    if (_tabIndex == clamped)
        return;
    _tabIndex = clamped;
    Q_EMIT changed();
}

// Accepts a ReelmondeUser or a map with its JSON fields. Null, invalid and unconvertible values
// give no user, as does a map whose parsing throws a std::exception.
std::optional<ReelmondeUser> PublicUserProfileController::userFrom(const QVariant &given)
{
    QVariant value = given;
    // A value from QML script may arrive wrapped in a QJSValue, which has to be unwrapped before
    // its type can be tested.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<ReelmondeUser>())
        return value.value<ReelmondeUser>();
    if (value.canConvert<QVariantMap>()) {
        try {
            return ReelmondeUser::fromJson(QJsonObject::fromVariantMap(value.toMap()));
        } catch (const std::exception &) {
        }
    }
    return std::nullopt;
}

void PublicUserProfileController::start()
{
    // A second call would append the carousel members again and discard the current state.
    if (_started)
        return;
    _started = true;
    _currentUsername = _usernameInput;
    _initialUser = userFrom(_initialUserInput);
    // The id of a given user takes precedence over the separate id input; a missing id becomes 0,
    // meaning unknown.
    if (_initialUser)
        _userId = _initialUser->id;
    else
        _userId = _userIdInput.isNull() || !_userIdInput.isValid() ? 0 : _userIdInput.toInt();
    _user = _initialUser;
    _loading = true;
    // Must follow the assignments above, because the test falls back to the shown user and id when
    // no initial user is given.
    _profileAccessResolved = !isViewingOtherProfile(_initialUser);

    QVariant users = _carouselUsersInput;
    if (users.metaType() == QMetaType::fromType<QJSValue>())
        users = users.value<QJSValue>().toVariant();
    for (const QVariant &entry : users.toList()) {
        // Entries that cannot be read are skipped, so the start index below counts only the
        // members that were accepted.
        if (const std::optional<ReelmondeUser> member = userFrom(entry))
            _carousel.append(*member);
    }
    if (carouselMode()) {
        const int wanted
            = _startCarouselIndex.isNull() || !_startCarouselIndex.isValid() ? 0 : _startCarouselIndex.toInt();
        // With three members a wanted index of 5 becomes 2. The upper bound would be -1 for an
        // empty carousel, which std::clamp does not allow, so this relies on carouselMode() being
        // false then.
        _carouselIndex = std::clamp(wanted, 0, int(_carousel.size()) - 1);
        const ReelmondeUser &member = _carousel.at(_carouselIndex);
        _currentUsername = member.username;
        _userId = member.id;
        _user = member;
    } else {
        _carouselIndex = 0;
    }
    _tabIndex = std::clamp(_initialTabIndex, 0, tabCount - 1);
    // The relationship learns the member before the signals go out and before the load begins.
    followShownMember();
    Q_EMIT inputsChanged();
    Q_EMIT changed();
    loadUser();
}

bool PublicUserProfileController::hasToken() const
{
    return AppState::hasMemberSession();
}

int PublicUserProfileController::currentUserId() const
{
    // 0 means signed out, which lets callers compare ids without asking for a session first.
    return AppState::hasMemberSession() ? AppState::instance().currentUser().id : 0;
}

bool PublicUserProfileController::signedIn() const
{
    return hasToken();
}

bool PublicUserProfileController::isViewingOtherProfile(const std::optional<ReelmondeUser> &member) const
{
    if (!hasToken())
        return false;
    // Takes the first source that exists: the given member, the shown user, then the bare id. For
    // a viewer with id 7, a member 9 is another profile and a member 7 is not.
    const int id = member ? member->id : (_user ? _user->id : _userId);
    if (id > 0)
        return id != AppState::instance().currentUser().id;
    // Without a usable id the profile counts as another member's unless an initial user was given.
    return !_initialUser.has_value();
}

bool PublicUserProfileController::isOwnProfile() const
{
    // The id must be positive, so an unknown member is not taken for the viewer.
    const int id = shownUserId();
    return hasToken() && id > 0 && id == currentUserId();
}

bool PublicUserProfileController::navEnabled() const
{
    // Outside the carousel the buttons also wait for the access check; in the carousel only the
    // running load holds them back.
    if (!carouselMode() && awaitingProfileAccess())
        return false;
    return !_loading;
}

bool PublicUserProfileController::accountSettingsShown() const
{
    return isOwnProfile() && navEnabled();
}

bool PublicUserProfileController::messageShown() const
{
    // Shown for any member with an id, also to a signed-out visitor, whom the chat's route sends to sign in.
    const int id = _user ? _user->id : 0;
    return id != 0 && id != currentUserId() && !_relationship.iBlockedThem() && !_relationship.theyBlockedMe()
        && navEnabled();
}

bool PublicUserProfileController::shareShown() const
{
    return !_relationship.iBlockedThem() && !_relationship.theyBlockedMe() && navEnabled();
}

QString PublicUserProfileController::profileUrl() const
{
    return _user ? ReelmondeApi::buildPublicProfileUrl(_user->username) : QString();
}

PublicUserProfileController::PageState PublicUserProfileController::pageState() const
{
    // Nobody is reported as missing until the load has ended. If a load fails while a user is
    // already known, that profile stays on the page.
    if (!_user && !_loading)
        return PageState::NotFound;
    if (!_user || (!carouselMode() && awaitingProfileAccess()))
        return PageState::Waiting;
    return PageState::Profile;
}

PublicUserProfileController::BodyState PublicUserProfileController::bodyState() const
{
    // The block notice comes first but needs a resolved access check; while that is open, the
    // spinner is shown instead.
    if (_relationship.theyBlockedMe() && _profileAccessResolved)
        return BodyState::BlockedBy;
    if (_loading || awaitingProfileAccess())
        return BodyState::Spinner;
    return BodyState::Profile;
}

QVariant PublicUserProfileController::userValue() const
{
    return _user ? QVariant::fromValue(*_user) : QVariant::fromValue(nullptr);
}

QVariantMap PublicUserProfileController::header() const
{
    if (!_user)
        return {};
    const ReelmondeUser &u = *_user;
    const S &s = *S::current();
    QVariantMap texts {{u"username"_s, u.username},           {u"displayName"_s, u.displayName.trimmed()},
                       {u"flag"_s, countryFlag(u.country)},   {u"countryName"_s, countryTooltip(u.country)},
                       {u"website"_s, u.userUrl.trimmed()},   {u"avatarUrl"_s, u.avatarUrl.trimmed()},
                       {u"coverUrl"_s, u.coverUrl.trimmed()}, {u"online"_s, u.isOnline}};
    // For this and the two dates below, an empty source gives an empty text rather than a lone
    // unit or prefix.
    texts.insert(u"age"_s,
                 u.birthdate.isEmpty() ? QString()
                                       : QString(formatAgeFromBirthday(u.birthdate) + u' ' + s.userYears()));
    texts.insert(u"registered"_s,
                 u.userRegistered.isEmpty() ? QString()
                                            : QString(s.registeredAtChipPrefix() + u": "_s
                                                      + formatDateForUser(u.userRegistered, u.dateFormat)));
    texts.insert(u"lastAccess"_s,
                 u.reelmondeLastLogin.isEmpty() ? QString()
                                                : QString(s.lastAccessChipPrefix() + u": "_s
                                                          + formatDateForUser(u.reelmondeLastLogin, u.dateFormat)));
    QStringList names;
    // Empty parts are left out before joining, so a member with only one of the two names gets no
    // stray space.
    for (const QString &name : {u.firstName.trimmed(), u.lastName.trimmed()}) {
        if (!name.isEmpty())
            names.append(name);
    }
    texts.insert(u"fullName"_s, names.join(u' ').trimmed());
    // A display name made only of spaces counts as missing, and the username takes its place.
    texts.insert(u"ownerName"_s, u.displayName.trimmed().isEmpty() ? u.username.trimmed() : u.displayName.trimmed());
    return texts;
}

QVariantList PublicUserProfileController::descriptionBlocks() const
{
    if (!_user || _user->description.trimmed().isEmpty())
        return {};
    QString html = _user->description;
    // Windows line ends are reduced first: "a\r\nb" becomes "a\nb" and then "a<br>b". Without this
    // step a carriage return would remain in front of the tag.
    html.replace(u"\r\n"_s, u"\n"_s);
    html.replace(u"\n"_s, u"<br>"_s);
    return ReviewHtmlRenderer::toVariant(
        ReviewHtmlTreeBuilder::build(html, ReviewHtmlTreeBuilder::Allowed::ProfileDescription));
}

// Joins tab, member and refresh count, so the key changes when another member is shown or a
// refresh ends: for member 42 the third tab goes from "rat-42-0" to "rat-42-1".
QString PublicUserProfileController::tabKey(int index) const
{
    return tabPrefixes.at(std::clamp(index, 0, tabCount - 1)).toString() + QString::number(shownUserId()) + u'-'
        + QString::number(_refreshCounter);
}

void PublicUserProfileController::reload()
{
    loadUser();
}

// Starts a load that replaces any earlier one. The copied generation tells this coroutine, after
// its wait, whether it is still the latest.
QCoro::Task<> PublicUserProfileController::loadUser()
{
    QPointer<PublicUserProfileController> self(this);
    const int generation = ++_loadGeneration;
    _loading = true;
    // A relationship load that belongs to the previous profile load must not report into this one.
    _relationship.cancelLoad();
    if (viewingOther())
        _profileAccessResolved = false;
    Q_EMIT changed();
    // Outside the carousel a username is preferred over the id, while the carousel uses the id
    // when it has one. A carousel member with id 12 is loaded by id; a single page given both a
    // name and id 12 is loaded by name.
    const bool byName = _userId <= 0 || (!carouselMode() && !_currentUsername.trimmed().isEmpty());
    // A load the site leaves unanswered ends as one that found nobody; its late answer is dropped.
    QTimer::singleShot(_requestTimeout, this, [this, generation] {
        // The timer is not stopped when an answer arrives, so it has to recognise a load that has
        // ended or been replaced.
        if (generation != _loadGeneration || !_loading)
            return;
        // Raising the counter outdates the waiting request: if load 3 times out, the counter
        // becomes 4 and the answer carrying 3 is dropped.
        ++_loadGeneration;
        finishLoad(std::nullopt);
    });
    QCoro::Task<std::optional<ReelmondeMembersApi::PublicUserRecord>> request = byName
        ? ReelmondeMembersApi::getPublicUserRecordByUsername(_currentUsername)
        : ReelmondeMembersApi::getPublicUserRecordById(_userId);
    std::optional<ReelmondeMembersApi::PublicUserRecord> record = co_await std::move(request);
    // The pointer is tested first, because reading the counter of a destroyed controller would be
    // invalid.
    if (!self || generation != _loadGeneration)
        co_return;
    QCoro::Task<> finished = finishLoad(std::move(record));
    co_await std::move(finished);
}

// Applies the outcome of a load. Without a record the user shown so far is kept, and only the
// loading and access state move on.
QCoro::Task<> PublicUserProfileController::finishLoad(std::optional<ReelmondeMembersApi::PublicUserRecord> record)
{
    if (record) {
        ReelmondeUser loaded = record->user;
        // The viewer's own record is first merged into the app-wide one and then read back, so the
        // page shows the same data as the rest of the app.
        if (hasToken() && loaded.id > 0 && loaded.id == AppState::instance().currentUser().id) {
            adoptOwnRecord(loaded, record->json);
            loaded = AppState::instance().currentUser();
        }
        _user = loaded;
        // Name and id are taken from the answer, so a reload asks for the member that was actually
        // found.
        _currentUsername = loaded.username;
        _userId = loaded.id;
        // The member is set before the block flags, so that the flags are handed over for the
        // right one.
        followShownMember();
        _relationship.adoptBlocks(loaded.iBlockedThem, loaded.theyBlockedMe);
    }
    _loading = false;
    // For another member this stays false until the relationship reports that it has settled. For
    // the viewer's own profile and for signed-out visitors it is true at once.
    _profileAccessResolved = !isViewingOtherProfile(record ? std::optional(record->user) : _user);
    // For a member who has blocked the viewer the relationship is not loaded, so access is marked
    // resolved here; otherwise bodyState() would keep the spinner instead of the block notice.
    if (record && record->user.theyBlockedMe) {
        _profileAccessResolved = true;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    // The relationship belongs to one load of one member: after a swipe or a newer load it is dropped.
    if (!_user || !hasToken()) {
        _relationship.clear();
        co_return;
    }
    QCoro::Task<> state = _relationship.load(isOwnProfile());
    co_await std::move(state);
}

void PublicUserProfileController::adoptOwnRecord(const ReelmondeUser &loaded, const QJsonObject &json)
{
    const AppState &state = AppState::instance();
    // If the merge throws a std::exception, the public record is used as it came.
    ReelmondeUser merged = loaded;
    try {
        // The public answer lacks the member's private fields; the current record keeps them.
        merged = ReelmondeUser::mergedOver(state.currentUser(), json);
    } catch (const std::exception &) {
    }
    AppSession::updateMember(merged);
}

void PublicUserProfileController::refreshBlockCounts()
{
    runRefreshBlockCounts();
}

QCoro::Task<> PublicUserProfileController::runRefreshBlockCounts()
{
    // Does nothing unless the signed-in viewer is looking at their own loaded profile.
    if (!hasToken() || !_user || !isOwnProfile())
        co_return;
    QCoro::Task<> counts = _relationship.runRefreshCounts();
    co_await std::move(counts);
}

// Takes over the app-wide record of the viewer, for example after the account page has changed it,
// without asking the site.
void PublicUserProfileController::syncOwnProfileFromGlobal()
{
    const ReelmondeUser &current = AppState::instance().currentUser();
    if (current.id <= 0)
        return;
    const int shown = _user ? _user->id : _userId;
    // Another member's page is left alone: with viewer 7, a shown id of 9 returns here, while 7 or
    // an unknown id of 0 goes on.
    if (shown >= 1 && shown != current.id)
        return;
    _user = current;
    _currentUsername = current.username;
    _userId = current.id;
    followShownMember();
    // Nobody blocks themselves, so both flags are cleared.
    _relationship.adoptBlocks(false, false);
    Q_EMIT changed();
}

void PublicUserProfileController::carouselPageChanged(int index)
{
    runCarouselPageChanged(index);
}

QCoro::Task<> PublicUserProfileController::runCarouselPageChanged(int index)
{
    // Ignores a page that is already current, which avoids a second load, and an index outside the
    // carousel.
    if (!carouselMode() || index == _carouselIndex || index < 0 || index >= _carousel.size())
        co_return;
    _carouselIndex = index;
    // Name and id must be set before loadUser(), which picks its request from them. A quick second
    // swipe starts a newer load, and the answer of the first one is dropped.
    _currentUsername = _carousel.at(index).username;
    _userId = _carousel.at(index).id;
    Q_EMIT changed();
    QCoro::Task<> load = loadUser();
    co_await std::move(load);
}

void PublicUserProfileController::refresh()
{
    runRefresh();
}

QCoro::Task<> PublicUserProfileController::runRefresh()
{
    QPointer<PublicUserProfileController> self(this);
    _refreshing = true;
    Q_EMIT changed();
    QCoro::Task<> load = loadUser();
    co_await std::move(load);
    if (!self)
        co_return;
    // The counter is raised only after the wait, so the tab keys change once the load has ended
    // and not while it runs.
    ++_refreshCounter;
    _refreshing = false;
    Q_EMIT changed();
}

// Formats a site date with the member's own pattern in the interface language. Text that does not
// parse, or a blank pattern, gives the text back unchanged.
QString PublicUserProfileController::formatDateForUser(const QString &text, const QString &pattern)
{
    QString candidate = text;
    // The parser is given the ISO form: "2024-05-01 12:00:00" becomes "2024-05-01T12:00:00".
    candidate.replace(u' ', u'T');
    const std::optional<IsoDateTime> parsed = parseIsoDateTime(candidate);
    if (!parsed || !parsed->dateTime.isValid() || pattern.trimmed().isEmpty())
        return text;
    const QString formatted = QLocale(interfaceLanguage()).toString(parsed->dateTime, pattern.trimmed());
    return formatted.isEmpty() ? text : formatted;
}

QUrl PublicUserProfileController::websiteUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression hasScheme(u"^[A-Za-z][A-Za-z0-9+.-]*:"_s);
    QUrl url(trimmed, QUrl::StrictMode);
    // "example.org:8080" reads as a scheme; a bare host with a port still is a host.
    const bool bareHost
        = !hasScheme.match(trimmed).hasMatch() || (url.scheme().contains(u'.') && !trimmed.contains(u"://"_s));
    if (bareHost)
        url = QUrl(u"https://"_s + trimmed, QUrl::StrictMode);
    // Checked after the https prefix may have been added, so typed and completed addresses meet
    // the same conditions. A scheme without a host, such as "https:", is refused.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

QString PublicUserProfileController::countryFlag(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<CountryMatch> match = lookupCountry(trimmed.toUpper(), interfaceLanguage());
    // The lookup result counts only if its code equals the input apart from case; any other match
    // gives no flag.
    return match && match->code.compare(trimmed, Qt::CaseInsensitive) == 0 ? match->flag : QString();
}

QString PublicUserProfileController::countryTooltip(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<CountryMatch> match = lookupCountry(trimmed.toUpper(), interfaceLanguage());
    if (match && match->code.compare(trimmed, Qt::CaseInsensitive) == 0 && !match->name.trimmed().isEmpty())
        return match->name;
    // A code without a usable name is shown itself in capitals: "xx" gives "XX".
    return trimmed.toUpper();
}

// An unknown count gives a dash, so it can be told from a real 0. Both forms end in a space: 5
// gives "5 ".
QString PublicUserProfileController::countText(const QVariant &count)
{
    if (!count.isValid() || count.isNull())
        return u"— "_s;
    return QString::number(count.toInt()) + u' ';
}

void PublicUserProfileController::openWebsite()
{
    if (_user)
        openExternal(websiteUrl(_user->userUrl));
}

void PublicUserProfileController::openDescriptionLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative link has no scheme and is refused here.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return;
    // Mail addresses have no host, so only web links are tested for one.
    if (scheme != u"mailto" && url.host().isEmpty())
        return;
    openExternal(url);
}

void PublicUserProfileController::openExternal(const QUrl &url)
{
    UrlOpener *urlOpener = opener();
    if (url.isEmpty() || !urlOpener || !UrlOpener::isOpenable(url))
        return;
    // The coroutine gets its data as parameters, which are copied into its frame; captures would
    // vanish with the temporary lambda at the first wait. It does not use the controller, which
    // may be destroyed meanwhile.
    [](QPointer<UrlOpener> target, QUrl link) -> QCoro::Task<> {
        try {
            if (target)
                co_await target->open(link, UrlOpener::Mode::ExternalApplication);
        } catch (const std::exception &) {
            // A desktop that cannot open links leaves the page as it is.
        }
    }(urlOpener, url);
}

void PublicUserProfileController::openMessage()
{
    AppNavigation *nav = navigation();
    // Repeats the button's own condition, so a call from elsewhere cannot open a chat with a
    // blocked member or with oneself.
    if (!_user || !nav || !messageShown())
        return;
    nav->pushPrivateChat(_user->id, _user->username, _user->avatarUrl);
}

void PublicUserProfileController::openAccountSettings()
{
    AppNavigation *nav = navigation();
    if (!nav || !isOwnProfile())
        return;
    [](QPointer<PublicUserProfileController> self, QPointer<AppNavigation> target) -> QCoro::Task<> {
        if (!target)
            co_return;
        // The profile is synchronised once the awaited account page ends. Both objects are held
        // through QPointer because either may be gone by then.
        QCoro::Task<QVariant> page = target->pushAccountProfile(true);
        co_await std::move(page);
        if (self)
            self->syncOwnProfileFromGlobal();
    }(this, nav);
}

void PublicUserProfileController::share()
{
    UiKit *sheets = kit();
    const QString url = profileUrl();
    // Without a loaded user profileUrl() is empty, so there is nothing to share.
    if (!sheets || url.isEmpty() || !_user)
        return;
    const S &s = *S::current();
    sheets->showShareLinkWithQrBottomSheet(url, s.profileShareSubject(_user->username), s.shareTooltip());
}

// An explicitly set kit wins over the engine's. Without either the result is null, as with the two
// lookups below.
UiKit *PublicUserProfileController::kit() const
{
    if (_kit)
        return _kit;
    QQmlEngine *engine = qmlEngine(this);
    return engine ? UiKit::of(engine) : nullptr;
}

AppNavigation *PublicUserProfileController::navigation() const
{
    if (_navigation)
        return _navigation;
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::find(engine) : nullptr;
    return services ? services->navigation() : nullptr;
}

UrlOpener *PublicUserProfileController::opener() const
{
    if (_opener)
        return _opener;
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::find(engine) : nullptr;
    return services ? services->urlOpener() : nullptr;
}
