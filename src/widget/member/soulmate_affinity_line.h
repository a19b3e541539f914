#pragma once

#include "model/member/reelmonde_user.h"

#include <QString>

/// A soulmate's affinity line, as the soulmates sheet and the members directory show it: "<common> in common
/// (<affinity>%)", with one decimal when the affinity has a fraction; empty for a member without an affinity.
QString soulmateAffinityLine(const ReelmondeUser &member);
