/*
 * Reads a date text and its count, in field order.
 */
#include "model/profile/profile_busiest_day.h"

#include "core/json_read.h"

ProfileBusiestDay ProfileBusiestDay::fromJson(const QJsonObject &json)
{
    return {readText(json, u"date"), readInt(json, u"count")};
}
