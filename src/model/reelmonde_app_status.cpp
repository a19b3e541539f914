/*
 * Reads the version text and status number by position.
 */
#include "model/reelmonde_app_status.h"

#include "core/json_read.h"

ReelmondeAppStatus ReelmondeAppStatus::fromJson(const QJsonObject &json)
{
    return {readText(json, u"version"), readInt(json, u"status")};
}
