#pragma once

#include <QList>
#include <QString>

/// One file of an entry found on one of the member's media servers; built once, never changed.
struct EntryServerMediaHit
{
    /// The server's play URL of the file, as the server reported it; never empty.
    QString playUrl;
    /// The registry row's list title of the server it came from.
    QString serverLabel;
    /// The server's download URL, trimmed; else the download form of the play URL.
    QString downloadUrl;
    /// The file's path as the server reported it, else the play URL.
    QString path;
    /// The server's group name for the file; may be empty.
    QString groupName;

    bool operator==(const EntryServerMediaHit &) const = default;
};

using EntryServerMediaHits = QList<EntryServerMediaHit>;
