/*
 * Turns the page's search, contribution and redeem state for one entry into the nested variant
 * lists a QML card shows, and turns button presses into redeem requests. Signals about the entry
 * or its search lead to pullFromController, which copies the state into members and ends in
 * rebuild, where the hits are grouped into rows. Button state stays out of the rows: playAction
 * and downloadAction compute it on demand from the members, and a revision counter tells when to
 * ask again. The press handlers ask the same two methods, so a button and its press follow the
 * same rules.
 */
#include "page/entry/files/library_entry_own_files_model.h"

#include "api/media/reelmonde_server_registry.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "page/entry/files/library_entry_file_names.h"
#include "page/entry/files/library_entry_media_texts.h"
#include "page/entry/files/library_entry_own_files_grouping.h"
#include "page/entry/library_entry_qml_values.h"
#include "utils/series_episode_playlist_builder.h"
#include "widget/kit/ui_kit.h"
#include "widget/media/media_info_extensions.h"
#include "widget/media/media_info_rows_builder.h"
#include "widget/media/media_info_sheet.h"
#include "widget/media/media_info_vintorium_urls.h"

#include <QJSValue>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

QVariantMap mapAt(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // A missing key or a value of another type gives an empty map, so later lookups in it simply
    // find nothing.
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

/// The media identities of an access list's items, empty ones left out.
QSet<QString> mediaKeys(const QVariantMap &access, const QString &key)
{
    QSet<QString> keys;
    const QVariant value = access.value(key);
    if (value.typeId() != QMetaType::QVariantList)
        return keys;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() == QMetaType::QVariantMap || item.typeId() == QMetaType::QVariantList)
            continue;
        // The keys go through the same normalisation that playAction and downloadAction apply to a
        // play URL; without it on both sides the lookups would miss.
        const QString mediaKey = LibraryEntryMediaTexts::normalizeLocalPathKey(LibraryEntryMediaTexts::safeText(item));
        if (!mediaKey.isEmpty())
            keys.insert(mediaKey);
    }
    return keys;
}

bool exactlyTrue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // The type is checked first because QVariant::toBool would also turn the number 1 or the text
    // "true" into true. Here such values, like a missing key, count as false.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

LibraryEntryOwnFilesModel::LibraryEntryOwnFilesModel(QObject *parent)
    : QObject(parent)
{
    // Whether the user is a member decides what accessFrom grants, so a change of user has to read
    // the access again.
    if (AppState *state = AppState::current())
        connect(state, &AppState::currentUserChanged, this, &LibraryEntryOwnFilesModel::pullFromController);
}

void LibraryEntryOwnFilesModel::setController(LibraryEntryNavigatorController *controller)
{
    // Returning early for the same controller keeps the signals below from being connected twice.
    if (_controller == controller)
        return;
    if (_controller) {
        // The search and the redeemer are objects of their own: stop hearing them with their controller.
        _controller->disconnect(this);
        // The lambdas below are connected with this object as their context, so disconnecting it
        // as the receiver drops them together with the plain member slots.
        _controller->serverSearch()->disconnect(this);
        _controller->redeemer()->disconnect(this);
    }
    _controller = controller;
    if (_controller) {
        connect(_controller, &LibraryEntryNavigatorController::entryDataChanged, this, [this](int entryId) {
            if (entryId == this->entryId())
                pullFromController();
        });
        connect(_controller, &LibraryEntryNavigatorController::currentChanged, this, [this] {
            // A card with an id of its own fixes the entry, so moving to another one on the page
            // does not concern it. Without one, entryId() follows the controller's current entry
            // and everything has to be read again.
            if (!_card || _card->id < 1)
                pullFromController();
        });
        LibraryEntryServerSearch *search = _controller->serverSearch();
        connect(search, &LibraryEntryServerSearch::changed, this, [this](int entryId) {
            if (entryId == this->entryId())
                pullFromController();
        });
        connect(search, &LibraryEntryServerSearch::resumeSetsChanged, this,
                &LibraryEntryOwnFilesModel::pullFromController);
        LibraryEntryRedeemer *redeemer = _controller->redeemer();
        connect(redeemer, &LibraryEntryRedeemer::busyKeysChanged, this, [this, redeemer] {
            // Kept in a named list because both iterators must come from the same one. Busy keys
            // touch the buttons alone, so no rows are rebuilt here.
            const QStringList busy = redeemer->busyKeys();
            setBusyKeys(QSet<QString>(busy.cbegin(), busy.cend()));
        });
    }
    Q_EMIT controllerChanged();
    pullFromController();
}

