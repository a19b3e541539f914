/*
 * Reads HLS playlists line by line and rewrites them so that their URIs lead through the proxy.
 * The extracting functions and the rewriter carry small flags from a tag to the URI line that
 * follows it, so the order of the branches matters. URIs are made absolute against the playlist's
 * own URL by one shared function, which lets callers compare the results as strings. Malformed
 * numbers and missing attributes give defaults or leave the entry out; nothing here throws by
 * itself.
 */
#include "cast_engine/core/hls/hls_parser.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// The largest end of a byte range: far beyond any file, and far from overflowing.
constexpr qint64 maxRangeEnd = qint64(1) << 62;

// Shared by the rewriter and the rendition reader; group 1 is the value between the quotes, which
// may be empty.
const QRegularExpression &uriAttributeRegex()
{
    static const QRegularExpression regex(u"URI=\"([^\"]*)\""_s);
    return regex;
}

// Tags whose next line is a URI.
bool isNextLineUriTag(QStringView line)
{
    return line.startsWith(u"#EXT-X-STREAM-INF:") || line.startsWith(u"#EXTINF:");
}

// Tags that carry a URI in a URI="…" attribute.
bool isAttributeUriTag(QStringView line)
{
    static constexpr QStringView tags[]
        = {u"#EXT-X-KEY:",         u"#EXT-X-MAP:",         u"#EXT-X-MEDIA:", u"#EXT-X-I-FRAME-STREAM-INF:",
           u"#EXT-X-SESSION-KEY:", u"#EXT-X-SESSION-DATA:"};
    return std::any_of(std::begin(tags), std::end(tags), [line](QStringView tag) { return line.startsWith(tag); });
}

// The quoted value of the first `name`="…" attribute of the line, when there is one.
std::optional<QString> quotedAttribute(QStringView line, QStringView name)
{
    const QString pattern = name + u"=\"";
    const qsizetype at = line.indexOf(pattern);
    if (at < 0)
        return std::nullopt;
    // Skips the name, the equals sign and the opening quote: for AUDIO="aac" at 0 the value starts
    // at 7 and ends at 10. An empty value gives an empty string, which callers can tell from a
    // missing attribute.
    const qsizetype start = at + name.size() + 2;
    const qsizetype end = line.indexOf(u'"', start);
    if (end < 0)
        return std::nullopt;
    return line.sliced(start, end - start).toString();
}

// Reads digits up to the first other character, so "1280000,AUDIO" gives 1280000. Text without a
// leading digit gives 0, and only `ok` tells that from a real zero. Once saturated, the value
// stays at the maximum however many digits follow.
qint64 decimalPrefix(QStringView text, bool *ok = nullptr)
{
    qint64 value = 0;
    qsizetype digits = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Absurd values saturate instead of overflowing.
        value = value > (std::numeric_limits<qint64>::max() - 9) / 10 ? std::numeric_limits<qint64>::max()
                                                                      : value * 10 + (c.unicode() - u'0');
        ++digits;
    }
    if (ok)
        *ok = digits > 0;
    return value;
}

// The upstream URL is encoded as one query value; otherwise its own "&" or "#" would end the `url`
// parameter early.
QString segmentProxyUrl(const QString &baseUrl, const QString &token, int n, const QString &url)
{
    return baseUrl + u"/stream/"_s + token + u"/seg"_s + QString::number(n) + u".ts?url="_s
        + HlsParser::encodeComponent(url);
}

QString otherProxyUrl(const QString &baseUrl, const QString &token, const QString &url)
{
    return baseUrl + u"/stream/"_s + token + u"?url="_s + HlsParser::encodeComponent(url);
}

// Replaces only the first URI attribute and keeps the rest of the line. `emitted`, when given,
// receives the absolute upstream URL and not the proxy URL written into the text.
QString rewriteUriAttribute(const QString &line, const QString &playlistUrl, const QString &baseUrl,
                            const QString &token, QStringList *emitted)
{
    const QRegularExpressionMatch match = uriAttributeRegex().match(line);
    if (!match.hasMatch())
        return line;
    const QString resolved = HlsParser::resolveUrl(match.captured(1), playlistUrl);
    if (emitted)
        emitted->append(resolved);
    QString out = line;
    // The match covers the name and both quotes, so the replacement has to write them again.
    out.replace(match.capturedStart(0), match.capturedLength(0),
                u"URI=\""_s + otherProxyUrl(baseUrl, token, resolved) + u'"');
    return out;
}

int defaultPort(QStringView scheme)
{
    if (scheme == u"http")
        return 80;
    if (scheme == u"https")
        return 443;
    return -1;
}

} // namespace

bool HlsParser::isMasterPlaylist(const QString &text)
{
    // "#EXT-X-I-FRAME-STREAM-INF" does not contain "#EXT-X-STREAM-INF", so both are looked for.
    return text.contains(u"#EXT-X-STREAM-INF") || text.contains(u"#EXT-X-I-FRAME-STREAM-INF");
}

