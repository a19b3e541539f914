/*
 * Reads a library rating from JSON: its kind without outer blanks and its value as a double.
 */
#include "model/ticket/mycred_ticket_library_rating_info.h"

#include "core/json_read.h"

MycredTicketLibraryRatingInfo MycredTicketLibraryRatingInfo::fromJson(const QJsonObject &json)
{
    MycredTicketLibraryRatingInfo info;
    info.kind = readText(json, u"kind").trimmed();
    info.value = readDouble(json, u"value");
    return info;
}
