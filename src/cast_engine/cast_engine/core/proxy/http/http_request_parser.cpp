/*
 * Collects bytes until the blank line that ends a request head, then parses the whole head in one
 * go. `feed` guards the size limit and finds the end, `parseHead` splits the lines, and the
 * request line and its target are taken apart by their own methods. Completion and failure are
 * final: further feeds return the same state. A failed parse can leave `_request` partly filled,
 * so it should be read only when the state is complete.
 */
#include "cast_engine/core/proxy/http/http_request_parser.h"

namespace cast_engine {

namespace {

// Tests for the characters RFC 9110 allows in a token, which covers methods and field names.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

bool isFieldValue(QByteArrayView text)
{
    for (char c : text) {
        // The cast matters where `char` is signed: bytes from 0x80 up would be negative and count
        // as control characters, but are accepted here.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

QByteArrayView trimmedOws(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// Index just past the blank line that ends the head, or -1.
qsizetype headEnd(QByteArrayView buffer, qsizetype from)
{
    // The scan starts at index 1 at the earliest because each line feed is judged by the byte
    // before it.
    for (qsizetype i = qMax<qsizetype>(from, 1); i < buffer.size(); ++i) {
        if (buffer[i] != '\n')
            continue;
        if (buffer[i - 1] == '\n')
            return i + 1;
        if (buffer[i - 1] == '\r' && i >= 2 && buffer[i - 2] == '\n')
            return i + 1;
    }
    return -1;
}

} // namespace

HttpRequestParser::HttpRequestParser(qsizetype maxHeadBytes)
    : _maxHeadBytes(maxHeadBytes)
{
}

HttpRequestParser::State HttpRequestParser::feed(QByteArrayView data)
{
    if (_state != State::Incomplete)
        return _state;
    // Empty lines before the request line are skipped (RFC 9112 §2.2).
    while (_buffer.isEmpty() && !data.isEmpty() && (data.front() == '\r' || data.front() == '\n'))
        data = data.sliced(1);
    // The end of a head can be split between two feeds. Stepping back a few bytes covers that
    // without scanning the whole buffer again.
    const qsizetype searchFrom = qMax<qsizetype>(0, _buffer.size() - 3);
    const qsizetype room = _maxHeadBytes - _buffer.size();
    _buffer.append(data.first(qMin(room, data.size())));
    const qsizetype end = headEnd(_buffer, searchFrom);
    // With a limit of 100 and 90 bytes held, a feed of 20 adds 10; if they do not end the head, it
    // is too large. A buffer that is exactly full fails too, since no further byte could complete
    // it.
    if (end < 0)
        return data.size() > room || _buffer.size() >= _maxHeadBytes ? fail(431) : _state;
    const State state = parseHead(QByteArrayView(_buffer).first(end));
    // The views used by `parseHead` point into this buffer, so it is released only afterwards; the
    // request keeps its own copies.
    _buffer.clear();
    _buffer.squeeze();
    return state;
}

HttpRequestParser::State HttpRequestParser::fail(int status)
{
    _errorStatus = status;
    _state = State::Failed;
    return _state;
}

HttpRequestParser::State HttpRequestParser::parseHead(QByteArrayView head)
{
    bool first = true;
    while (!head.isEmpty()) {
        // A line feed is found on each pass, because the head handed in ends with one.
        const qsizetype lf = head.indexOf('\n');
        QByteArrayView line = head.first(lf);
        head = head.sliced(lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // One carriage return before the line feed has been removed, so another one is stray and
        // refused.
        if (line.contains('\r'))
            return fail(400);
        if (first) {
            first = false;
            if (!parseRequestLine(line))
                return _state == State::Failed ? _state : fail(400);
            continue;
        }
        if (line.isEmpty())
            break;
        // Obsolete line folding is refused, as RFC 9112 §5.2 allows.
        if (line.front() == ' ' || line.front() == '\t')
            return fail(400);
        const qsizetype colon = line.indexOf(':');
        // This refuses an empty name and also a space before the colon, because a space is not a
        // token character.
        if (colon <= 0 || !isToken(line.first(colon)))
            return fail(400);
        const QByteArrayView value = trimmedOws(line.sliced(colon + 1));
        if (!isFieldValue(value))
            return fail(400);
        _request.headers.append({line.first(colon).toByteArray(), value.toByteArray()});
    }
    _state = State::Complete;
    return _state;
}

bool HttpRequestParser::parseRequestLine(QByteArrayView line)
{
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype lastSpace = line.lastIndexOf(' ');
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, which leaves two characters for the target.
    // A missing or empty target fails here, and a third space is caught by the check on the target
    // below.
    if (firstSpace <= 0 || lastSpace <= firstSpace + 1)
        return false;
    const QByteArrayView method = line.first(firstSpace);
    const QByteArrayView target = line.sliced(firstSpace + 1, lastSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(lastSpace + 1);
    if (!isToken(method) || target.contains(' '))
        return false;
    for (char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    // The fixed form is eight characters, with the major digit at index 5 and the minor at 7.
    if (version.size() != 8 || !version.startsWith("HTTP/") || version[6] != '.' || !QChar::isDigit(uchar(version[5]))
        || !QChar::isDigit(uchar(version[7])))
        return false;
    if (version[5] != '1') {
        fail(505);
        return false;
    }
    _request.method = method.toByteArray();
    _request.target = target.toByteArray();
    _request.versionMinor = version[7] - '0';
    return parseTarget();
}

bool HttpRequestParser::parseTarget()
{
    QByteArray rest = _request.target;
    if (rest == "*") {
        _request.path = "*";
        return true;
    }
    // Absolute form (RFC 9112 §3.2.2): only the path and query matter here.
    for (QByteArrayView scheme : {QByteArrayView("http://"), QByteArrayView("https://")}) {
        if (rest.size() > scheme.size()
            && QByteArrayView(rest).first(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0) {
            rest = rest.sliced(scheme.size());
            qsizetype cut = 0;
            while (cut < rest.size() && rest[cut] != '/' && rest[cut] != '?')
                ++cut;
            rest = cut == rest.size() ? QByteArray("/") : rest.sliced(cut);
            if (rest.startsWith('?'))
                rest.prepend('/');
            break;
        }
    }
    if (!rest.startsWith('/'))
        return false;
    const qsizetype question = rest.indexOf('?');
    _request.query = question < 0 ? QByteArray() : rest.sliced(question + 1);
    // The query is split off before decoding, so an escaped question mark stays in the path:
    // "/a%3Fb?c=1" gives the path "/a?b" and the query "c=1".
    _request.path = QByteArray::fromPercentEncoding(question < 0 ? rest : rest.first(question));
    return true;
}

} // namespace cast_engine