QString HlsParser::resolveUrl(const QString &reference, const QString &playlistUrl)
{
    if (reference.startsWith(u"http://") || reference.startsWith(u"https://"))
        return reference;
    const QUrl base(playlistUrl);
    // Has to be tested before the single slash, which would match here too and put the playlist's
    // host in front.
    if (reference.startsWith(u"//"))
        return base.scheme() + u':' + reference;
    if (reference.startsWith(u'/')) {
        QString host = base.host(QUrl::FullyEncoded);
        // QUrl returns an IPv6 host without its brackets. Without them the colons of "::1" would
        // run into the port.
        if (host.contains(u':'))
            host = u'[' + host + u']';
        QString origin = base.scheme() + u"://"_s + host;
        // A port is written only when the playlist URL names one that is not the default of its
        // scheme.
        if (base.port() != -1 && base.port() != defaultPort(base.scheme()))
            origin += u':' + QString::number(base.port());
        return origin + reference;
    }
    return base.resolved(QUrl(reference)).toString(QUrl::FullyEncoded);
}

QList<HlsVariant> HlsParser::extractVariants(const QString &text, const QString &playlistUrl)
{
    QList<HlsVariant> variants;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i).trimmed();
        if (!line.startsWith(u"#EXT-X-STREAM-INF:"))
            continue;
        HlsVariant variant;
        // An occurrence inside AVERAGE-BANDWIDTH counts too.
        const qsizetype bandwidth = line.indexOf(u"BANDWIDTH=");
        // 10 is the length of "BANDWIDTH=". A line without the attribute keeps the variant's
        // initial bandwidth.
        if (bandwidth >= 0)
            variant.bandwidth = decimalPrefix(line.sliced(bandwidth + 10));
        variant.audioGroup = quotedAttribute(line, u"AUDIO");
        // Blank lines and comments may stand between the tag and its URI. A tag with no URI after
        // it adds no variant.
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            const QStringView next = lines.at(j).trimmed();
            if (!next.isEmpty() && !next.startsWith(u'#')) {
                variant.url = resolveUrl(next.toString(), playlistUrl);
                variants.append(variant);
                break;
            }
        }
    }
    // Stable, so variants of equal bandwidth keep the order of the playlist and the choice of the
    // first one is predictable.
    std::stable_sort(variants.begin(), variants.end(),
                     [](const HlsVariant &a, const HlsVariant &b) { return a.bandwidth > b.bandwidth; });
    return variants;
}

QList<HlsAudioRendition> HlsParser::extractAudioRenditions(const QString &text, const QString &playlistUrl)
{
    static const QRegularExpression defaultAttribute(u"DEFAULT=(YES|NO)"_s);
    QList<HlsAudioRendition> renditions;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (!line.startsWith(u"#EXT-X-MEDIA:") || !line.contains(u"TYPE=AUDIO"))
            continue;
        HlsAudioRendition rendition;
        rendition.groupId = quotedAttribute(line, u"GROUP-ID").value_or(QString());
        rendition.name = quotedAttribute(line, u"NAME").value_or(QString());
        const QRegularExpressionMatch uri = uriAttributeRegex().match(line);
        // Left unset when the line has no URI, which is how `pickRendition` recognises a rendition
        // it cannot fetch.
        if (uri.hasMatch())
            rendition.uri = resolveUrl(uri.captured(1), playlistUrl);
        const QRegularExpressionMatch isDefault = defaultAttribute.match(line);
        rendition.isDefault = isDefault.hasMatch() && isDefault.capturedView(1) == u"YES";
        renditions.append(rendition);
    }
    return renditions;
}

