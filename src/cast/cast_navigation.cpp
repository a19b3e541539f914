/*
 * Reopens the player page from the playback context held by the cast service. The context is
 * copied into the page's properties before the wait, so they do not change when the cast ends
 * while the page is open.
 */
#include "cast/cast_navigation.h"

#include "cast/cast_service.h"
#include "shell/routing/app_navigation.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

QCoro::Task<void> CastNavigation::openCastPlayer(CastService &service, AppNavigation *navigation)
{
    if (service.playerPageVisible() || !service.playbackContext() || !navigation)
        co_return;
    const CastPlaybackContext &context = *service.playbackContext();
    // An entryId of 0 stands for a cast without an entry.
    QVariantMap properties {
        {u"mediaUrl"_s, context.url},
        {u"metadataSourceUrl"_s, context.metadataUrl},
        {u"episodeRef"_s, context.episodeRef},
        {u"title"_s, context.title},
        {u"entryId"_s, context.entryId.value_or(0)},
        {u"thumbnailUrl"_s, context.thumbnailUrl},
        {u"contentType"_s, context.contentType},
    };
    auto page = navigation->pushPlayerPage(std::move(properties));
    co_await page;
}