void LibraryEntryOwnFilesModel::setEntry(const QVariant &entry)
{
    _entry = entry;
    // The card has to be set before the pull below, since entryId() reads it to choose whose state
    // is fetched. A content type left blank here can be filled from the detail during that pull.
    _card = LibraryEntryQmlValues::entryCard(entry);
    _contentType = _card ? _card->contentType.trimmed() : QString();
    Q_EMIT entryChanged();
    pullFromController();
}

int LibraryEntryOwnFilesModel::entryId() const
{
    // The card's id wins over the page's current entry. 0 stands for no entry, which is why
    // callers test for at least 1.
    if (_card && _card->id > 0)
        return _card->id;
    return _controller ? _controller->currentEntryId() : 0;
}

LibraryEntryOwnFilesModel::Access LibraryEntryOwnFilesModel::accessFrom(const QVariantMap &entryAporte,
                                                                        bool vintoriumMember)
{
    const QVariantMap aporte = mapAt(entryAporte, u"aporte"_s);
    const QVariantMap access = mapAt(entryAporte, u"access"_s);
    Access result;
    result.downloadPrice = LibraryEntryMediaTexts::safeText(aporte.value(u"tickets_descarga"_s));
    result.onlinePrice = LibraryEntryMediaTexts::safeText(aporte.value(u"tickets_online"_s));
    // A member needs the flag to be a real true: with "tickets_ok_online" missing, onlineAllowed
    // becomes false. For anyone else the flags are not looked at. Prices and redeemed keys are
    // read in both cases.
    result.downloadAllowed = !vintoriumMember || exactlyTrue(access, u"tickets_ok_download"_s);
    result.onlineAllowed = !vintoriumMember || exactlyTrue(access, u"tickets_ok_online"_s);
    result.downloadedKeys = mediaKeys(access, u"user_folder_download_media_urls"_s);
    result.playedKeys = mediaKeys(access, u"user_folder_online_media_urls"_s);
    return result;
}

void LibraryEntryOwnFilesModel::setSearchState(bool running, const std::optional<EntryServerMediaHits> &hits)
{
    _searching = running;
    // No value and an empty list mean different things: without a value the searching row shows
    // even when nothing runs, while an empty list with no search running makes noResults() true.
    _hits = hits;
    rebuild();
}

void LibraryEntryOwnFilesModel::setActivePlaybackMediaKeys(const QSet<QString> &keys)
{
    // Only the buttons depend on these keys, so the rows stay. Unlike the pull, this setter raises
    // the revision even when the set is equal to the old one.
    _activeMediaKeys = keys;
    actionsUpdated();
}

void LibraryEntryOwnFilesModel::setBusyKeys(const QSet<QString> &keys)
{
    _busyKeys = keys;
    actionsUpdated();
}

void LibraryEntryOwnFilesModel::setAccess(const Access &access)
{
    _access = access;
    actionsUpdated();
}

void LibraryEntryOwnFilesModel::actionsUpdated()
{
    // QML does not track what an invokable method reads. A binding that also reads this number is
    // evaluated again when it changes, and so asks for the actions anew.
    ++_actionsRevision;
    Q_EMIT actionsChanged();
}

void LibraryEntryOwnFilesModel::setFolderCards(bool folderCards)
{
    _folderCards = folderCards;
    rebuild();
}

void LibraryEntryOwnFilesModel::setDisplayTitle(const QString &title)
{
    // No rebuild follows because the title is not part of the rows; it is read when a request or a
    // playlist is built.
    _displayTitle = title;
}

