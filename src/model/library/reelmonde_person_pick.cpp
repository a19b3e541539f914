/*
 * Builds a search hit from one JSON object, trimming its texts so that spaces around a name or
 * picture address do not reach the fields.
 */
#include "model/library/reelmonde_person_pick.h"

#include "core/json_read.h"

ReelmondePersonPick ReelmondePersonPick::fromJson(const QJsonObject &json)
{
    ReelmondePersonPick pick;
    pick.id = readInt(json, u"id");
    pick.originalName = readText(json, u"original_name").trimmed();
    pick.name = readText(json, u"name").trimmed();
    pick.profileUrl = readText(json, u"profile_url").trimmed();
    pick.knownForDepartment = readText(json, u"known_for_department").trimmed();
    return pick;
}
