/*
 * Builds what one file row of the entry page shows and the requests its two buttons send. The
 * item's raw values are first reduced to names, references and flags; from these and the context
 * come the button states, then the redeem requests. Play and download share one rule for their
 * state and one base request, so they differ in texts, permission, price, history and mode. Only
 * the play request carries an episode playlist.
 */
#include "page/library/library_entry_aporte_row.h"

#include "generated/s.h"
#include "page/library/library_entry_aporte_files.h"
#include "page/library/library_entry_media_texts.h"
#include "utils/series_episode_playlist_builder.h"

using namespace Qt::StringLiterals;

namespace {

// Accepts a real boolean only. `toBool()` alone would also take the number 1 or the text "true",
// and a file would then be shown as already redeemed.
bool exactlyTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The texts in which the two buttons differ: the word shown while idle and the tooltip once the
// file has been redeemed before.
struct ButtonTexts
{
    QString word;
    QString redeemedBefore;
};

LibraryEntryRedeemButtonState buttonState(const ButtonTexts &texts, bool rankOk, bool allowed, bool before,
                                          const QString &price, bool busy, bool hasFile)
{
    LibraryEntryRedeemButtonState state;
    state.refusal = LibraryEntryAporteFiles::refusal(rankOk, allowed, before);
    // Derived from the refusal, so a button is dimmed exactly when there is a text to explain it.
    state.allowed = !state.refusal;
    state.busy = busy;
    state.label = busy ? S::current()->redeemingLabel() : texts.word;
    state.free = before;
    // An earlier redemption wins over the price: the free label is shown and `ticketPrice` stays
    // false, even when a price is given.
    if (before) {
        state.secondLine = S::current()->libraryContentFreeLabel();
    } else if (!price.isEmpty()) {
        state.secondLine = price;
        state.ticketPrice = true;
    }
    // First match wins: the refusal, the earlier redemption, the price, the bare label. A label of
    // "Play" with price "3" gives "Play (3 tickets)"; while busy the label is the redeeming text.
    if (state.refusal)
        state.tooltip = *state.refusal;
    else if (before)
        state.tooltip = texts.redeemedBefore;
    else if (!price.isEmpty())
        state.tooltip = state.label + u" ("_s + price + u" tickets)"_s;
    else
        state.tooltip = state.label;
    // Does not depend on `allowed`: a refused button stays pressable so that a press can show the
    // refusal.
    state.enabled = hasFile && !busy;
    return state;
}

} // namespace

// Entry 12 with reference " a " gives "12_a"; a blank reference gives "12". `build` looks these
// keys up in `progressKeys`, so whoever fills that set must use the same form.
QString LibraryEntryAporteRow::playbackProgressKey(int entryId, const QString &reference)
{
    const QString trimmed = reference.trimmed();
    return trimmed.isEmpty() ? QString::number(entryId) : QString::number(entryId) + u'_' + trimmed;
}

LibraryEntryAporteRow LibraryEntryAporteRow::build(const Context &context, const QVariantMap &item,
                                                   const QList<QVariantMap> &sortedGroup)
{
    LibraryEntryAporteRow row;
    row.fileName = LibraryEntryMediaTexts::safeText(item.value(u"file_name"_s));
    row.label = LibraryEntryMediaTexts::safeText(item.value(u"label"_s));
    const bool downloadedBefore = exactlyTrue(item.value(u"already_downloaded"_s));
    const bool playedBefore = exactlyTrue(item.value(u"already_online"_s));
    // Must come first: the playback reference and the shown name are both derived from it.
    row.episodeRef = LibraryEntryAporteFiles::episodeRef(item, sortedGroup);
    row.playbackRef = LibraryEntryAporteFiles::playbackRef(row.episodeRef, row.fileName);
    row.shownName = LibraryEntryAporteFiles::shownName(row.episodeRef, row.fileName);
    // Counts all the entry's items, not just `sortedGroup`, so a group of one still shows its name
    // when other files exist.
    row.showsName = context.allItems.size() > 1;
    row.inProgress = context.progressKeys.contains(playbackProgressKey(context.entryId, row.playbackRef));
    row.infoEnabled = !row.fileName.isEmpty();

    const QString source = LibraryEntryRedeemRequest::sourceAporteVintorium.toString();
    // The mode is passed into the key so that each button looks up its own busy state.
    const auto keyFor = [&](QStringView mode) {
        return LibraryEntryRedeemRequest::redeemUiKey(row.fileName, mode.toString(), context.entryId, source);
    };
    const bool hasFile = !row.fileName.isEmpty();
    row.play = buttonState({row.inProgress ? S::current()->continueWatchingContinue() : S::current()->playLabel(),
                            S::current()->libraryAporteAlreadyPlayed()},
                           context.rankOk, context.onlineAllowed, playedBefore, context.onlinePrice,
                           context.busyKeys.contains(keyFor(LibraryEntryRedeemRequest::online)), hasFile);
    row.download = buttonState({S::current()->downloadLabel(), S::current()->libraryAporteAlreadyDownloaded()},
                               context.rankOk, context.downloadAllowed, downloadedBefore, context.downloadPrice,
                               context.busyKeys.contains(keyFor(LibraryEntryRedeemRequest::download)), hasFile);

    // Everything the two requests share is filled in before the copies are made; a field set on
    // `request` afterwards would reach neither.
    LibraryEntryRedeemRequest request;
    if (!row.playbackRef.isEmpty())
        request.episodeRef = row.playbackRef;
    request.fileName = row.fileName;
    request.label = row.label;
    request.displayLabel = context.displayTitle;
    request.entryId = context.entryId;
    request.redeemSource = source;
    row.downloadRequest = request;
    row.downloadRequest.mode = LibraryEntryRedeemRequest::download.toString();
    row.playRequest = request;
    row.playRequest.mode = LibraryEntryRedeemRequest::online.toString();
    SeriesEpisodePlaylistBuilder::Source playlist {
        .items = context.allItems,
        .contentType = context.contentType,
        .currentEpisodeRef = row.episodeRef,
        .currentFileName = row.fileName,
        .currentItem = item,
        .entryId = context.entryId,
        .displayLabel = context.displayTitle,
        .thumbnailUrl = context.thumbnailUrl,
        .priceLabel = context.onlinePrice.isEmpty() ? std::nullopt : std::optional(context.onlinePrice)};
    // The playlist's current item is this row's, and an empty price is passed as no price rather
    // than as an empty label.
    row.playRequest.episodePlaylist = SeriesEpisodePlaylistBuilder::fromAporteMediaItems(playlist);
    return row;
}

// Leaves out the requests, the references and the progress flag; the latter reaches the page only
// through the play button's label.
QVariantMap LibraryEntryAporteRow::toVariant() const
{
    return {{u"fileName"_s, fileName},     {u"shownName"_s, shownName},           {u"showsName"_s, showsName},
            {u"play"_s, play.toVariant()}, {u"download"_s, download.toVariant()}, {u"infoEnabled"_s, infoEnabled}};
}