void LibraryEntryOwnFilesModel::pullFromController()
{
    const int id = entryId();
    // Without a controller or a valid entry the held values stay untouched and only the rows are
    // rebuilt, so what was given through the setters survives.
    if (_controller && id >= 1) {
        const AppState *state = AppState::current();
        const bool vintoriumMember = state && state->currentUser().reelmondeVintoriumUser;
        const Access access = accessFrom(_controller->cache()->aporte(id), vintoriumMember);
        const QStringList busyList = _controller->redeemer()->busyKeys();
        const QSet<QString> busy(busyList.cbegin(), busyList.cend());
        LibraryEntryServerSearch *search = _controller->serverSearch();
        _searching = search->running(id);
        _hits = search->hasHits(id) ? std::optional(search->hits(id)) : std::nullopt;
        const QSet<QString> activeKeys = search->activePlaybackMediaKeys();
        // The pull runs for many signals, so the revision is raised only when something the
        // buttons read has changed. All three members are assigned before the signal, so a
        // listener never sees new access next to old busy keys.
        if (!(access == _access) || busy != _busyKeys || activeKeys != _activeMediaKeys) {
            _access = access;
            _busyKeys = busy;
            _activeMediaKeys = activeKeys;
            actionsUpdated();
        }
        // The helpers below take a card, so a missing one is replaced by a default entry carrying
        // just the id, which leaves the detail to supply the rest. It is a copy: _card itself does
        // not change.
        LibraryEntry card = _card.value_or(LibraryEntry());
        card.id = id;
        const QVariantMap detail = _controller->cache()->detail(id);
        _displayTitle
            = LibraryEntryMediaTexts::displayTitle(card, detail, _controller->pager()->fallbackInitialTitle());
        _folderCards = LibraryEntryMediaTexts::localDirectoriesOnlyFor(card, detail);
        // As the contribution card reads it: the card's, else the detail's.
        _contentType = !card.contentType.trimmed().isEmpty()
            ? card.contentType.trimmed()
            : LibraryEntryMediaTexts::safeText(detail.value(u"content_type"_s));
    }
    rebuild();
}

void LibraryEntryOwnFilesModel::rebuild()
{
    QVariantList servers;
    // With no stored result this is an empty list, which gives no groups and therefore an empty
    // list of servers.
    const EntryServerMediaHits hits = _hits.value_or(EntryServerMediaHits());
    const QList<LibraryEntryOwnFilesGrouping::Group> groups
        = LibraryEntryOwnFilesGrouping::groupByServer(hits, ReelmondeServerRegistry::enabledServers());
    for (const LibraryEntryOwnFilesGrouping::Group &group : groups) {
        // "first" is read before this server is appended, so it is true for the first group alone.
        QVariantMap server {{u"label"_s, group.name}, {u"first"_s, servers.isEmpty()}};
        const QList<LibraryEntryOwnFilesGrouping::Group> folders = _folderCards
            ? LibraryEntryOwnFilesGrouping::groupMediaHitsByFolder(group.hits)
            : QList<LibraryEntryOwnFilesGrouping::Group>();
        // False when folder cards are switched off, as the list is then empty, and also when not
        // one folder has a name. Either way the server shows plain rows, in the order of the hits
        // rather than by file name.
        const bool anyNamed = std::any_of(folders.cbegin(), folders.cend(),
                                          [](const auto &folder) { return !folder.name.trimmed().isEmpty(); });
        QVariantList rows;
        QVariantList folderCards;
        if (anyNamed) {
            // Once one folder is named, the files without a folder get a card too, under a general
            // title, so that no hit drops out of the list.
            for (const LibraryEntryOwnFilesGrouping::Group &folder : folders) {
                QVariantList folderRows;
                for (const EntryServerMediaHit &hit : folder.hits)
                    folderRows.append(rowFor(hit));
                const QString title = folder.name.trimmed();
                // The key for 8 files in "Season 1" on "NAS" for entry 12 is "12|NAS|Season 1|8".
                // A ninth file makes a new key, so the card falls back to its initial state. A
                // server's only folder starts expanded.
                folderCards.append(
                    QVariantMap {{u"key"_s,
                                  QStringList {QString::number(entryId()), group.name, folder.name,
                                               QString::number(folder.hits.size())}
                                      .join(u'|')},
                                 {u"title"_s, title.isEmpty() ? S::current()->mediaSettingsTitle() : title},
                                 {u"initiallyExpanded"_s, folders.size() == 1},
                                 {u"rows"_s, folderRows}});
            }
        } else {
            for (const EntryServerMediaHit &hit : group.hits)
                rows.append(rowFor(hit));
        }
        // The three keys are set for every server, so the reader of the map finds both lists; the
        // one not in use is empty.
        server.insert(u"folderCards"_s, anyNamed);
        server.insert(u"folders"_s, folderCards);
        server.insert(u"rows"_s, rows);
        servers.append(server);
    }
    // Unchanged rows keep their delegates (and the focus, hover and scroll position on them).
    const QVariantList shown {_searching, searchingRowShown(), noResults(), hitCount(), entryId()};
    // The second comparison is needed because properties such as searching also announce
    // themselves through changed(). A search that starts while the hits stay the same alters no
    // server, yet must still be signalled.
    if (servers == _servers && shown == _shown)
        return;
    // Both are stored before the signal, since its listeners read servers() at once and the next
    // rebuild compares against them.
    _servers = servers;
    _shown = shown;
    Q_EMIT changed();
}

