/*
 * Fills a chart bar by position, so the reads follow the field order.
 */
#include "model/profile/profile_activity_bucket.h"

#include "core/json_read.h"

ProfileActivityBucket ProfileActivityBucket::fromJson(const QJsonObject &json)
{
    return {readText(json, u"key"), readText(json, u"label"), readInt(json, u"count")};
}
