#pragma once

#include <QString>

namespace cast_engine {

/// The shortest decimal text that reads back as `value`, never in exponent form, with ".0" on whole
/// numbers: 1.0, 0.0, 90.25. Receivers get real numbers in this form.
QString shortestRealText(double value);

} // namespace cast_engine
