#pragma once

#include <QMap>
#include <QString>

namespace cast_engine {

/// One resolved address of a DNS-SD service instance, as the walk reports it; what a protocol's
/// discovery makes a device of.
struct MdnsServiceInfo
{
    /// The instance's full name from the PTR answer, "<instance>.<service type>".
    QString name;
    /// Dotted IPv4 address from an address record of the SRV target host.
    QString address;
    /// The SRV record's port.
    int port = 0;
    /// The key=value entries of the instance's TXT records.
    QMap<QString, QString> txt;

    /// Adds the entries of one TXT record's text (its strings separated by line feeds) to `txt`: each
    /// line trimmed, split at its first "="; empty lines, lines without "=" and lines that begin with it
    /// are skipped; a later key replaces an earlier one.
    static void readTxtRecord(const QString &text, QMap<QString, QString> &txt);

    friend bool operator==(const MdnsServiceInfo &, const MdnsServiceInfo &) = default;
};

} // namespace cast_engine