QVariantMap LibraryEntryOwnFilesModel::rowFor(const EntryServerMediaHit &hit) const
{
    // Names and episode reference are derived from the play URL, not from the hit's path, with the
    // same calls as in requestFor. A row therefore shows what its redeem will carry.
    const QString displayName = LibraryEntryFileNames::displayNameForMediaPath(hit.playUrl);
    return {
        {u"playUrl"_s, hit.playUrl},
        {u"downloadUrl"_s, hit.downloadUrl},
        {u"displayName"_s, displayName},
        {u"shortName"_s, LibraryEntryFileNames::compactFileNameForUi(displayName)},
        {u"episodeRef"_s,
         LibraryEntryFileNames::playbackRefForLocalPath(LibraryEntryFileNames::metadataPathForMediaInfo(hit.playUrl))}};
}

LibraryEntryFileAction LibraryEntryOwnFilesModel::playAction(const QString &playUrl) const
{
    // Two kinds of key are at work. Playback and earlier plays are looked up by the normalised
    // URL, while the busy state is looked up by the uiKey() of a request built for this file, so
    // it depends on what requestFor fills in.
    const QString mediaKey = LibraryEntryMediaTexts::normalizeLocalPathKey(playUrl);
    const S *texts = S::current();
    return LibraryEntryFileAction::from({.word = texts->playLabel(),
                                         .resumeWord = texts->continueWatchingContinue(),
                                         .busy = _busyKeys.contains(requestFor(playUrl, u"ON"_s).uiKey()),
                                         .inProgress = _activeMediaKeys.contains(mediaKey),
                                         .before = _access.playedKeys.contains(mediaKey),
                                         .allowed = _access.onlineAllowed,
                                         .price = _access.onlinePrice,
                                         .beforeTooltip = texts->libraryAporteAlreadyPlayed()});
}

LibraryEntryFileAction LibraryEntryOwnFilesModel::downloadAction(const QString &playUrl) const
{
    // Works like playAction, but sets no resume word and no progress, as unfinished playback has
    // no bearing on a download.
    const QString mediaKey = LibraryEntryMediaTexts::normalizeLocalPathKey(playUrl);
    const S *texts = S::current();
    return LibraryEntryFileAction::from({.word = texts->downloadLabel(),
                                         .busy = _busyKeys.contains(requestFor(playUrl, u"DD"_s).uiKey()),
                                         .before = _access.downloadedKeys.contains(mediaKey),
                                         .allowed = _access.downloadAllowed,
                                         .price = _access.downloadPrice,
                                         .beforeTooltip = texts->libraryAporteAlreadyDownloaded(),
                                         // A path ending in "/" names no file to download.
                                         .blocked = LibraryEntryFileNames::displayNameForMediaPath(playUrl).isEmpty()});
}

LibraryEntryRedeemRequest LibraryEntryOwnFilesModel::requestFor(const QString &playUrl, const QString &mode) const
{
    const QString displayName = LibraryEntryFileNames::displayNameForMediaPath(playUrl);
    LibraryEntryRedeemRequest request;
    request.episodeRef
        = LibraryEntryFileNames::playbackRefForLocalPath(LibraryEntryFileNames::metadataPathForMediaInfo(playUrl));
    request.fileName = displayName;
    request.label = LibraryEntryFileNames::compactFileNameForUi(displayName);
    request.mode = mode;
    request.displayLabel = _displayTitle;
    request.entryId = entryId();
    request.redeemSource = LibraryEntryRedeemRequest::sourceUserFolder.toString();
    request.mediaUrlOverride = playUrl;
    // An unknown content type leaves the request's own default in place instead of overwriting it
    // with an empty text.
    if (!_contentType.isEmpty())
        request.contentType = _contentType;
    return request;
}

