/*
 * Carries a press from the redeem post to the opened media as a chain of coroutines: redeemAndOpen
 * starts redeem, which posts and then hands over to playOnline or openDownload by the request's
 * mode. The set of busy keys is the lock against a double press, and it is released once the reply
 * is in, before the player or the download opens. Page and control may go away during a wait, so
 * this object and the control are held by QPointer, and snack bars and the player depend on
 * shown().
 */
#include "page/entry/files/library_entry_redeemer.h"

#include "api/api_result_view.h"
#include "api/media/reelmonde_server_stream_access.h"
#include "api/reelmonde_api.h"
#include "core/reelmonde_server_stream_url.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/entry_data_cache.h"
#include "page/entry/files/library_entry_media_texts.h"
#include "page/entry/files/local_media_file_check.h"
#include "page/entry/library_entry_qml_values.h"
#include "shell/local_file_opener.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"
#include "shell/url_opener.h"
#include "widget/kit/library_logging.h"
#include "widget/kit/ui_kit.h"
#include "widget/media/media_info_extensions.h"

#include <QJSValue>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <QCoro/QCoroSignal>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The calling control is still on screen: alive and, for an item, visible in a window.
bool isShown(const QObject *context)
{
    if (!context)
        return false;
    if (const auto *item = qobject_cast<const QQuickItem *>(context))
        return item->isVisible() && item->window();
    return true;
}

std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

} // namespace

LibraryEntryRedeemer::LibraryEntryRedeemer(EntryDataCache *cache, QObject *parent)
    : QObject(parent)
    , _cache(cache)
{
}

void LibraryEntryRedeemer::redeemAndOpen(LibraryEntryRedeemRequest request, QObject *context)
{
    // Whether the control is an item is noted now, because the pointer to a destroyed control
    // turns null and can no longer tell.
    QCoro::Task<> action = redeem(std::move(request), Caller {context, qobject_cast<QQuickItem *>(context) != nullptr});
    // QCoro tasks start at once, so redeem has already marked its key busy when this returns; a
    // second press in the next event finds the mark.
    QCoro::connect(std::move(action), this, [] {});
}

QStringList LibraryEntryRedeemer::busyKeys() const
{
    QStringList keys(_busyKeys.cbegin(), _busyKeys.cend());
    // A QSet has no stable order; sorted, the same keys give the same list.
    keys.sort();
    return keys;
}

