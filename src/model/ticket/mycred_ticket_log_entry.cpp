/*
 * Builds a ledger row from JSON and hands its optional details to QML. The flat fields are read
 * first, then each nested object that is present. A badge, vote or rating that fails its test in
 * fromJson() is left unset, and the value getters report an unset detail as an invalid QVariant.
 */
#include "model/ticket/mycred_ticket_log_entry.h"

#include "core/json_read.h"

namespace {

// QML cannot read a std::optional, so an empty one becomes an invalid QVariant and a set one is
// wrapped by value.
template<typename T> QVariant optionalValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

MycredTicketLogEntry MycredTicketLogEntry::fromJson(const QJsonObject &json)
{
    MycredTicketLogEntry entry;
    // The keys named in these two checks have no field in the entry; they are looked at for their
    // type alone.
    checkNumberKeys(json, {u"id", u"ref_id"});
    checkTextKeys(json, {u"ctype", u"entry"});
    entry.ref = readText(json, u"ref");
    entry.userId = readInt(json, u"user_id");
    entry.userLogin = readText(json, u"user_login");
    entry.userDisplayName = readText(json, u"user_display_name");
    entry.userAvatarUrl = readText(json, u"user_avatar_url");
    entry.creds = readDouble(json, u"creds");
    entry.time = readInt64(json, u"time");
    if (const auto link = objectIfObject(json, u"link")) {
        checkNumberKeys(*link, {u"comment_id"});
        entry.libraryEntryId = readInt(*link, u"library_entry_id");
        entry.postTitle = readText(*link, u"post_title").trimmed();
        entry.contentLabel = readText(*link, u"content_label").trimmed();
    }
    if (const auto transfer = objectIfObject(json, u"transfer"))
        entry.transfer = MycredTicketTransferInfo::fromJson(*transfer);
    if (const auto badge = objectIfObject(json, u"badge")) {
        const MycredTicketBadgeInfo info = MycredTicketBadgeInfo::fromJson(*badge);
        if (info.hasDisplayableDetail())
            entry.badge = info;
    }
    if (const auto vote = objectIfObject(json, u"comment_vote")) {
        const MycredTicketCommentVoteInfo info = MycredTicketCommentVoteInfo::fromJson(*vote);
        // Both conditions are needed: a vote with text but a voter id of 0 is dropped, and so is
        // one whose line is empty.
        if (info.voterUserId >= 1 && !info.displayLine().isEmpty())
            entry.commentVote = info;
    }
    if (const auto rating = objectIfObject(json, u"library_rating")) {
        const MycredTicketLibraryRatingInfo info = MycredTicketLibraryRatingInfo::fromJson(*rating);
        if (!info.kind.isEmpty())
            entry.libraryRating = info;
    }
    return entry;
}

QVariant MycredTicketLogEntry::transferValue() const
{
    return optionalValue(transfer);
}

QVariant MycredTicketLogEntry::badgeValue() const
{
    return optionalValue(badge);
}

QVariant MycredTicketLogEntry::commentVoteValue() const
{
    return optionalValue(commentVote);
}

QVariant MycredTicketLogEntry::libraryRatingValue() const
{
    return optionalValue(libraryRating);
}
