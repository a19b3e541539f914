#include "model/reelmonde_app_status.h"

#include "core/json_read.h"

ReelmondeAppStatus ReelmondeAppStatus::fromJson(const QJsonObject &json)
{
    return {reelmonde::readText(json, u"version"), reelmonde::readInt(json, u"status")};
}
