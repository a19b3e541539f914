/*
 * Holds one episode as a comparable value whose fields the meta-object system reads as properties.
 * fromJson builds it from one JSON object, while episodeRef joins the season and episode numbers
 * into the short name by way of the static episodeRefOf.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One episode of a series.
class LibraryTvEpisode
{
    Q_GADGET
    Q_PROPERTY(int seasonNumber MEMBER seasonNumber FINAL)
    Q_PROPERTY(int episodeNumber MEMBER episodeNumber FINAL)
    Q_PROPERTY(int tmdbEpisodeId MEMBER tmdbEpisodeId FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString airDate MEMBER airDate FINAL)
    Q_PROPERTY(QVariant runtime READ runtimeValue FINAL)
    Q_PROPERTY(QString stillPath MEMBER stillPath FINAL)
    Q_PROPERTY(QString stillUrl MEMBER stillUrl FINAL)
    Q_PROPERTY(QString syncedAt MEMBER syncedAt FINAL)
    Q_PROPERTY(bool watched MEMBER watched FINAL)
    /// The episode's name in resume points and redeems, such as 1x03.
    Q_PROPERTY(QString episodeRef READ episodeRef FINAL)

public:
    int seasonNumber = 0;
    int episodeNumber = 0;
    int tmdbEpisodeId = 0;
    QString title;
    QString airDate;
    // None is kept apart from 0, so an unknown runtime needs no marker number; the property reads
    // it through runtimeValue.
    std::optional<int> runtime;
    QString stillPath;
    QString stillUrl;
    QString syncedAt;
    bool watched = false;

    static LibraryTvEpisode fromJson(const QJsonObject &json);
    static QString episodeRefOf(int seasonNumber, int episodeNumber);

    // Worked out from the current numbers on each call, so it cannot go stale when either field
    // changes.
    QString episodeRef() const { return episodeRefOf(seasonNumber, episodeNumber); }
    QVariant runtimeValue() const;

    bool operator==(const LibraryTvEpisode &) const = default;
};

Q_DECLARE_METATYPE(LibraryTvEpisode)
