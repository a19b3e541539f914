/*
 * Translates between ledger references, group ids and display labels. One table, refsByGroup,
 * serves both directions: read forwards it gives the query value and the filter's choices, and
 * inverted once by refToGroupId it gives the group of a reference. Labels come from a second table
 * keyed by group id, so a new group needs a row in both. The two yes-or-no tests on a reference
 * use lists of their own and do not consult the groups.
 */
#include "core/mycred_ticket_ref_catalog.h"

#include "generated/s.h"

#include <QSet>

using namespace Qt::StringLiterals;

// Row order is the order of the filter's choices, and the order within a row is that of the joined
// query value. A reference belongs in one row: when the table is inverted, a later row would
// overwrite an earlier one.
const QList<std::pair<QString, QStringList>> MycredTicketRefCatalog::refsByGroup {
    {u"registration"_s, {u"registration"_s}},
    {u"anniversary"_s, {u"anniversary"_s}},
    {u"site_visit"_s, {u"site_visit"_s}},
    {u"badge_reward"_s, {u"badge_reward"_s, u"reelmonde_badge_reward"_s}},
    {u"rating_new"_s, {u"reelmonde_rating_new"_s}},
    {u"rating_update"_s, {u"reelmonde_rating_update"_s}},
    {u"rating_remove"_s, {u"reelmonde_rating_remove"_s}},
    {u"comment_published"_s, {u"approved_comment"_s}},
    {u"comment_deleted"_s, {u"deleted_comment"_s}},
    {u"like_vp"_s, {u"reelmonde_comment_like_vp"_s}},
    {u"dislike_vp"_s, {u"reelmonde_comment_dislike_vp"_s}},
    {u"content_download"_s, {u"reelmonde_content_redeem_download"_s}},
    {u"content_online"_s, {u"reelmonde_content_redeem_online"_s}},
    {u"transfer"_s, {u"transfer"_s}},
    {u"roulette"_s, {u"reelmonde_roulette_spin"_s}},
    {u"profile_cover"_s, {u"reelmonde_profile_cover"_s}},
    {u"profile_avatar"_s, {u"reelmonde_profile_avatar"_s}},
    {u"ticket_purchase"_s, {u"reelmonde_ticket_purchase"_s}},
    {u"ads_free"_s, {u"reelmonde_ads_free"_s}},
};

const QHash<QString, QString> &MycredTicketRefCatalog::refToGroupId()
{
    // Filled by the lambda on the first call and constant afterwards, so an iterator from one call
    // can be compared with the end taken from another.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> built;
        for (const auto &[group, refs] : refsByGroup) {
            for (const QString &ref : refs)
                built.insert(ref, group);
        }
        // Older references still found in ledgers; read, never sent.
        built.insert(u"rate_post"_s, u"rating_new"_s);
        // These three join "deleted_comment" for reading, while the query value of
        // "comment_deleted" stays "deleted_comment" alone.
        built.insert(u"spam_comment"_s, u"comment_deleted"_s);
        built.insert(u"trash_comment"_s, u"comment_deleted"_s);
        built.insert(u"trashed_comment"_s, u"comment_deleted"_s);
        return built;
    }();
    return table;
}

std::optional<QString> MycredTicketRefCatalog::groupIdForRef(const QString &ref)
{
    const QString trimmed = ref.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto found = refToGroupId().constFind(trimmed);
    if (found == refToGroupId().constEnd())
        return std::nullopt;
    return *found;
}

