#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

namespace cast_engine {

/// What a file answer sends for a request's "Range" header: the whole file (200), one part (206),
/// or nothing (416). `start` and `end` are inclusive byte offsets.
struct ByteRange
{
    enum class Kind { Whole, Partial, Unsatisfiable };

    Kind kind = Kind::Whole;
    qint64 start = 0;
    qint64 end = -1;

    qint64 length() const { return end - start + 1; }

    /// Decides the answer for a file of `size` bytes. `header` is the request's single "Range" value
    /// (none when absent or repeated). Only one "bytes=" range counts; a value that does not parse,
    /// or that lists several ranges, is ignored and the whole file is sent (RFC 9110 §14.2). An empty
    /// file, and a suffix of zero bytes, cannot be satisfied.
    static ByteRange forFile(std::optional<QByteArrayView> header, qint64 size);

    /// Decides a virtual segment asked for by its inclusive "start" and "end" texts: satisfiable only
    /// when both are decimal and 0 <= start <= end < size.
    static ByteRange forSegment(QByteArrayView start, QByteArrayView end, qint64 size);

    friend bool operator==(const ByteRange &, const ByteRange &) = default;
};

} // namespace cast_engine
