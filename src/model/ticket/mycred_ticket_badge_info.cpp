/*
 * Reads the badge of a reward row from JSON and tells whether it has enough detail to show.
 */
#include "model/ticket/mycred_ticket_badge_info.h"

#include "core/json_read.h"

MycredTicketBadgeInfo MycredTicketBadgeInfo::fromJson(const QJsonObject &json)
{
    MycredTicketBadgeInfo info;
    // The badge_id is checked for its type but not kept.
    checkNumberKeys(json, {u"badge_id"});
    // Trimming turns a text of blanks into an empty one, so hasDisplayableDetail does not count
    // it.
    info.title = readText(json, u"title").trimmed();
    info.category = readText(json, u"category").trimmed();
    info.metal = readText(json, u"metal").trimmed();
    info.level = intIfNumber(json, u"level");
    return info;
}

bool MycredTicketBadgeInfo::hasDisplayableDetail() const
{
    // A metal or a level alone is not enough.
    return !category.isEmpty() || !title.isEmpty();
}

QVariant MycredTicketBadgeInfo::levelValue() const
{
    return level ? QVariant(*level) : QVariant();
}
