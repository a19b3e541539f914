#pragma once

#include "model/library/library_tv_episode.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>

/// One season of a series with its episodes in the site's order.
class LibraryTvSeason
{
    Q_GADGET
    Q_PROPERTY(int seasonNumber MEMBER seasonNumber FINAL)
    Q_PROPERTY(QList<LibraryTvEpisode> episodes MEMBER episodes FINAL)

public:
    int seasonNumber = 0;
    QList<LibraryTvEpisode> episodes;

    static LibraryTvSeason fromJson(const QJsonObject &json);

    bool operator==(const LibraryTvSeason &) const = default;
};

Q_DECLARE_METATYPE(LibraryTvSeason)
