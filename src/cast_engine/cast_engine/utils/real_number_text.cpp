#include "cast_engine/utils/real_number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace cast_engine {

QString shortestRealText(double value)
{
    // Fixed notation of the largest double needs 309 digits before the point.
    std::array<char, 400> buffer {};
    const std::to_chars_result written
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    if (std::isfinite(value) && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace cast_engine