QCoro::Task<> LibraryEntryRedeemer::redeem(LibraryEntryRedeemRequest request, Caller caller)
{
    // Taken once and used for both marks, so the key released after the reply is the one that was
    // set.
    const QString key = request.uiKey();
    if (_busyKeys.contains(key))
        co_return;
    // The page can take this object with it while the post runs; after the wait no member may be
    // touched before this pointer is tested.
    QPointer<LibraryEntryRedeemer> self(this);
    setBusy(key, true);

    ReelmondeApi::AporteRedeem redeem;
    redeem.entryId = request.entryId;
    redeem.mode = request.mode;
    redeem.fileName = request.fileName;
    redeem.label = request.label;
    redeem.displayLabel = trimmedOrNone(request.displayLabel);
    redeem.episodeRef = request.episodeRef;
    redeem.source = request.redeemSource;
    // The site keeps the storage form: a media server's access token never leaves for it.
    if (request.mediaUrlOverride)
        redeem.mediaUrl = ReelmondeServerStreamUrl::forProgressStorage(*request.mediaUrlOverride);
    qCDebug(lcLibrary).noquote() << u"[library][redeem] start entryId="_s + QString::number(request.entryId)
            + u" mode="_s + request.mode + u" source="_s + request.redeemSource;
    QCoro::Task<QVariantMap> posting = ReelmondeApi::postLibraryEntryAporteRedeem(std::move(redeem));
    const QVariantMap reply = co_await std::move(posting);
    if (!self)
        co_return;
    // Released before the result is looked at, so that a failed redeem can be pressed again. The
    // signal may make the page re-create its rows, so from here on the pressed button can be gone,
    // which shown() allows for.
    setBusy(key, false);

    const bool success = ApiResultView(reply).ok();
    qCDebug(lcLibrary).noquote() << u"[library][redeem] done entryId="_s + QString::number(request.entryId)
            + u" mode="_s + request.mode + u" success="_s + (success ? u"true"_s : u"false"_s);
    if (!success) {
        const QString message = ApiResultView(reply).errorText().trimmed();
        // The reply's error text is shown only in the form userFacingAporteMessage gives it; when
        // that gives none, the general error text stands in.
        snack(EntryDataCache::userFacingAporteMessage(message).value_or(S::current()->libraryEntryContentRedeemError()),
              -1, caller);
        co_return;
    }
    const QString media = LibraryEntryMediaTexts::safeText(reply.value(u"media_url"_s));
    // Asked for as soon as the redeem succeeded, before the media is checked, since the use counts
    // even if no URL came back or the opening fails later.
    _cache->loadEntryAporte(request.entryId);
    if (media.isEmpty()) {
        snack(S::current()->libraryMediaUrlMissing(), -1, caller);
        co_return;
    }
    // The test is for "DD" alone, so a mode other than that plays, not just "ON".
    if (request.mode != LibraryEntryRedeemRequest::download) {
        QCoro::Task<> playing = playOnline(std::move(request), media, caller);
        co_await std::move(playing);
        co_return;
    }
    // A reply without a readable ticket count is reported to the member as "0".
    const QString spent = LibraryEntryMediaTexts::safeText(reply.value(u"spent_tickets"_s));
    QCoro::Task<> opening = openDownload(std::move(request), media, spent.isEmpty() ? u"0"_s : spent, caller);
    co_await std::move(opening);
}

QCoro::Task<> LibraryEntryRedeemer::playOnline(LibraryEntryRedeemRequest request, QString media, Caller caller)
{
    // A reply that comes after the member has left opens no player. A download differs:
    // openDownload goes on, and only its snack bars are held back.
    if (!shown(caller))
        co_return;
    QPointer<LibraryEntryRedeemer> self(this);
    QCoro::Task<QString> refreshing = ReelmondeServerStreamAccess::playbackUrl(media);
    const QString url = co_await std::move(refreshing);
    QPointer<AppNavigation> pages(navigation());
    if (!self || !shown(caller) || !pages)
        co_return;
    const int entryId = request.entryId;
    const QVariantMap properties = playerProperties(request, url, pageCardFor(entryId));
    QCoro::Task<QVariant> player = pages->pushPlayerPage(properties);
    co_await std::move(player);
    if (!self)
        co_return;
    // "Continue" follows the resume point the player saved; then the played marks and tickets.
    if (_resumeSetsReload) {
        QCoro::Task<> reloading = _resumeSetsReload();
        co_await std::move(reloading);
        if (!self)
            co_return;
    }
    // The entry was already reloaded after the redeem; this second load picks up what changed
    // during the playback.
    _cache->loadEntryAporte(entryId);
}

QCoro::Task<> LibraryEntryRedeemer::openDownload(LibraryEntryRedeemRequest request, QString media, QString spentTickets,
                                                 Caller caller)
{
    QPointer<LibraryEntryRedeemer> self(this);
    // A launch URL in the request, unless blank, wins over the media the site answered.
    const QString target = trimmedOrNone(request.downloadLaunchUrl).value_or(media);
    bool opened = false;
    if (mediaInfoIsRemoteUrl(target)) {
        const QUrl url(target, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) {
            snack(S::current()->libraryDownloadUrlInvalid(), -1, caller);
            co_return;
        }
        QCoro::Task<bool> opening = openWebUrl(url);
        opened = co_await std::move(opening);
    } else if (target.contains(u"://"_s) && !target.startsWith(u"file://"_s, Qt::CaseInsensitive)) {
        // Only web addresses and files of this computer are handed to the system.
        snack(S::current()->libraryDownloadUrlInvalid(), -1, caller);
        co_return;
    } else {
        QCoro::Task<bool> opening = openLocalFile(target);
        opened = co_await std::move(opening);
    }
    // The opening may outlast the page; the snack bars below need the members of a living object.
    if (!self)
        co_return;
    if (opened)
        snack(S::current()->libraryDownloadStarted(spentTickets), 1, caller);
    else
        snack(S::current()->libraryDownloadStartError(), -1, caller);
}