QString MycredTicketRefCatalog::groupLabel(const S &s, const QString &groupId)
{
    using Label = QString (S::*)() const;
    static const QHash<QString, Label> labels {
        {u"registration"_s, &S::ticketRefGroupRegistration},
        {u"anniversary"_s, &S::ticketRefGroupAnniversary},
        {u"site_visit"_s, &S::ticketRefGroupDailyVisit},
        {u"badge_reward"_s, &S::ticketRefGroupBadge},
        {u"rating_new"_s, &S::ticketRefGroupRatingNew},
        {u"rating_update"_s, &S::ticketRefGroupRatingUpdate},
        {u"rating_remove"_s, &S::ticketRefGroupRatingRemove},
        {u"comment_published"_s, &S::ticketRefGroupCommentPublished},
        {u"comment_deleted"_s, &S::ticketRefGroupCommentDeleted},
        {u"like_vp"_s, &S::ticketRefGroupLikeComment},
        {u"dislike_vp"_s, &S::ticketRefGroupDislikeComment},
        {u"content_download"_s, &S::ticketRefGroupContentDownload},
        {u"content_online"_s, &S::ticketRefGroupContentOnline},
        {u"transfer"_s, &S::ticketRefGroupTransfer},
        {u"roulette"_s, &S::ticketRefGroupRoulette},
        {u"profile_cover"_s, &S::ticketRefGroupProfileCover},
        {u"profile_avatar"_s, &S::ticketRefGroupProfileAvatar},
        {u"ticket_purchase"_s, &S::ticketRefGroupTicketPurchase},
        {u"ads_free"_s, &S::ticketRefGroupAdsFree},
        {u"link_click"_s, &S::ticketRefGroupLinkClick},
    };
    const auto found = labels.constFind(groupId);
    // In `s.**found` the first star belongs to the `.*` operator and the second dereferences the
    // iterator, so the stored member function is called on `s`. An id without a row is shown as it
    // stands.
    return found == labels.constEnd() ? groupId : (s.**found)();
}

QString MycredTicketRefCatalog::activityLabelForRef(const S &s, const QString &ref)
{
    if (const std::optional<QString> group = groupIdForRef(ref))
        return groupLabel(s, *group);
    // A blank and an unknown reference both come back without a group, so the text is trimmed and
    // tested again to tell them apart.
    const QString trimmed = ref.trimmed();
    return trimmed.isEmpty() ? s.ticketHistoryRef() : s.ticketLogRefOther(trimmed);
}

std::optional<QString> MycredTicketRefCatalog::refsParamForGroup(const QString &groupId)
{
    const QString id = groupId.trimmed();
    if (id.isEmpty() || id == u"all")
        return std::nullopt;
    for (const auto &[group, refs] : refsByGroup) {
        // "badge_reward" gives "badge_reward,reelmonde_badge_reward"; "link_click" has a label but
        // no row in this table, so it ends in none.
        if (group == id)
            return refs.isEmpty() ? std::nullopt : std::optional<QString>(refs.join(u','));
    }
    return std::nullopt;
}

bool MycredTicketRefCatalog::refIsContentRedeem(const QString &ref)
{
    // Lower-cased, unlike the group look-up: "Reelmonde_Content_Redeem_Online" counts here
    // although groupIdForRef finds no group for it.
    const QString key = ref.trimmed().toLower();
    return key == u"reelmonde_content_redeem_download" || key == u"reelmonde_content_redeem_online";
}

bool MycredTicketRefCatalog::refNeverLinksLibraryEntry(const QString &ref)
{
    // Holds references, not group ids, which is why both references of the badge group are listed.
    static const QSet<QString> neverLinking {u"registration"_s,
                                             u"anniversary"_s,
                                             u"transfer"_s,
                                             u"site_visit"_s,
                                             u"badge_reward"_s,
                                             u"reelmonde_badge_reward"_s,
                                             u"reelmonde_ticket_purchase"_s,
                                             u"reelmonde_ads_free"_s};
    return neverLinking.contains(ref.trimmed());
}

QList<MycredRefGroupOption> MycredTicketRefCatalog::localizedRefGroups(const S &s)
{
    QList<MycredRefGroupOption> options;
    for (const auto &[group, refs] : refsByGroup) {
        // The skipped group keeps its label and query value, so a ledger row that belongs to it is
        // still named.
        if (group != u"rating_update")
            options.append({group, groupLabel(s, group)});
    }
    return options;
}