std::optional<SeriesEpisodePlaylist> LibraryEntryOwnFilesModel::playlistFor(const QString &playUrl) const
{
    const EntryServerMediaHits hits = _hits.value_or(EntryServerMediaHits());
    // The URL must match exactly. For one that is not among the stored hits there is no playlist,
    // and playRequest still returns its request without one.
    const auto played = std::find_if(hits.cbegin(), hits.cend(),
                                     [&playUrl](const EntryServerMediaHit &hit) { return hit.playUrl == playUrl; });
    if (played == hits.cend())
        return std::nullopt;
    // The files of the played one's server, as the contribution's files are read: the builder keeps its folder.
    const QList<ReelmondeMediaServerRow> servers = ReelmondeServerRegistry::enabledServers();
    // Uses the same label as the grouping in rebuild, so the playlist draws on the files shown
    // under the same server, including those whose hit carries no server label.
    const QString server = LibraryEntryOwnFilesGrouping::resolveServerGroupLabel(*played, servers);
    SeriesEpisodePlaylistBuilder::Source source;
    // The items are handed to the builder in the order of the hits, not in the sorted order of the
    // folder cards.
    for (const EntryServerMediaHit &hit : hits) {
        if (LibraryEntryOwnFilesGrouping::resolveServerGroupLabel(hit, servers) != server)
            continue;
        const QString displayName = LibraryEntryFileNames::displayNameForMediaPath(hit.playUrl);
        const QVariantMap item {
            {u"file_name"_s, displayName},
            {u"label"_s, LibraryEntryFileNames::compactFileNameForUi(displayName)},
            {u"group_name"_s, LibraryEntryOwnFilesGrouping::folderOf(hit)},
            {u"already_online"_s,
             _access.playedKeys.contains(LibraryEntryMediaTexts::normalizeLocalPathKey(hit.playUrl))},
            {u"media_url"_s, hit.playUrl}};
        // The played hit has the label computed above, so it passes the server check and the
        // current item is set by the end of the loop. If a URL occurs twice on the server, the
        // later hit is kept as current.
        if (hit.playUrl == playUrl) {
            source.currentItem = item;
            source.currentFileName = displayName;
        }
        source.items.append(item);
    }
    source.contentType = _contentType;
    source.entryId = entryId();
    source.displayLabel = _displayTitle;
    // The thumbnail and, below, the price are set only when there is one, so the source otherwise
    // keeps its defaults.
    if (_card && !_card->thumbnailUrl.isEmpty())
        source.thumbnailUrl = _card->thumbnailUrl;
    if (!_access.onlinePrice.isEmpty())
        source.priceLabel = _access.onlinePrice;
    return SeriesEpisodePlaylistBuilder::fromAporteMediaItems(source);
}

std::optional<LibraryEntryRedeemRequest> LibraryEntryOwnFilesModel::playRequest(const QString &playUrl) const
{
    // A refusal stops the request here as well as in play(), so a direct caller cannot get a
    // redeem the member may not make.
    if (!playAction(playUrl).refusal.isEmpty())
        return std::nullopt;
    LibraryEntryRedeemRequest request = requestFor(playUrl, LibraryEntryRedeemRequest::online.toString());
    request.episodePlaylist = playlistFor(playUrl);
    return request;
}

std::optional<LibraryEntryRedeemRequest> LibraryEntryOwnFilesModel::downloadRequest(const QString &playUrl,
                                                                                    const QString &downloadUrl) const
{
    const LibraryEntryFileAction action = downloadAction(playUrl);
    // The enabled flag is tested as well, so a button switched off without a message to show still
    // yields no request.
    if (!action.refusal.isEmpty() || !action.enabled)
        return std::nullopt;
    LibraryEntryRedeemRequest request = requestFor(playUrl, LibraryEntryRedeemRequest::download.toString());
    const QString trimmed = downloadUrl.trimmed();
    // A hit may come without a download address; a blank one is replaced by an address derived
    // from the play URL.
    request.downloadLaunchUrl = trimmed.isEmpty() ? LibraryEntryMediaTexts::serverDownloadUrl(playUrl) : trimmed;
    return request;
}

