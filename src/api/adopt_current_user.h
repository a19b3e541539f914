#pragma once

#include "model/reelmonde_user.h"

/// Makes the member current and stores the cached copy, unless this run's sign-in is not to be kept. A
/// store that cannot be written is logged; the member stays current.
void adoptCurrentUser(const ReelmondeUser &user);
