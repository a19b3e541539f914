#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>

/// The pictures of the sample catalogue's entries that have none of their own: a poster for every entry
/// ("entry-{id}-poster.jpg", 2:3) and a backdrop for its detail ("entry-{id}-backdrop.jpg", 16:9). Each is
/// drawn from the entry's id alone, so it is the same picture in every run, at the width the size segment
/// asks for, and encoded as JPEG. Pictures are drawn when first asked for and kept in a cache of bounded
/// size, so a catalogue of any size costs nothing until it is scrolled.
class SampleSiteGeneratedPictures
{
public:
    /// The cache holds at most this many bytes of encoded pictures.
    static constexpr qsizetype cacheBytes = 48 * 1024 * 1024;

    static QString posterFile(int entryId);
    static QString backdropFile(int entryId);

    /// The JPEG of a generated file at a size segment ("w342"); empty for a file that names no generated
    /// picture or a size that is no width between 16 and 1280.
    QByteArray picture(const QString &file, const QString &size);

private:
    QCache<QString, QByteArray> _cache {cacheBytes};
};
