/*
 * Turns range texts into inclusive offsets that lie within the size, or into the unsatisfiable
 * value. `forFile` is lenient: it clamps an end past the file and falls back to the whole file
 * when the text does not parse. `forSegment` is strict and refuses both.
 */
#include "cast_engine/core/proxy/http/byte_range.h"

#include <limits>

namespace cast_engine {

namespace {

// Decimal digits only; values beyond qint64 saturate, which keeps every comparison meaningful.
std::optional<qint64> parseDecimal(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // The test runs before the multiplication, so nothing overflows, and once the value is at
        // the maximum further digits keep it there.
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    return value;
}

// An end of -1 makes `length()` 0.
constexpr ByteRange unsatisfiable {ByteRange::Kind::Unsatisfiable, 0, -1};

ByteRange whole(qint64 size)
{
    return {ByteRange::Kind::Whole, 0, size - 1};
}

} // namespace

ByteRange ByteRange::forFile(std::optional<QByteArrayView> header, qint64 size)
{
    if (size <= 0)
        return unsatisfiable;
    if (!header || !header->startsWith("bytes="))
        return whole(size);
    const QByteArrayView spec = header->sliced(6);
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0 || spec.indexOf('-', dash + 1) >= 0)
        return whole(size);
    const QByteArrayView first = spec.first(dash);
    const QByteArrayView second = spec.sliced(dash + 1);
    if (first.isEmpty()) {
        const auto suffix = parseDecimal(second);
        if (!suffix)
            return whole(size);
        if (*suffix == 0)
            return unsatisfiable;
        // For 1000 bytes, "bytes=-200" gives 800 to 999; "bytes=-5000" is cut to the file size and
        // gives 0 to 999.
        return {Kind::Partial, qBound<qint64>(0, size - qMin(*suffix, size), size - 1), size - 1};
    }
    const auto start = parseDecimal(first);
    if (!start)
        return whole(size);
    qint64 end = size - 1;
    if (!second.isEmpty()) {
        const auto last = parseDecimal(second);
        if (!last)
            return whole(size);
        // For 1000 bytes, "bytes=900-5000" becomes 900 to 999. The start is not clamped, so one at
        // or past the size is refused below.
        end = qBound<qint64>(0, *last, size - 1);
    }
    if (*start >= size || *start > end)
        return unsatisfiable;
    return {Kind::Partial, *start, end};
}

ByteRange ByteRange::forSegment(QByteArrayView startText, QByteArrayView endText, qint64 size)
{
    const auto start = parseDecimal(startText);
    const auto end = parseDecimal(endText);
    if (!start || !end || *start > *end || *end >= size)
        return unsatisfiable;
    return {Kind::Partial, *start, *end};
}

} // namespace cast_engine
