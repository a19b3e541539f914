#pragma once

#include <QString>
#include <QStringList>

/// The technical facts of one media file, as ffprobe reports them and condensed for the media information
/// sheet. Empty texts, empty lists and zeros stand for what is not known.
struct FileMetadata
{
    /// What a subtitle stream without a usable language tag is listed as: a neutral tag, never a word of one
    /// language (the sheet shows it in the member's language).
    static constexpr QStringView untaggedSubtitle = u"und";

    /// Bytes / 1,048,576; 0 when unknown.
    double sizeMb = 0;
    /// The extension handed in by the caller, unchanged.
    QString ext;
    double durationSec = 0;
    /// "1920x1080", or empty.
    QString resolution;
    /// "4K", "1440p", "1080p", "720p", "480p", "360p", or empty.
    QString quality;
    QString videoCodec;
    int fps = 0;
    /// "1235 kbps", or empty.
    QString bitrate;
    /// "16:9", or empty.
    QString aspectRatio;
    /// Distinct values, in stream order.
    QStringList audioCodecs;
    QStringList audioLanguages;
    QStringList subtitleLanguages;

    /// The record of a file ffprobe told nothing about: only its size and extension.
    static FileMetadata empty(double sizeMb, const QString &ext)
    {
        FileMetadata metadata;
        metadata.sizeMb = sizeMb;
        metadata.ext = ext;
        return metadata;
    }

    bool operator==(const FileMetadata &) const = default;
};
