/*
 * Builds the paged list of a member's followers or followed members, and supplies the row and
 * error parsing that the blocked sheet uses too. start() copies the mode and member id into a
 * loader and hands it to a new model along with parseFollowUser and sheetErrorText. For its
 * subtitle a row passes through formatFollowDate, which reads the raw value with
 * readBlockedUserJsonString. A mode or member id changed after start() leaves the running list as
 * it is.
 */
#include "page/profile/follow_list_sheet.h"

#include "api/reelmonde_members_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "generated/s.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

FollowListSheet::FollowListSheet(QObject *parent)
    : QObject(parent)
{
}

void FollowListSheet::setMode(Mode mode)
{
    if (_mode == mode)
        return;
    _mode = mode;
    Q_EMIT changed();
}

void FollowListSheet::setMemberId(int id)
{
    if (_memberId == id)
        return;
    _memberId = id;
    Q_EMIT changed();
}

QString FollowListSheet::title() const
{
    const S &s = *S::current();
    return _mode == Mode::Followers ? s.followersPageTitle() : s.followingPageTitle();
}

void FollowListSheet::start()
{
    if (_pages)
        _pages->deleteLater();
    // Stored rather than worked out on read, so it keeps matching the list started here; title()
    // follows the mode at once.
    _emptyTitle = followSheetEmptyTitle(_mode, _memberId);
    const int memberId = _memberId;
    const bool followers = _mode == Mode::Followers;
    const PaginatedUserListModel::PageLoader loader = [memberId, followers](int offset) {
        return followers ? ReelmondeMembersApi::getUserFollowers(memberId, offset)
                         : ReelmondeMembersApi::getUserFollowing(memberId, offset);
    };
    _pages = new PaginatedUserListModel(pageSize, loader, &FollowListSheet::parseFollowUser,
                                        &FollowListSheet::sheetErrorText, this);
    _pages->setLoadMoreDistance(160);
    _pages->reload();
    Q_EMIT changed();
}

QString FollowListSheet::followSheetEmptyTitle(Mode mode, int memberId)
{
    const S &s = *S::current();
    // Without a session no profile counts as one's own, whatever id currentUser() holds.
    const bool own = AppState::hasMemberSession() && memberId == AppState::instance().currentUser().id;
    if (mode == Mode::Followers)
        return own ? s.followersEmpty() : s.followersEmptyOther();
    return own ? s.followingEmpty() : s.followingEmptyOther();
}

ReelmondeSheetUserRowData FollowListSheet::parseFollowUser(const QVariantMap &row)
{
    ReelmondeSheetUserRowData data;
    data.userId = row.value(u"user_id"_s).toInt();
    const QString displayName = row.value(u"display_name"_s).toString();
    // A missing key reads as an empty string, so a row without a display name falls back to the
    // user name.
    data.title = displayName.isEmpty() ? row.value(u"username"_s).toString() : displayName;
    data.avatarUrl = row.value(u"avatar_url"_s).toString();
    data.subtitle = formatFollowDate(row);
    return data;
}

QString FollowListSheet::readBlockedUserJsonString(const QVariantMap &row)
{
    const QVariant value = row.value(u"created_at"_s);
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed();
    // The conversion brings the integer and floating types together as one number case, and maps
    // and lists as object and array.
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject() || json.isArray()) {
        const QJsonDocument document = json.isObject() ? QJsonDocument(json.toObject()) : QJsonDocument(json.toArray());
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact)).trimmed();
    }
    if (json.isDouble()) {
        const double number = json.toDouble();
        // Whole numbers are printed as integers because QString::number(double) keeps six digits:
        // 1700000000 would become "1.7e+09". The bound of 1e15 keeps the cast within qint64 and
        // the value exact; 1.5 takes the other branch and stays "1.5".
        return number == std::floor(number) && std::abs(number) < 1e15 ? QString::number(qint64(number))
                                                                       : QString::number(number);
    }
    return value.toString().trimmed();
}

QString FollowListSheet::formatFollowDate(const QVariantMap &row)
{
    const QString text = readBlockedUserJsonString(row);
    // Both cases return before the conversion, which leaves the row with an empty subtitle.
    if (text.isEmpty() || text == u"0000-00-00 00:00:00")
        return {};
    return formatDate(convertUtcToLocal(text), true);
}

QString FollowListSheet::sheetErrorText(const QString &errorMessage)
{
    const QString trimmed = errorMessage.trimmed();
    return trimmed.isEmpty() ? S::current()->errorAuthGeneric() : trimmed;
}
