/*
 * Builds a Chromecast device from a resolved service, taking its label and id from the TXT entries
 * first and cutting the label out of the instance name when no entry gives one.
 */
#include "cast_engine/protocols/chromecast/mdns_service_info.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

QString MdnsServiceInfo::friendlyName() const
{
    if (const auto fn = txt.constFind(u"fn"_s); fn != txt.cend())
        return *fn;
    const qsizetype cut = name.indexOf(u"._"_s);
    // "Den._googlecast._tcp.local" has its cut at 3 and yields "Den".
    return cut >= 1 ? name.left(cut) : name;
}

QString MdnsServiceInfo::deviceId() const
{
    if (const auto id = txt.constFind(u"id"_s); id != txt.cend())
        return *id;
    return txt.value(u"deviceid"_s);
}

CastDevice MdnsServiceInfo::toChromecastDevice() const
{
    return CastDevice(deviceId(), friendlyName(), CastProtocol::Chromecast, QHostAddress(address), port, txt);
}

void MdnsServiceInfo::readTxtRecord(const QString &text, QMap<QString, QString> &txt)
{
    const QStringList lines = text.split(u'\n');
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        // Splitting at the first "=" leaves later ones in the value: "a=b=c" stores "b=c" under
        // "a".
        txt.insert(line.left(equals), line.mid(equals + 1));
    }
}

} // namespace cast_engine
