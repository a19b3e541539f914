#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

/// What the media double answers on one path.
struct MediaDoubleRoute
{
    int status = 200;
    /// Sent as "Content-Type" unless empty.
    QByteArray contentType;
    /// The body: these bytes, or the file at `filePath`, or `generatedSize` bytes of `pattern` repeated.
    QByteArray body;
    QString filePath;
    qint64 generatedSize = -1;
    QByteArray pattern;
    /// A body without end (of `pattern` repeated); no length is announced.
    bool endless = false;
    /// Whether a "Range" request gets 206 with that range (or 416).
    bool honoursRange = true;
    /// "Location" of a redirect; the status should then be a 3xx.
    QByteArray location;
    /// Paces the body at this rate when above 0.
    qint64 bytesPerSecond = 0;
    /// Drops the connection after this many body bytes when not negative, short of the announced length.
    qint64 breakAfter = -1;
    /// Further header fields.
    QList<std::pair<QByteArray, QByteArray>> headers;
};
