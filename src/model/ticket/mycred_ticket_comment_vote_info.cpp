/*
 * Reads the member behind a comment vote from JSON and words the line that names them through
 * mycredMemberDisplayLine.
 */
#include "model/ticket/mycred_ticket_comment_vote_info.h"

#include "core/json_read.h"
#include "model/ticket/mycred_ticket_transfer_info.h"

MycredTicketCommentVoteInfo MycredTicketCommentVoteInfo::fromJson(const QJsonObject &json)
{
    MycredTicketCommentVoteInfo info;
    info.voterUserId = readInt(json, u"voter_user_id");
    info.voterLogin = readText(json, u"voter_login");
    info.voterDisplayName = readText(json, u"voter_display_name");
    return info;
}

QString MycredTicketCommentVoteInfo::displayLine() const
{
    // The names go in by preference, display name before login; with both empty, voter 42 shows as
    // "ID 42".
    return mycredMemberDisplayLine(voterDisplayName, voterLogin, voterUserId);
}
