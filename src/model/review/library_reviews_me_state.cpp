/*
 * Turns the viewer's review rights from JSON into three flags, each read from its own key,
 * independent of the others.
 */
#include "model/review/library_reviews_me_state.h"

#include "core/json_read.h"

LibraryReviewsMeState LibraryReviewsMeState::fromJson(const QJsonObject &json)
{
    LibraryReviewsMeState state;
    state.hasRootReview = readTrueOnly(json, u"has_root_review");
    state.canWriteFirstCritique = readTrueOnly(json, u"can_write_first_critique");
    state.canRewatch = readTrueOnly(json, u"can_rewatch");
    return state;
}
