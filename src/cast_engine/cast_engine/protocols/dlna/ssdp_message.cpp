/*
 * Writes the SSDP search request and reads the answers to it. parseResponse collects the header
 * fields and picks out location and usn; extractUuid then shortens a usn to its device part.
 */
#include "cast_engine/protocols/dlna/ssdp_message.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace cast_engine {

QString SsdpMessage::mSearch(const QString &searchTarget)
{
    return u"M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nST: "_s + searchTarget
        + u"\r\nMX: 3\r\n\r\n"_s;
}

SsdpResponse SsdpMessage::parseResponse(const QString &datagram)
{
    const QStringList lines = datagram.split(u'\n');
    QHash<QString, QString> headers;
    // Starts at 1 to pass over the status line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringView line = lines[i];
        // Splitting at LF leaves the CR of each CR LF behind; lines ending in a bare LF are
        // accepted too.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(u':');
        // Skips lines without a colon, such as the closing empty one, and lines with no name
        // before it.
        if (colon <= 0)
            continue;
        // Only the first colon separates, so the colons inside a URL stay in the value.
        headers.insert(line.left(colon).trimmed().toString().toLower(), line.mid(colon + 1).trimmed().toString());
    }
    SsdpResponse response;
    if (const auto it = headers.constFind(u"location"_s); it != headers.cend())
        response.location = *it;
    if (const auto it = headers.constFind(u"usn"_s); it != headers.cend())
        response.usn = *it;
    return response;
}

std::optional<QString> SsdpMessage::extractUuid(const std::optional<QString> &usn)
{
    if (!usn)
        return std::nullopt;
    const qsizetype separator = usn->indexOf(u"::"_s);
    // "uuid:abc::upnp:rootdevice" gives "uuid:abc".
    return separator < 0 ? *usn : usn->left(separator);
}

} // namespace cast_engine
