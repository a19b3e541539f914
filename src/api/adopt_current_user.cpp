/*
 * Sets the running state before it touches the preference store, so the new member is in effect
 * even when caching is skipped or throws.
 */
#include "api/adopt_current_user.h"

#include "api/api_client.h"
#include "core/app_state.h"
#include "core/user_preferences.h"

void adoptCurrentUser(const ReelmondeUser &user)
{
    AppState::instance().setCurrentUser(user);
    if (!AppState::instance().keepsSignIn())
        return;
    try {
        UserPreferences().setCachedUser(user);
    } catch (const PreferenceStoreError &error) {
        qCWarning(lcApi) << "Could not cache the member:" << error.what();
    }
}
