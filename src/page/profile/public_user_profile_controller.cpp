#include "page/profile/public_user_profile_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "generated/s.h"
#include "shell/app_navigation.h"
#include "shell/app_session.h"
#include "shell/shell_services.h"
#include "shell/url_opener.h"
#include "utils/country_texts.h"
#include "widget/kit/dialog_request.h"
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

constexpr std::array<QStringView, PublicUserProfileController::tabCount> tabPrefixes {
    u"abo-", u"wat-", u"rat-", u"rev-", u"lst-", u"sta-", u"his-"};

QString interfaceLanguage()
{
    return S::current() ? S::current()->languageCode() : u"en"_s;
}

} // namespace

PublicUserProfileController::PublicUserProfileController(QObject *parent)
    : QObject(parent)
{
}

PublicUserProfileController::~PublicUserProfileController() = default;

void PublicUserProfileController::setUiKit(UiKit *kit)
{
    _kit = kit;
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
    start();
}

void PublicUserProfileController::setUsername(const QString &username)
{
    if (_usernameInput == username)
        return;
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
    const int clamped = std::clamp(index, 0, tabCount - 1);
    if (_tabIndex == clamped)
        return;
    _tabIndex = clamped;
    Q_EMIT changed();
}

QVariant PublicUserProfileController::optionalValue(const std::optional<bool> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QVariant PublicUserProfileController::optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

std::optional<ReelmondeUser> PublicUserProfileController::userFrom(const QVariant &given)
{
    QVariant value = given;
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
    if (_started)
        return;
    _started = true;
    _currentUsername = _usernameInput;
    _initialUser = userFrom(_initialUserInput);
    if (_initialUser)
        _userId = _initialUser->id;
    else
        _userId = _userIdInput.isNull() || !_userIdInput.isValid() ? 0 : _userIdInput.toInt();
    _user = _initialUser;
    _loading = true;
    _profileAccessResolved = !isViewingOtherProfile(_initialUser);

    QVariant users = _carouselUsersInput;
    if (users.metaType() == QMetaType::fromType<QJSValue>())
        users = users.value<QJSValue>().toVariant();
    for (const QVariant &entry : users.toList()) {
        if (const std::optional<ReelmondeUser> member = userFrom(entry))
            _carousel.append(*member);
    }
    if (carouselMode()) {
        const int wanted
            = _startCarouselIndex.isNull() || !_startCarouselIndex.isValid() ? 0 : _startCarouselIndex.toInt();
        _carouselIndex = std::clamp(wanted, 0, int(_carousel.size()) - 1);
        const ReelmondeUser &member = _carousel.at(_carouselIndex);
        _currentUsername = member.username;
        _userId = member.id;
        _user = member;
    } else {
        _carouselIndex = 0;
    }
    _tabIndex = std::clamp(_initialTabIndex, 0, tabCount - 1);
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
    const int id = member ? member->id : (_user ? _user->id : _userId);
    if (id > 0)
        return id != AppState::instance().currentUser().id;
    return !_initialUser.has_value();
}

bool PublicUserProfileController::isOwnProfile() const
{
    const int id = shownUserId();
    return hasToken() && id > 0 && id == currentUserId();
}

bool PublicUserProfileController::navEnabled() const
{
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
    return id != 0 && id != currentUserId() && !_iBlockedThem && !_theyBlockedMe && navEnabled();
}

bool PublicUserProfileController::shareShown() const
{
    return !_iBlockedThem && !_theyBlockedMe && navEnabled();
}

QString PublicUserProfileController::profileUrl() const
{
    return _user ? ReelmondeApi::buildPublicProfileUrl(_user->username) : QString();
}

PublicUserProfileController::PageState PublicUserProfileController::pageState() const
{
    if (!_user && !_loading)
        return PageState::NotFound;
    if (!_user || (!carouselMode() && awaitingProfileAccess()))
        return PageState::Waiting;
    return PageState::Profile;
}

PublicUserProfileController::BodyState PublicUserProfileController::bodyState() const
{
    if (_theyBlockedMe && _profileAccessResolved)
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
    for (const QString &name : {u.firstName.trimmed(), u.lastName.trimmed()}) {
        if (!name.isEmpty())
            names.append(name);
    }
    texts.insert(u"fullName"_s, names.join(u' ').trimmed());
    texts.insert(u"ownerName"_s, u.displayName.trimmed().isEmpty() ? u.username.trimmed() : u.displayName.trimmed());
    return texts;
}

QVariantList PublicUserProfileController::descriptionBlocks() const
{
    if (!_user || _user->description.trimmed().isEmpty())
        return {};
    QString html = _user->description;
    html.replace(u"\r\n"_s, u"\n"_s);
    html.replace(u"\n"_s, u"<br>"_s);
    return ReviewHtmlRenderer::toVariant(
        ReviewHtmlTreeBuilder::build(html, ReviewHtmlTreeBuilder::Allowed::ProfileDescription));
}

QString PublicUserProfileController::tabKey(int index) const
{
    return tabPrefixes.at(std::clamp(index, 0, tabCount - 1)).toString() + QString::number(shownUserId()) + u'-'
        + QString::number(_refreshCounter);
}

void PublicUserProfileController::reload()
{
    loadUser();
}

QCoro::Task<> PublicUserProfileController::loadUser()
{
    QPointer<PublicUserProfileController> self(this);
    const int generation = ++_loadGeneration;
    _loading = true;
    _relationshipLoading = false;
    if (viewingOther())
        _profileAccessResolved = false;
    Q_EMIT changed();
    const bool byName = _userId <= 0 || (!carouselMode() && !_currentUsername.trimmed().isEmpty());
    // A load the site leaves unanswered ends as one that found nobody; its late answer is dropped.
    QTimer::singleShot(_requestTimeout, this, [this, generation] {
        if (generation != _loadGeneration || !_loading)
            return;
        finishLoad(++_loadGeneration, std::nullopt);
    });
    QCoro::Task<std::optional<ReelmondeMembersApi::PublicUserRecord>> request = byName
        ? ReelmondeMembersApi::getPublicUserRecordByUsername(_currentUsername)
        : ReelmondeMembersApi::getPublicUserRecordById(_userId);
    std::optional<ReelmondeMembersApi::PublicUserRecord> record = co_await std::move(request);
    if (!self || generation != _loadGeneration)
        co_return;
    QCoro::Task<> finished = finishLoad(generation, std::move(record));
    co_await std::move(finished);
}

QCoro::Task<> PublicUserProfileController::finishLoad(int generation,
                                                      std::optional<ReelmondeMembersApi::PublicUserRecord> record)
{
    QPointer<PublicUserProfileController> self(this);
    if (record) {
        ReelmondeUser loaded = record->user;
        if (hasToken() && loaded.id > 0 && loaded.id == AppState::instance().currentUser().id) {
            adoptOwnRecord(loaded, record->json);
            loaded = AppState::instance().currentUser();
        }
        _user = loaded;
        _currentUsername = loaded.username;
        _userId = loaded.id;
        _iBlockedThem = loaded.iBlockedThem;
        _theyBlockedMe = loaded.theyBlockedMe;
    }
    _loading = false;
    _profileAccessResolved = !isViewingOtherProfile(record ? std::optional(record->user) : _user);
    if (record && record->user.theyBlockedMe) {
        _isFollowing = false;
        _followsMe = false;
        _followersCount.reset();
        _followingCount.reset();
        _blockedCount.reset();
        _blockedByCount.reset();
        _profileAccessResolved = true;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    QCoro::Task<> state = loadFollowState(generation, shownUserId());
    co_await std::move(state);
}

void PublicUserProfileController::adoptOwnRecord(const ReelmondeUser &loaded, const QJsonObject &json)
{
    const AppState &state = AppState::instance();
    ReelmondeUser merged = loaded;
    try {
        // The public answer lacks the member's private fields; the current record keeps them.
        merged = ReelmondeUser::mergedOver(state.currentUser(), json);
    } catch (const std::exception &) {
    }
    AppSession::updateMember(merged);
}

QCoro::Task<> PublicUserProfileController::loadFollowState(int generation, int memberId)
{
    QPointer<PublicUserProfileController> self(this);
    if (!_user || !hasToken()) {
        applyRelationshipDefaults();
        co_return;
    }
    const int turn = ++_stateTurn;
    const bool own = isOwnProfile();
    _relationshipLoading = true;
    QTimer::singleShot(_requestTimeout, this, [this, turn, generation, memberId, own] {
        if (turn != _stateTurn || generation != _loadGeneration || shownUserId() != memberId)
            return;
        ++_stateTurn;
        if (own)
            applyOwnStats(FollowStats());
        else
            applyRelationship(FollowState(), BlockState(), FollowStats());
    });
    // The relationship belongs to one load of one member: after a swipe or a newer load it is dropped.
    const auto current
        = [&] { return self && turn == _stateTurn && generation == _loadGeneration && shownUserId() == memberId; };
    if (own) {
        QCoro::Task<FollowStats> statsRequest = ReelmondeMembersApi::getFollowStats(memberId);
        const FollowStats stats = co_await std::move(statsRequest);
        if (!current())
            co_return;
        ++_stateTurn;
        applyOwnStats(stats);
        co_return;
    }
    QCoro::Task<FollowState> followRequest = ReelmondeMembersApi::isFollowingUser(memberId);
    QCoro::Task<BlockState> blockRequest = ReelmondeMembersApi::isBlockedUser(memberId);
    QCoro::Task<FollowStats> statsRequest = ReelmondeMembersApi::getFollowStats(memberId);
    const FollowState follow = co_await std::move(followRequest);
    const BlockState block = co_await std::move(blockRequest);
    const FollowStats stats = co_await std::move(statsRequest);
    if (!current())
        co_return;
    ++_stateTurn;
    applyRelationship(follow, block, stats);
}

void PublicUserProfileController::applyOwnStats(const FollowStats &stats)
{
    _relationshipLoading = false;
    _isFollowing.reset();
    _followsMe.reset();
    _iBlockedThem = false;
    _theyBlockedMe = false;
    _followersCount = stats.followersCount;
    _followingCount = stats.followingCount;
    _blockedCount = stats.blockedCount;
    _blockedByCount = stats.blockedByCount;
    _profileAccessResolved = true;
    Q_EMIT changed();
}

void PublicUserProfileController::applyRelationship(const FollowState &follow, const BlockState &block,
                                                    const FollowStats &stats)
{
    _relationshipLoading = false;
    _isFollowing = follow.isFollowing;
    _followsMe = follow.followsMe;
    _iBlockedThem = block.iBlockedThem;
    _theyBlockedMe = block.theyBlockedMe;
    _followersCount = stats.followersCount;
    _followingCount = stats.followingCount;
    _blockedCount.reset();
    _blockedByCount.reset();
    _profileAccessResolved = true;
    Q_EMIT changed();
}

void PublicUserProfileController::applyRelationshipDefaults()
{
    _relationshipLoading = false;
    _isFollowing.reset();
    _followsMe.reset();
    _followersCount.reset();
    _followingCount.reset();
    _blockedCount.reset();
    _blockedByCount.reset();
    _iBlockedThem = false;
    _theyBlockedMe = false;
    _profileAccessResolved = true;
    Q_EMIT changed();
}

void PublicUserProfileController::toggleFollow()
{
    runToggleFollow();
}

QCoro::Task<> PublicUserProfileController::runToggleFollow()
{
    if (_followBusy || !_user || !_isFollowing || _iBlockedThem || _theyBlockedMe)
        co_return;
    QPointer<PublicUserProfileController> self(this);
    const bool was = *_isFollowing;
    const std::optional<int> count = _followersCount;
    const int memberId = _user->id;
    _followBusy = true;
    _isFollowing = !was;
    if (count)
        _followersCount = *count + (was ? -1 : 1);
    Q_EMIT changed();
    const int turn = ++_followTurn;
    QTimer::singleShot(_requestTimeout, this, [this, turn, was, count, memberId] {
        if (turn != _followTurn)
            return;
        ++_followTurn;
        applyFollowResult(reelmondeApiNetworkFail(), was, count, memberId);
    });
    QCoro::Task<QVariantMap> request
        = was ? ReelmondeMembersApi::unfollowUser(memberId) : ReelmondeMembersApi::followUser(memberId);
    const QVariantMap result = co_await std::move(request);
    if (!self || turn != _followTurn)
        co_return;
    ++_followTurn;
    applyFollowResult(result, was, count, memberId);
}

void PublicUserProfileController::applyFollowResult(const QVariantMap &result, bool was, std::optional<int> count,
                                                    int memberId)
{
    if (!ApiResultView(result).ok()) {
        // A member swiped to since then has a state of its own.
        if (shownUserId() == memberId) {
            _isFollowing = was;
            _followersCount = count;
        }
        showSnack(reelmondeApiErrorMessage(result).value_or(S::current()->errorAuthGeneric()), -1);
    }
    _followBusy = false;
    Q_EMIT changed();
}

void PublicUserProfileController::toggleBlock()
{
    runToggleBlock();
}

QCoro::Task<> PublicUserProfileController::runToggleBlock()
{
    if (!_user)
        co_return;
    QPointer<PublicUserProfileController> self(this);
    const int memberId = _user->id;
    if (!_iBlockedThem) {
        UiKit *dialogs = kit();
        if (!dialogs)
            co_return;
        const S &s = *S::current();
        DialogRequest *question
            = dialogs->showConfirmDialogGlobal(s.blockConfirmBody(), s.blockUserLabel(), s.blockUserLabel(), true);
        const QVariant confirmed = co_await question->result();
        if (!self || confirmed != QVariant(true) || !_user || _user->id != memberId)
            co_return;
    }
    const bool was = _iBlockedThem;
    const std::optional<bool> following = _isFollowing;
    const std::optional<bool> followsMe = _followsMe;
    const bool theyBlockedMe = _theyBlockedMe;
    _iBlockedThem = !was;
    _user->iBlockedThem = !was;
    if (!was) {
        _isFollowing = false;
        _followsMe = false;
        _theyBlockedMe = false;
    }
    Q_EMIT changed();
    const int turn = ++_blockTurn;
    QTimer::singleShot(_requestTimeout, this, [this, turn, was, following, followsMe, theyBlockedMe, memberId] {
        if (turn != _blockTurn)
            return;
        ++_blockTurn;
        applyBlockResult(reelmondeApiNetworkFail(), was, following, followsMe, theyBlockedMe, memberId);
    });
    QCoro::Task<QVariantMap> request
        = was ? ReelmondeMembersApi::unblockUser(memberId) : ReelmondeMembersApi::blockUser(memberId);
    const QVariantMap result = co_await std::move(request);
    if (!self || turn != _blockTurn)
        co_return;
    ++_blockTurn;
    QCoro::Task<> applied = applyBlockResult(result, was, following, followsMe, theyBlockedMe, memberId);
    co_await std::move(applied);
}

QCoro::Task<> PublicUserProfileController::applyBlockResult(QVariantMap result, bool was, std::optional<bool> following,
                                                            std::optional<bool> followsMe, bool theyBlockedMe,
                                                            int memberId)
{
    const S &s = *S::current();
    if (ApiResultView(result).ok()) {
        showSnack(was ? s.unblockSuccessSnackbar() : s.blockSuccessSnackbar(), 1);
        if (was && shownUserId() == memberId) {
            QCoro::Task<> reloaded = loadUser();
            co_await std::move(reloaded);
        }
        co_return;
    }
    if (shownUserId() == memberId) {
        _iBlockedThem = was;
        if (_user)
            _user->iBlockedThem = was;
        _isFollowing = following;
        _followsMe = followsMe;
        _theyBlockedMe = theyBlockedMe;
        Q_EMIT changed();
    }
    showSnack(reelmondeApiErrorMessage(result).value_or(s.errorAuthGeneric()), -1);
}

void PublicUserProfileController::refreshBlockCounts()
{
    runRefreshBlockCounts();
}

QCoro::Task<> PublicUserProfileController::runRefreshBlockCounts()
{
    if (!hasToken() || !_user || !isOwnProfile())
        co_return;
    QPointer<PublicUserProfileController> self(this);
    const int memberId = _user->id;
    const int turn = ++_countsTurn;
    QTimer::singleShot(_requestTimeout, this, [this, turn] {
        if (turn == _countsTurn)
            ++_countsTurn;
    });
    QCoro::Task<FollowStats> request = ReelmondeMembersApi::getFollowStats(memberId);
    const FollowStats stats = co_await std::move(request);
    if (!self || turn != _countsTurn || shownUserId() != memberId)
        co_return;
    ++_countsTurn;
    _followersCount = stats.followersCount;
    _followingCount = stats.followingCount;
    if (stats.blockedCount)
        _blockedCount = stats.blockedCount;
    if (stats.blockedByCount)
        _blockedByCount = stats.blockedByCount;
    Q_EMIT changed();
}

void PublicUserProfileController::syncOwnProfileFromGlobal()
{
    const ReelmondeUser &current = AppState::instance().currentUser();
    if (current.id <= 0)
        return;
    const int shown = _user ? _user->id : _userId;
    if (shown >= 1 && shown != current.id)
        return;
    _user = current;
    _currentUsername = current.username;
    _userId = current.id;
    _iBlockedThem = false;
    _theyBlockedMe = false;
    Q_EMIT changed();
}

void PublicUserProfileController::carouselPageChanged(int index)
{
    runCarouselPageChanged(index);
}

QCoro::Task<> PublicUserProfileController::runCarouselPageChanged(int index)
{
    if (!carouselMode() || index == _carouselIndex || index < 0 || index >= _carousel.size())
        co_return;
    _carouselIndex = index;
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
    ++_refreshCounter;
    _refreshing = false;
    Q_EMIT changed();
}

QString PublicUserProfileController::formatDateForUser(const QString &text, const QString &pattern)
{
    QString candidate = text;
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
    return trimmed.toUpper();
}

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
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return;
    if (scheme != u"mailto" && url.host().isEmpty())
        return;
    openExternal(url);
}

void PublicUserProfileController::openExternal(const QUrl &url)
{
    UrlOpener *urlOpener = opener();
    if (url.isEmpty() || !urlOpener || !UrlOpener::isOpenable(url))
        return;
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
    if (!sheets || url.isEmpty() || !_user)
        return;
    const S &s = *S::current();
    sheets->showShareLinkWithQrBottomSheet(url, s.profileShareSubject(_user->username), s.shareTooltip());
}

void PublicUserProfileController::showSnack(const QString &message, int type)
{
    if (UiKit *snacks = kit())
        snacks->showCustomSnackBar(message, type);
}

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
