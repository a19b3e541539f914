/*
 * Finds values in SOAP answers by searching for literal tags, without building an XML tree. The
 * public readers fetch their element through extractElement and replace a missing one with a
 * default, so a malformed answer gives zeros or "UNKNOWN" instead of an exception.
 */
#include "cast_engine/protocols/dlna/dlna_soap_parser.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

qint64 nonNegativeNumber(QStringView text)
{
    bool ok = false;
    // A number too large for 64 bits fails the conversion and so counts as 0, like any other
    // unreadable text.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::max<qint64>(0, value) : 0;
}

} // namespace

std::optional<QString> DlnaSoapParser::extractElement(const QString &text, const QString &name)
{
    const QString open = u'<' + name + u'>';
    const QString close = u"</"_s + name + u'>';
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            return std::nullopt;
        const qsizetype contentStart = start + open.size();
        const qsizetype nextTag = text.indexOf(u'<', contentStart);
        if (nextTag < 0)
            return std::nullopt;
        // The next tag must be the matching closing one. An empty element therefore gives an empty
        // string, while one with child elements is passed over and the search goes on behind its
        // opening tag.
        if (QStringView(text).mid(nextTag).startsWith(close))
            return text.mid(contentStart, nextTag - contentStart).trimmed();
        from = start + 1;
    }
}

std::chrono::milliseconds DlnaSoapParser::parseDuration(const QString &text)
{
    const QStringList parts = text.split(u':');
    // Texts such as "NOT_IMPLEMENTED" have no colons and end here as zero.
    if (parts.size() != 3)
        return std::chrono::milliseconds(0);
    const qint64 hours = nonNegativeNumber(parts[0]);
    const qint64 minutes = nonNegativeNumber(parts[1]);
    // Without a dot indexOf gives -1, and left then returns the whole part.
    const qint64 seconds = nonNegativeNumber(QStringView(parts[2]).left(parts[2].indexOf(u'.')));
    // Bounded so that a hostile number cannot overflow the milliseconds.
    constexpr qint64 limit = 1'000'000'000;
    // "1:02:03.500" gives 3600 + 120 + 3 = 3723 s.
    return std::chrono::seconds(std::min(limit, hours) * 3600 + std::min(limit, minutes) * 60
                                + std::min(limit, seconds));
}

DlnaPositionInfo DlnaSoapParser::parsePositionInfo(const QString &response)
{
    return {parseDuration(extractElement(response, u"RelTime"_s).value_or(u"00:00:00"_s)),
            parseDuration(extractElement(response, u"TrackDuration"_s).value_or(u"00:00:00"_s))};
}

QString DlnaSoapParser::parseTransportInfo(const QString &response)
{
    return extractElement(response, u"CurrentTransportState"_s).value_or(u"UNKNOWN"_s);
}

int DlnaSoapParser::parseVolume(const QString &response)
{
    bool ok = false;
    const int volume = extractElement(response, u"CurrentVolume"_s).value_or(u"0"_s).toInt(&ok);
    return ok ? volume : 0;
}

} // namespace cast_engine
