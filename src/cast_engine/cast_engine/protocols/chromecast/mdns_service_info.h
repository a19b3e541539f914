#pragma once

#include "cast_engine/core/cast_device.h"

#include <QMap>
#include <QString>

namespace cast_engine {

/// One resolved address of a DNS-SD service instance: what the Chromecast discovery makes a device of.
struct MdnsServiceInfo
{
    /// The instance's full name from the PTR answer, "<instance>._googlecast._tcp.local".
    QString name;
    /// Dotted IPv4 address from an address record of the SRV target host.
    QString address;
    /// The SRV record's port: the receiver's CASTV2 port.
    int port = 0;
    /// The key=value entries of the instance's TXT records.
    QMap<QString, QString> txt;

    /// TXT "fn"; else the part of the name before its first "._" when that does not stand first; else
    /// the whole name.
    QString friendlyName() const;
    /// TXT "id"; else "deviceid"; else the empty text.
    QString deviceId() const;
    /// A Chromecast device with the TXT entries as its metadata.
    CastDevice toChromecastDevice() const;

    /// Adds the entries of one TXT record's text (its strings separated by line feeds) to `txt`: each
    /// line trimmed, split at its first "="; empty lines, lines without "=" and lines that begin with it
    /// are skipped; a later key replaces an earlier one.
    static void readTxtRecord(const QString &text, QMap<QString, QString> &txt);

    friend bool operator==(const MdnsServiceInfo &, const MdnsServiceInfo &) = default;
};

} // namespace cast_engine
