/*
 * Adds the key=value lines of a TXT text to the caller's map, a later value replacing an earlier
 * one.
 */
#include "cast_engine/core/mdns/mdns_service_info.h"

#include <QStringList>

namespace cast_engine {

void MdnsServiceInfo::readTxtRecord(const QString &text, QMap<QString, QString> &txt)
{
    const QStringList lines = text.split(u'\n');
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines with no "=" or no key; "a=b=c" gives "a" the value "b=c".
        if (equals <= 0)
            continue;
        txt.insert(line.left(equals), line.mid(equals + 1));
    }
}

} // namespace cast_engine
