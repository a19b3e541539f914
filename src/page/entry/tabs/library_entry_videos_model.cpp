/*
 * Builds the videos pane's rows from the detail map and opens a chosen video outside the client.
 * Setting the detail or the locale name runs recompute(), which groups the records by type and
 * makes one card per video. Each card carries its full record, which comes back through
 * openVideo() and is turned into a target, checked and handed to the URL opener in a coroutine.
 */
#include "page/entry/tabs/library_entry_videos_model.h"

#include "core/app_state.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "page/entry/hero/library_entry_hero_banner_model.h"
#include "shell/shell_services.h"
#include "utils/library_entry_videos.h"
#include "widget/kit/ui_kit.h"

#include <QJsonObject>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// Read afresh on each call, from the default configuration when there is no AppState.
VideoOrigins videoOrigins()
{
    const AppState *state = AppState::current();
    const AppConfig config = state ? state->config() : AppConfig::defaults();
    return {config.thumbnailOrigin, config.vimeoThumbnailOrigin, config.youtubeWebOrigin};
}

} // namespace

void LibraryEntryVideosModel::setDetail(const QVariant &detail)
{
    _detail = detail;
    recompute();
}

void LibraryEntryVideosModel::setLocaleName(const QString &name)
{
    if (_localeName == name)
        return;
    _localeName = name;
    recompute();
}

void LibraryEntryVideosModel::recompute()
{
    const QJsonObject entry = LibraryEntryHeroBannerModel::detailObject(_detail);
    const QList<QJsonObject> records = entryVideoRecords(objectIfObject(entry, u"videos").value_or(QJsonObject()));
    // Labels and the badge come from the S current at this moment and are stored as text in the
    // rows, so they are renewed only when recompute() runs again.
    const S *texts = S::current();
    const auto lookup = [texts](const QString &key) { return texts->lookup(key); };
    const QString official = texts->libraryDetailVideoOfficialBadge();
    const VideoOrigins origins = videoOrigins();

    _rows.clear();
    for (const VideoTypeGroup &group :
         groupEntryVideos(records, VideoInterfaceLocale::fromLocaleName(_localeName), lookup)) {
        QVariantList cards;
        for (const QJsonObject &video : group.videos) {
            cards.append(QVariantMap {
                {u"name"_s, jsonTextForm(video.value(u"name")).trimmed()},
                {u"detailLine"_s, videoDetailLine(video, official)},
                {u"thumbnailUrl"_s, videoThumbnailUrl(video, origins)},
                {u"record"_s, video.toVariantMap()},
            });
        }
        // A group labelled "Trailers" gets the title "Trailers:".
        _rows.append(QVariantMap {{u"title"_s, QString(group.label + u':')}, {u"videos"_s, cards}});
    }
    Q_EMIT detailChanged();
}

void LibraryEntryVideosModel::openVideo(const QVariantMap &record)
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    openVideoTask(record);
}

// The record is taken by value because a coroutine keeps only a reference to a reference
// parameter, and the caller's map may be gone after a suspension.
QCoro::Task<> LibraryEntryVideosModel::openVideoTask(QVariantMap record)
{
    // The model can be destroyed while the opening is awaited, so after that point it is reached
    // only through this pointer.
    QPointer<LibraryEntryVideosModel> self(this);
    const QString target = videoOpenTarget(QJsonObject::fromVariantMap(record), videoOrigins());
    QUrl url;
    // url is used only after Openable; the other two results show their own message and end here.
    switch (checkVideoTarget(target, &url)) {
    case VideoTargetCheck::Missing:
        showError(S::current()->libraryVideoOpenError());
        co_return;
    case VideoTargetCheck::Invalid:
        showError(S::current()->libraryVideoUrlInvalid());
        co_return;
    case VideoTargetCheck::Openable:
        break;
    }
    QPointer<UrlOpener> urlOpener(opener());
    bool opened = false;
    if (urlOpener) {
        try {
            QCoro::Task<bool> opening = urlOpener->open(url, UrlOpener::Mode::ExternalApplication);
            opened = co_await std::move(opening);
        } catch (const std::exception &) {
            opened = false;
        }
    }
    // A missing opener, a false result and an exception all leave opened false and share this
    // message.
    if (self && !opened)
        self->showError(S::current()->libraryVideoOpenError());
}

UrlOpener *LibraryEntryVideosModel::opener() const
{
    // An opener set by hand wins; otherwise the QML engine's is used, and the result is null for a
    // model that has no engine.
    if (_opener)
        return _opener;
    QQmlEngine *engine = qmlEngine(this);
    return engine ? ShellServices::fromEngine(engine)->urlOpener() : nullptr;
}

void LibraryEntryVideosModel::showError(const QString &message)
{
    // Without a QML engine there is nowhere to show the message, and it is dropped.
    if (QQmlEngine *engine = qmlEngine(this))
        UiKit::of(engine)->showCustomSnackBar(message, -1);
}
