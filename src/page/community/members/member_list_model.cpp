/*
 * Keeps the member records as they came and derives the name, flag, rank slug and affinity line
 * each time a view asks through data(). Nothing derived is stored, so a flag or name always
 * follows from the record at that row. The static helpers hold those rules and can be used without
 * a model.
 */
#include "page/community/members/member_list_model.h"

#include "core/rank_localization.h"
#include "generated/s.h"
#include "utils/country_texts.h"
#include "widget/member/soulmate_affinity_line.h"

using namespace Qt::StringLiterals;

namespace {

QString interfaceLanguage()
{
    // English stands in while no interface texts are set.
    return S::current() ? S::current()->languageCode() : u"en"_s;
}

} // namespace

int MemberListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_members.size());
}

QVariant MemberListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReelmondeUser &member = _members.at(index.row());
    switch (role) {
    case MemberIndexRole:
        return index.row();
    case MemberRole:
        return QVariant::fromValue(member);
    case UsernameRole:
        return member.username;
    case Qt::DisplayRole:
    case NameRole:
        return nameOf(member);
    case AvatarUrlRole:
        return member.avatarUrl;
    case OnlineRole:
        return member.isOnline;
    case FlagRole:
        return flagOf(member);
    case RankSlugRole:
        return rankSlugOf(member);
    case SoulmateLineRole:
        return soulmateAffinityLine(member);
    default:
        return {};
    }
}

QHash<int, QByteArray> MemberListModel::roleNames() const
{
    return {{MemberIndexRole, "memberIndex"},
            {MemberRole, "member"},
            {UsernameRole, "username"},
            {NameRole, "name"},
            {AvatarUrlRole, "avatarUrl"},
            {OnlineRole, "online"},
            {FlagRole, "flag"},
            {RankSlugRole, "rankSlug"},
            {SoulmateLineRole, "soulmateLine"}};
}

void MemberListModel::replace(const QList<ReelmondeUser> &members)
{
    beginResetModel();
    _members = members;
    endResetModel();
}

int MemberListModel::append(const QList<ReelmondeUser> &members)
{
    // An empty page must stop here: the last row would come out one below the first, a range
    // beginInsertRows() does not accept.
    if (members.isEmpty())
        return 0;
    const int first = int(_members.size());
    // The last row is inclusive: with 128 rows held and 30 arriving, the range is 128 to 157.
    beginInsertRows({}, first, first + int(members.size()) - 1);
    _members.append(members);
    endInsertRows();
    return int(members.size());
}

QString MemberListModel::nameOf(const ReelmondeUser &member)
{
    return member.displayName.isEmpty() ? member.username : member.displayName;
}

QString MemberListModel::flagOf(const ReelmondeUser &member)
{
    const QString country = member.country.trimmed();
    if (country.isEmpty())
        return {};
    const std::optional<CountryMatch> match = lookupCountry(country, interfaceLanguage());
    // The flag is made from the matched code, not from the stored text, which may be a country
    // name.
    return match ? countryFlagEmoji(match->code) : QString();
}

QString MemberListModel::rankSlugOf(const ReelmondeUser &member)
{
    const QString slug = member.rankSlug.trimmed().toLower();
    // A negative index means the slug is not on the ladder, so " Titan " gives "titan" and an
    // unknown word gives an empty text.
    return reelmondeRankSlugIndex(slug) >= 0 ? slug : QString();
}
