/*
 * Checks that the HTTP request parser gives the same outcome whether the bytes arrive at once or
 * in two pieces. A completed request then supplies a Range header and start and end query values,
 * whose resulting byte ranges must fit a file size taken from the first input byte.
 */
#include "cast_engine/core/proxy/http/byte_range.h"
#include "cast_engine/core/proxy/http/http_request_parser.h"

#include <cstdint>
#include <cstdlib>

using cast_engine::ByteRange;
using cast_engine::HttpRequestParser;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRange(const ByteRange &range, qint64 size)
{
    if (range.kind == ByteRange::Kind::Unsatisfiable)
        return;
    check(size > 0 && range.start >= 0 && range.start <= range.end && range.end < size);
    // A range of kind Whole has to span the file exactly, such as 0 to 36 for 37 bytes.
    if (range.kind == ByteRange::Kind::Whole)
        check(range.start == 0 && range.end == size - 1);
}

} // namespace

// The first byte picks where the head is split in two and the file size the Range is judged
// against; the rest is the request. Feeding in two pieces must give what one piece gives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // The remainder runs from 0 to the full length, so either piece may be empty: a first byte of
    // 200 with 50 bytes of input splits at 200 % 51 = 47.
    const qsizetype split = input.isEmpty() ? 0 : data[0] % (input.size() + 1);

    HttpRequestParser whole(512);
    const auto state = whole.feed(input);
    HttpRequestParser pieces(512);
    pieces.feed(input.first(split));
    const auto piecesState = pieces.feed(input.sliced(split));
    check(state == piecesState);
    if (state == HttpRequestParser::State::Failed) {
        check(whole.errorStatus() == pieces.errorStatus());
        return 0;
    }
    if (state != HttpRequestParser::State::Complete)
        return 0;
    const auto &request = whole.request();
    check(request.method == pieces.request().method && request.path == pieces.request().path
          && request.headers == pieces.request().headers);

    // Gives sizes from 0 to 9435; at 0, checkRange() accepts nothing but Unsatisfiable.
    const qint64 fileSize = data[0] * 37;
    const QByteArray range = request.header("Range");
    // A Range header that is missing or repeated is passed on as no range at all.
    checkRange(ByteRange::forFile(
                   request.headerCount("Range") == 1 ? std::optional<QByteArrayView>(range) : std::nullopt, fileSize),
               fileSize);
    const QByteArray start = request.queryItemValue(QStringLiteral("start")).toUtf8();
    const QByteArray end = request.queryItemValue(QStringLiteral("end")).toUtf8();
    checkRange(ByteRange::forSegment(start, end, fileSize), fileSize);
    return 0;
}