// A missing opener and a std::exception thrown by it both come back as false, so openDownload has
// one error path and the exception does not travel up the chain.
QCoro::Task<bool> LibraryEntryRedeemer::openWebUrl(QUrl url)
{
    QPointer<UrlOpener> opener(urlOpener());
    if (!opener)
        co_return false;
    try {
        QCoro::Task<bool> opening = opener->open(url, UrlOpener::Mode::Default);
        co_return co_await std::move(opening);
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<bool> LibraryEntryRedeemer::openLocalFile(QString path)
{
    // The opener gets the path that the check returned, not the text passed in, and is not called
    // at all when the check returns none.
    const std::optional<QString> file = LocalMediaFileCheck::openablePath(path);
    QPointer<LocalFileOpener> opener(localFileOpener());
    if (!file || !opener)
        co_return false;
    try {
        QCoro::Task<bool> opening = opener->open(*file);
        co_return co_await std::move(opening);
    } catch (const std::exception &) {
        co_return false;
    }
}

std::optional<QString> LibraryEntryRedeemer::metadataSourceUrlForPlayer(const QString &playbackUrl,
                                                                        const std::optional<QString> &override)
{
    const QString local = override.value_or(QString()).trimmed();
    if (!local.isEmpty() && !mediaInfoIsRemoteUrl(local))
        return local;
    if (mediaInfoIsRemoteUrl(playbackUrl))
        return std::nullopt;
    return playbackUrl;
}

QString LibraryEntryRedeemer::playerTitle(const std::optional<QString> &displayLabel, const QString &label)
{
    if (const std::optional<QString> display = trimmedOrNone(displayLabel))
        return *display;
    if (const QString trimmed = label.trimmed(); !trimmed.isEmpty())
        return trimmed;
    return S::current()->libraryWatchOnlineLabel();
}

QVariantMap LibraryEntryRedeemer::playerProperties(const LibraryEntryRedeemRequest &request, const QString &playbackUrl,
                                                   const QVariant &card)
{
    // Without a card the player still starts: the entry is then null, the thumbnail empty, and the
    // content type comes from the request or the playlist.
    const std::optional<LibraryEntry> entry = LibraryEntryQmlValues::entryCard(card);
    const std::optional<SeriesEpisodePlaylist> &playlist = request.episodePlaylist;
    std::optional<QString> contentType;
    if (entry && !entry->contentType.trimmed().isEmpty())
        contentType = entry->contentType;
    else if (trimmedOrNone(request.contentType))
        contentType = trimmedOrNone(request.contentType);
    else if (playlist)
        contentType = trimmedOrNone(playlist->contentType);
    // An episode of a playlist is titled as the next one will be: its reference and its name.
    const QString title = playerTitle(request.displayLabel, request.label);
    // The page's text properties read an empty text as none.
    return {
        {u"mediaUrl"_s, playbackUrl},
        {u"metadataSourceUrl"_s, metadataSourceUrlForPlayer(playbackUrl, request.mediaUrlOverride).value_or(QString())},
        {u"episodeRef"_s, trimmedOrNone(request.episodeRef).value_or(QString())},
        {u"title"_s, playlist ? playlist->currentTitleLine(title) : title},
        {u"entryId"_s, request.entryId},
        {u"entry"_s, entry ? QVariant::fromValue(*entry) : QVariant::fromValue(nullptr)},
        {u"thumbnailUrl"_s, entry ? entry->thumbnailUrl : QString()},
        {u"contentType"_s, contentType.value_or(QString())},
        {u"episodePlaylist"_s, playlist ? QVariant::fromValue(*playlist) : QVariant::fromValue(nullptr)}};
}

// The page is asked for its cards at the time of the call, after the waits of the redeem, so the
// list is the current one. Items that do not read as an entry are passed over and the first match
// wins. An invalid variant means no card, which playerProperties accepts.
QVariant LibraryEntryRedeemer::pageCardFor(int entryId) const
{
    if (!_pageEntries)
        return {};
    for (const QVariant &item : _pageEntries()) {
        if (const std::optional<LibraryEntry> entry = LibraryEntryQmlValues::entryCard(item);
            entry && entry->id == entryId)
            return QVariant::fromValue(*entry);
    }
    return {};
}

void LibraryEntryRedeemer::setUiKit(UiKit *kit)
{
    _kit = kit;
}

void LibraryEntryRedeemer::setPage(QQuickItem *page)
{
    _page = page;
}

void LibraryEntryRedeemer::setNavigation(AppNavigation *navigation)
{
    _navigation = navigation;
}

void LibraryEntryRedeemer::setUrlOpener(UrlOpener *opener)
{
    _urlOpener = opener;
}

void LibraryEntryRedeemer::setLocalFileOpener(LocalFileOpener *opener)
{
    _localFileOpener = opener;
}

// The engine is found through the parent, at each call. Without a parent or an engine the result
// is null, and the getters below then report their service as absent.
ShellServices *LibraryEntryRedeemer::shellServices() const
{
    QQmlEngine *engine = parent() ? qmlEngine(parent()) : nullptr;
    return engine ? ShellServices::fromEngine(engine) : nullptr;
}

AppNavigation *LibraryEntryRedeemer::navigation() const
{
    // The object set by hand wins while it lives; once it is destroyed the QPointer is null and
    // the engine's own serves again. The two openers below follow the same rule.
    if (_navigation)
        return _navigation;
    ShellServices *services = shellServices();
    return services ? services->navigation() : nullptr;
}

UrlOpener *LibraryEntryRedeemer::urlOpener() const
{
    if (_urlOpener)
        return _urlOpener;
    ShellServices *services = shellServices();
    return services ? services->urlOpener() : nullptr;
}

LocalFileOpener *LibraryEntryRedeemer::localFileOpener() const
{
    if (_localFileOpener)
        return _localFileOpener;
    ShellServices *services = shellServices();
    return services ? services->localFileOpener() : nullptr;
}

void LibraryEntryRedeemer::setBusy(const QString &key, bool busy)
{
    // The condition also does the removal: for busy it asks whether the key is already in,
    // otherwise it takes the key out and asks whether there was one. When nothing changes it
    // returns, so the signal is sent only for a real change.
    if (busy ? _busyKeys.contains(key) : !_busyKeys.remove(key))
        return;
    if (busy)
        _busyKeys.insert(key);
    Q_EMIT busyKeysChanged();
}

// While the control lives it alone decides, even if the page is visible. Once it is gone, the page
// decides if the control was an item; for a non-item or a null context the answer is false.
bool LibraryEntryRedeemer::shown(const Caller &caller) const
{
    if (caller.control)
        return isShown(caller.control);
    return caller.item && isShown(_page);
}

void LibraryEntryRedeemer::snack(const QString &message, int type, const Caller &caller)
{
    if (!_kit || !shown(caller))
        return;
    // A control that is gone or is not an item cannot be handed to the kit, so the page takes its
    // place.
    auto *item = qobject_cast<QQuickItem *>(caller.control);
    _kit->showCustomSnackBar(message, type, item ? item : _page.data());
}