void LibraryEntryOwnFilesModel::play(const QString &playUrl, QObject *context)
{
    // The refusal is handled first because playRequest returns just an empty value, which would
    // leave the member without a reason.
    if (const QString refusal = playAction(playUrl).refusal; !refusal.isEmpty()) {
        showError(refusal);
        return;
    }
    if (const std::optional<LibraryEntryRedeemRequest> request = playRequest(playUrl))
        redeem(*request, context);
}

void LibraryEntryOwnFilesModel::download(const QString &playUrl, const QString &downloadUrl, QObject *context)
{
    if (const QString refusal = downloadAction(playUrl).refusal; !refusal.isEmpty()) {
        showError(refusal);
        return;
    }
    // When there is no refusal but also no request, the press does nothing and shows no message.
    if (const std::optional<LibraryEntryRedeemRequest> request = downloadRequest(playUrl, downloadUrl))
        redeem(*request, context);
}

void LibraryEntryOwnFilesModel::redeem(const LibraryEntryRedeemRequest &request, QObject *context)
{
    if (_controller)
        _controller->redeemer()->redeemAndOpen(request, context);
}

void LibraryEntryOwnFilesModel::rescan()
{
    // The search is kept per entry, so a valid id is needed besides the controller.
    if (_controller && entryId() >= 1)
        _controller->serverSearch()->rescan(entryId());
}

void LibraryEntryOwnFilesModel::stop()
{
    if (_controller && entryId() >= 1)
        _controller->serverSearch()->stop(entryId());
}

void LibraryEntryOwnFilesModel::openMediaSettings()
{
    // The settings belong to no entry, so the controller is enough here.
    if (_controller)
        _controller->serverSearch()->showMediaSettings();
}

void LibraryEntryOwnFilesModel::showInfo(const QString &playUrl)
{
    UiKit *uiKit = kit();
    if (!uiKit)
        return;
    const QString url = playUrl.trimmed();
    MediaInfoRowsBuilder::Request request {.path = url};
    // For a remote URL the extension is read from its metadata path, for a local file from the
    // path itself. The entry id and file name are added only for a Vintorium URL.
    if (LibraryEntryFileNames::isRemotePlayUrl(url)) {
        request.extOverride = mediaInfoExtensionFromPath(LibraryEntryFileNames::metadataPathForMediaInfo(url));
        if (mediaInfoIsVintoriumUrl(url)) {
            request.vintoriumEntryId = entryId();
            request.vintoriumFileName = mediaInfoFileNameFromVintoriumUrl(url);
        }
    } else {
        request.extOverride = mediaInfoExtensionFromPath(url);
    }
    // The request is moved into the rows builder, and the order in which arguments are evaluated
    // is not fixed. The title is therefore taken from the separate url, never from request.path.
    MediaInfoSheet::show(uiKit, buildMediaInfoRowsForFile(std::move(request)),
                         LibraryEntryFileNames::displayNameForMediaPath(url));
}

bool LibraryEntryOwnFilesModel::folderExpanded(const QString &key, bool initiallyExpanded) const
{
    // A folder that was never toggled has no stored state, so the caller's initial value applies.
    return _expanded.value(key, initiallyExpanded);
}

void LibraryEntryOwnFilesModel::setFolderExpanded(const QString &key, bool expanded)
{
    // Stored outside the rows and left alone by rebuild, so the state outlives re-created folder
    // cards as long as their key stays the same. No signal is raised.
    _expanded.insert(key, expanded);
}

void LibraryEntryOwnFilesModel::showError(const QString &message)
{
    // Without a kit there is nowhere to show the message, and it is dropped.
    if (UiKit *uiKit = kit())
        uiKit->showCustomSnackBar(message, -1);
}

UiKit *LibraryEntryOwnFilesModel::kit() const
{
    // A kit given through setUiKit comes first. Otherwise it is found through the QML engine,
    // which is null for an object that was not created in QML, so callers have to expect a null
    // result.
    if (_kit)
        return _kit;
    QQmlEngine *engine = qmlEngine(this);
    return engine ? UiKit::of(engine) : nullptr;
}
