/*
 * Builds the two-way block state from JSON by position, so the keys must follow the fields'
 * declaration order.
 */
#include "model/social/block_state.h"

#include "core/json_read.h"

BlockState BlockState::fromJson(const QJsonObject &json)
{
    return {readTrueOnly(json, u"i_blocked_them"), readTrueOnly(json, u"they_blocked_me")};
}
