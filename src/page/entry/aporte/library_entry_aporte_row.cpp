/*
 * Builds the complete state of one file row in a single pass: names and references first, then the
 * two buttons, then the redeem requests behind them. The order matters, since the playback
 * reference comes from the episode reference and in turn selects the resume point and goes into
 * both requests. What the rows have in common comes in through Context, and toVariant hands QML
 * only the part it displays.
 */
#include "page/entry/aporte/library_entry_aporte_row.h"

#include "generated/s.h"
#include "page/entry/aporte/library_entry_aporte_files.h"
#include "page/entry/files/library_entry_media_texts.h"
#include "utils/series_episode_playlist_builder.h"

using namespace Qt::StringLiterals;

namespace {

// Requires a real boolean. QVariant::toBool alone would also accept the number 1 or the text
// "yes"; a missing key gives an invalid variant and so false.
bool exactlyTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The shared file action, refused first by the rank: below it neither an earlier redeem nor tickets help.
LibraryEntryFileAction fileAction(LibraryEntryFileAction::Inputs inputs, bool rankOk)
{
    // The shared rules run first and the rank then overrides their outcome, so a low rank replaces
    // whatever refusal and tooltip they chose. The remaining fields stay as computed.
    LibraryEntryFileAction action = LibraryEntryFileAction::from(inputs);
    if (!rankOk) {
        action.refusal = S::current()->libraryAporteNotEnoughRank();
        action.tooltip = action.refusal;
        action.opaque = false;
    }
    return action;
}

} // namespace

LibraryEntryAporteRow LibraryEntryAporteRow::build(const Context &context, const QVariantMap &item,
                                                   const QList<QVariantMap> &sortedGroup)
{
    LibraryEntryAporteRow row;
    row.fileName = LibraryEntryMediaTexts::safeText(item.value(u"file_name"_s));
    row.label = LibraryEntryMediaTexts::safeText(item.value(u"label"_s));
    const bool downloadedBefore = exactlyTrue(item.value(u"already_downloaded"_s));
    const bool playedBefore = exactlyTrue(item.value(u"already_online"_s));
    // Has to precede the next two calls, which both take this reference. sortedGroup is the file's
    // own group, not the whole contribution, so positions count within the group.
    row.episodeRef = LibraryEntryAporteFiles::episodeRef(item, sortedGroup);
    row.playbackRef = LibraryEntryAporteFiles::playbackRef(row.episodeRef, row.fileName);
    row.shownName = LibraryEntryAporteFiles::shownName(row.episodeRef, row.fileName);
    row.showsName = context.allItems.size() > 1;
    // The lookup uses the playback reference, not the shown name. A change to how playbackRef is
    // formed would therefore stop existing resume points from matching.
    row.inProgress = context.progressKeys.contains(
        LibraryEntryMediaTexts::playbackProgressKeyFor(context.entryId, row.playbackRef));
    row.infoEnabled = !row.fileName.isEmpty();

    const QString source = LibraryEntryRedeemRequest::sourceAporteVintorium.toString();
    // Play and download keys differ only in the mode, so a running download does not mark Play as
    // busy. The keys in context.busyKeys must be built from the same four values to match.
    const auto keyFor = [&](QStringView mode) {
        return LibraryEntryRedeemRequest::redeemUiKey(row.fileName, mode.toString(), context.entryId, source);
    };
    // A record without a file name still gives a row, but both its buttons are blocked and Info is
    // off.
    const bool blocked = row.fileName.isEmpty();
    // Only Play gets a resume word and the progress flag; Download below leaves both at their
    // defaults.
    row.play = fileAction({.word = S::current()->playLabel(),
                           .resumeWord = S::current()->continueWatchingContinue(),
                           .busy = context.busyKeys.contains(keyFor(LibraryEntryRedeemRequest::online)),
                           .inProgress = row.inProgress,
                           .before = playedBefore,
                           .allowed = context.onlineAllowed,
                           .price = context.onlinePrice,
                           .beforeTooltip = S::current()->libraryAporteAlreadyPlayed(),
                           .blocked = blocked},
                          context.rankOk);
    row.download = fileAction({.word = S::current()->downloadLabel(),
                               .busy = context.busyKeys.contains(keyFor(LibraryEntryRedeemRequest::download)),
                               .before = downloadedBefore,
                               .allowed = context.downloadAllowed,
                               .price = context.downloadPrice,
                               .beforeTooltip = S::current()->libraryAporteAlreadyDownloaded(),
                               .blocked = blocked},
                              context.rankOk);

    // Holds what both redeems share. It is copied into each before the mode is set, so neither
    // mode leaks into the other.
    LibraryEntryRedeemRequest request;
    // With an empty reference the field keeps its default instead of being set to an empty string.
    if (!row.playbackRef.isEmpty())
        request.episodeRef = row.playbackRef;
    request.fileName = row.fileName;
    request.label = row.label;
    request.displayLabel = context.displayTitle;
    request.entryId = context.entryId;
    request.redeemSource = source;
    request.contentType = context.contentType;
    row.downloadRequest = request;
    row.downloadRequest.mode = LibraryEntryRedeemRequest::download.toString();
    row.playRequest = request;
    row.playRequest.mode = LibraryEntryRedeemRequest::online.toString();
    // The playlist receives the contribution's full file list, not just this group. Its current
    // reference is the episode reference, which may be absent, rather than the playback reference
    // with its file name fallback.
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
    // Only the play request carries a playlist; downloadRequest was copied earlier and has none.
    row.playRequest.episodePlaylist = SeriesEpisodePlaylistBuilder::fromAporteMediaItems(playlist);
    return row;
}

QVariantMap LibraryEntryAporteRow::toVariant() const
{
    // The requests and references are left out, so a press has to be resolved through the C++ row
    // and not from this map.
    return {{u"fileName"_s, fileName}, {u"shownName"_s, shownName},       {u"showsName"_s, showsName},
            {u"play"_s, play.toMap()}, {u"download"_s, download.toMap()}, {u"infoEnabled"_s, infoEnabled}};
}
