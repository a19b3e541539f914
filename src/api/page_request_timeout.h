#pragma once

#include <chrono>

/// How long a page waits for the site's answer before it shows its failure view and can be used again.
inline constexpr std::chrono::milliseconds pageRequestTimeout {30000};