// A URI line becomes a segment only while `segmentFlag` is set, which "#EXTINF:" does. A byte
// range is held back until that URI arrives and is then used up, so it applies to one segment
// only.
QList<HlsSegment> HlsParser::extractSegments(const QString &text, const QString &playlistUrl)
{
    QList<HlsSegment> segments;
    bool segmentFlag = false;
    // The sub-range of "#EXT-X-BYTERANGE:" waiting for its segment's URI.
    qint64 pendingLength = -1;
    std::optional<qint64> pendingOffset;
    // Where a range without an offset starts. "1000@0" followed by "500" gives bytes 0 to 999,
    // then 500 bytes from offset 1000.
    qint64 previousEnd = 0;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u"#EXTINF:")) {
            segmentFlag = true;
        } else if (line.startsWith(u"#EXT-X-BYTERANGE:")) {
            // 17 is the length of "#EXT-X-BYTERANGE:". In "500@1000" the part before the "@" is
            // the length and the part after it the offset. This branch leaves `segmentFlag` alone,
            // because the tag may stand between "#EXTINF:" and the URI.
            const QStringView value = line.sliced(17);
            const qsizetype at = value.indexOf(u'@');
            bool ok = false;
            pendingLength = decimalPrefix(at < 0 ? value : value.first(at), &ok);
            // Without a readable length there is no range, and the segment is taken whole.
            if (!ok)
                pendingLength = -1;
            pendingOffset.reset();
            if (at >= 0) {
                bool offsetOk = false;
                const qint64 offset = decimalPrefix(value.sliced(at + 1), &offsetOk);
                if (offsetOk)
                    pendingOffset = offset;
            }
        } else if (line.startsWith(u'#')) {
            segmentFlag = false;
        } else if (segmentFlag) {
            HlsSegment segment;
            segment.url = resolveUrl(line.toString(), playlistUrl);
            if (pendingLength >= 0) {
                segment.length = pendingLength;
                segment.offset = pendingOffset.value_or(previousEnd);
            }
            // A range that ends beyond any file cannot be fetched: the segment is left out.
            const bool fetchable = pendingLength < 0 || segment.offset <= maxRangeEnd - segment.length;
            // A segment without a range, or one left out, starts the count again at 0.
            previousEnd = pendingLength >= 0 && fetchable ? segment.offset + segment.length : 0;
            if (fetchable)
                segments.append(segment);
            segmentFlag = false;
            pendingLength = -1;
            pendingOffset.reset();
        }
    }
    return segments;
}

QList<double> HlsParser::extractDurations(const QString &mediaPlaylist)
{
    // MultilineOption lets `^` match at each line start. The title after the comma is not read:
    // "#EXTINF:9.009,intro" gives 9.009.
    static const QRegularExpression extinf(u"^#EXTINF:([0-9]+(?:\\.[0-9]+)?)"_s, QRegularExpression::MultilineOption);
    QList<double> durations;
    QRegularExpressionMatchIterator matches = extinf.globalMatch(mediaPlaylist);
    while (matches.hasNext())
        durations.append(matches.next().captured(1).toDouble());
    return durations;
}

// A URL appears once per segment, so a playlist that cuts one file into byte ranges repeats it.
QStringList HlsParser::extractSegmentUrls(const QString &text, const QString &playlistUrl)
{
    QStringList urls;
    for (const HlsSegment &segment : extractSegments(text, playlistUrl))
        urls.append(segment.url);
    return urls;
}

// Keeps the number and order of lines and changes only URIs. `uriFlag` says that a URI is
// expected, and `segmentFlag` that it is a media segment and not a variant playlist.
QString HlsParser::rewritePlaylist(const QString &text, const QString &playlistUrl, const QString &baseUrl,
                                   const QString &token, QStringList *emitted)
{
    bool uriFlag = false;
    bool segmentFlag = false;
    // Raised before use, so the first segment is "seg1.ts". The number only shapes the path; the
    // real address is in the query.
    int counter = 0;
    QString out;
    out.reserve(text.size() * 2);
    bool first = true;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!first)
            out += u'\n';
        first = false;
        // Blank lines are copied without touching the flags, so a URI may follow after a gap.
        if (line.trimmed().isEmpty()) {
            out += line;
        } else if (isNextLineUriTag(line)) {
            out += line;
            uriFlag = true;
            segmentFlag = line.startsWith(u"#EXTINF:");
        } else if (uriFlag && line.startsWith(u"#EXT-X-BYTERANGE:")) {
            // Has to come before the general "#" branch, which would clear the flags and leave the
            // segment's URI unrewritten.
            out += line;
        } else if (isAttributeUriTag(line)) {
            // Also ahead of the general "#" branch: a key or map tag between "#EXTINF:" and the
            // URI gets its own URI rewritten and leaves the flags set.
            out += rewriteUriAttribute(line.toString(), playlistUrl, baseUrl, token, emitted);
        } else if (uriFlag && line.startsWith(u'#')) {
            out += line;
            uriFlag = false;
            segmentFlag = false;
        } else if (uriFlag) {
            // Trimming removes the carriage return of a CRLF playlist, which would otherwise end
            // up inside the encoded URL.
            const QString resolved = resolveUrl(line.trimmed().toString(), playlistUrl);
            if (emitted)
                emitted->append(resolved);
            out += segmentFlag ? segmentProxyUrl(baseUrl, token, ++counter, resolved)
                               : otherProxyUrl(baseUrl, token, resolved);
            uriFlag = false;
            segmentFlag = false;
        } else {
            out += line;
        }
    }
    return out;
}

// Encodes the UTF-8 bytes of everything but letters, digits and "-._~!*'()", the same set that
// JavaScript's encodeURIComponent leaves alone: "a/b?c=1&d" becomes "a%2Fb%3Fc%3D1%26d".
QString HlsParser::encodeComponent(const QString &url)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(url, "!*'()"));
}

} // namespace cast_engine
