/*
 * Turns the cached contribution record of a sheet's entry into values for QML and passes button
 * presses on to the redeemer. A change of the sheet, its controller, the busy keys or the resume
 * points ends in rebuild(), which builds the grouped file rows and emits changed(). Most other
 * values are read from the cached record when their getter runs, so that one signal refreshes them
 * too. Presses name a row by group and row index, which rowAt() checks against the rows of the
 * latest rebuild.
 */
#include "page/entry/aporte/library_entry_aporte_card_model.h"

#include "core/api_error_messages.h"
#include "core/rank_localization.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/aporte/library_entry_aporte_files.h"
#include "page/entry/entry_data_cache.h"
#include "page/entry/files/library_entry_media_texts.h"
#include "page/entry/library_entry_qml_values.h"
#include "widget/entry/library_entry_content_redeemers_sheet.h"
#include "widget/kit/ui_kit.h"
#include "widget/media/media_info_rows_builder.h"
#include "widget/media/media_info_sheet.h"

#include <QJSValue>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// The record's nested values: anything but a map counts as an empty map, a list keeps its maps only.
QVariantMap mapOf(const QVariant &value)
{
    // Lets callers chain lookups through missing keys: an absent value becomes an empty map, whose
    // own lookups give invalid values again.
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QList<QVariantMap> mapsOf(const QVariant &value)
{
    QList<QVariantMap> maps;
    if (value.typeId() != QMetaType::QVariantList)
        return maps;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            maps.append(item.toMap());
    }
    return maps;
}

QString textOf(const QVariantMap &map, const QString &key)
{
    return LibraryEntryMediaTexts::safeText(map.value(key));
}

bool flagOf(const QVariantMap &map, const QString &key)
{
    // Only a real boolean true counts. A missing flag, the number 1 or the text "true" reads as
    // false, so an access right is not granted by a value of another type.
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString countOrZero(const QString &count)
{
    return count.isEmpty() ? u"0"_s : count;
}

} // namespace

UiKit *LibraryEntryAporteCardModel::kit() const
{
    QQmlEngine *engine = qmlEngine(this);
    return engine ? UiKit::of(engine) : nullptr;
}

LibraryEntryAporteCardModel::LibraryEntryAporteCardModel(QObject *parent)
    : QObject(parent)
{
}

void LibraryEntryAporteCardModel::setSheet(LibraryEntrySheetModel *sheet)
{
    if (_sheet == sheet)
        return;
    // Without this the previous sheet would go on triggering rebuilds of a card that no longer
    // shows it.
    if (_sheet)
        disconnect(_sheet, nullptr, this, nullptr);
    _sheet = sheet;
    disconnect(_controllerConnection);
    if (_sheet) {
        connect(_sheet, &LibraryEntrySheetModel::changed, this, &LibraryEntryAporteCardModel::rebuild);
        connect(_sheet, &LibraryEntrySheetModel::controllerChanged, this,
                &LibraryEntryAporteCardModel::followController);
    }
    // Runs for a null sheet as well, so the old rows are already gone when sheetChanged() is
    // emitted.
    followController();
    Q_EMIT sheetChanged();
}

void LibraryEntryAporteCardModel::followController()
{
    // These two connections start at the controller's redeemer and server search, not at the
    // sheet, so disconnecting the sheet does not end them. Their handles are kept to drop them
    // here before a new controller is followed; otherwise repeated calls would stack up
    // connections.
    disconnect(_controllerConnection);
    disconnect(_resumeConnection);
    if (LibraryEntryNavigatorController *controller = _sheet ? _sheet->controller() : nullptr) {
        _controllerConnection = connect(controller->redeemer(), &LibraryEntryRedeemer::busyKeysChanged, this,
                                        &LibraryEntryAporteCardModel::rebuild);
        // "Continue" follows the member's unfinished resume points.
        _resumeConnection = connect(controller->serverSearch(), &LibraryEntryServerSearch::resumeSetsChanged, this,
                                    &LibraryEntryAporteCardModel::rebuild);
        // Asked for after connecting, so that a resumeSetsChanged() raised by this load reaches
        // rebuild().
        controller->serverSearch()->ensurePlaybackProgressLoaded();
    }
    // Also needed without a controller: record() is then empty and the rebuild clears the card.
    rebuild();
}

int LibraryEntryAporteCardModel::entryId() const
{
    // 0 stands for no sheet; the methods here treat any id below 1 as no entry.
    return _sheet ? _sheet->entryId() : 0;
}

QVariantMap LibraryEntryAporteCardModel::record() const
{
    // With an empty map the getters built on it fall back to their own blanks: "0" for the
    // counters, no detail rows, an empty ticket text.
    if (!_sheet || !_sheet->controller() || entryId() < 1)
        return {};
    return _sheet->controller()->cache()->aporte(entryId());
}

bool LibraryEntryAporteCardModel::loading() const
{
    return _sheet && _sheet->controller() && _sheet->controller()->cache()->aporteLoading(entryId());
}

bool LibraryEntryAporteCardModel::hasData() const
{
    return _sheet && _sheet->controller() && entryId() >= 1 && _sheet->controller()->cache()->hasAporte(entryId());
}

QString LibraryEntryAporteCardModel::downloadCount() const
{
    const QVariantMap counts = mapOf(mapOf(record().value(u"aporte"_s)).value(u"content_redeem_counts"_s));
    return countOrZero(textOf(counts, u"download_users"_s));
}

QString LibraryEntryAporteCardModel::onlineCount() const
{
    const QVariantMap counts = mapOf(mapOf(record().value(u"aporte"_s)).value(u"content_redeem_counts"_s));
    return countOrZero(textOf(counts, u"online_users"_s));
}

QVariantList LibraryEntryAporteCardModel::detailRows() const
{
    const QVariantMap data = record();
    const QVariantMap aporte = mapOf(data.value(u"aporte"_s));
    const QString size = textOf(aporte, u"tamano_mb"_s);
    const S *s = S::current();
    // The order here is the order on the card. Blank values are filtered out below, so each
    // candidate can be listed without a check of its own.
    const QList<std::pair<QString, QString>> candidates {
        {s->libraryAporteContributor(), textOf(mapOf(data.value(u"author"_s)), u"display_name"_s)},
        {s->libraryAporteQuality(), textOf(aporte, u"calidad"_s)},
        {s->metadataLabelResolution(), textOf(aporte, u"resolucion"_s)},
        {s->libraryAporteAudio(), textOf(aporte, u"audio"_s)},
        {s->metadataLabelSubtitles(), textOf(aporte, u"subtitulos"_s)},
        {s->metadataLabelSize(), size.isEmpty() ? QString() : size + u" MB"_s},
        {s->libraryAporteModification(), textOf(aporte, u"modificacion"_s)},
        {s->libraryAporteAdditionalInfo(), textOf(aporte, u"info"_s)}};
    QVariantList rows;
    for (const auto &candidate : candidates) {
        if (!candidate.second.isEmpty())
            rows.append(QVariantMap {{u"label"_s, candidate.first}, {u"value"_s, candidate.second}});
    }
    // Handled apart from the candidates because its value may join two ranks: the required one
    // and, when the record names it, the member's own. Without a required rank there is no row,
    // even if the member's rank is known.
    const QString required = localizeReelmondeRankSlug(textOf(aporte, u"rango_necesario"_s));
    if (!required.isEmpty()) {
        const QString own = localizeReelmondeRankSlug(textOf(mapOf(data.value(u"access"_s)), u"user_rank_slug"_s));
        const QString value = own.isEmpty() ? required : s->libraryAporteRequiredRankWithUser(required, own);
        rows.append(QVariantMap {{u"label"_s, s->libraryAporteRequiredRank()}, {u"value"_s, value}});
    }
    return rows;
}

QString LibraryEntryAporteCardModel::ticketsText() const
{
    return textOf(mapOf(record().value(u"access"_s)), u"user_tickets"_s);
}

QVariantList LibraryEntryAporteCardModel::groups() const
{
    QVariantList groups;
    for (qsizetype g = 0; g < _rows.size(); ++g) {
        QVariantList rows;
        for (const LibraryEntryAporteRow &row : _rows.at(g))
            rows.append(row.toVariant());
        const QString name = _groupNames.at(g);
        // The entry id is part of the key, so groups of the same name in two entries keep separate
        // open states: entry 42 with group "A" gives "aporte_group_42_A".
        const QString tileKey = u"aporte_group_"_s + QString::number(entryId()) + u'_' + name;
        // A group that is alone starts open; with two or more, all start closed unless the member
        // has toggled them.
        groups.append(QVariantMap {{u"name"_s, name},
                                   {u"tileKey"_s, tileKey},
                                   {u"initiallyExpanded"_s, _rows.size() == 1},
                                   {u"rows"_s, rows}});
    }
    return groups;
}

QString LibraryEntryAporteCardModel::mediaError() const
{
    // A listing error is withheld as soon as there are rows, so a partly usable listing shows its
    // files instead.
    if (!_rows.isEmpty())
        return {};
    const QString error = textOf(mapOf(record().value(u"media"_s)), u"error"_s);
    // A text for which the cache offers no user-facing message becomes empty, which lets
    // accessMessage() take its place.
    return EntryDataCache::userFacingAporteMessage(error).value_or(QString());
}

QString LibraryEntryAporteCardModel::accessMessage() const
{
    // Last in the order rows, listing error, access message, so at most one of the three is shown.
    if (!_rows.isEmpty() || !mediaError().isEmpty())
        return {};
    return LibraryEntryAporteFiles::accessMessage(mapOf(record().value(u"access"_s)));
}

QString LibraryEntryAporteCardModel::loadError() const
{
    if (!_sheet || !_sheet->controller())
        return {};
    const QString error = _sheet->controller()->cache()->aporteError(entryId()).trimmed();
    return messageLooksLikeNetworkFailure(error) ? QString() : error;
}

void LibraryEntryAporteCardModel::rebuild()
{
    // Cleared before the record is looked at, so an entry without files does not keep the rows of
    // the one before.
    _groupNames.clear();
    _rows.clear();
    const QVariantMap data = record();
    const QList<QVariantMap> items = mapsOf(mapOf(data.value(u"media"_s)).value(u"items"_s));
    if (!items.isEmpty()) {
        const QVariantMap aporte = mapOf(data.value(u"aporte"_s));
        const QVariantMap access = mapOf(data.value(u"access"_s));
        // Needs no null check: there are items only if record() returned data, and it does so only
        // with a sheet and a controller.
        LibraryEntryNavigatorController *controller = _sheet->controller();
        const std::optional<LibraryEntry> card = LibraryEntryQmlValues::entryCard(_sheet->entry());
        const QVariantMap detail = _sheet->detail();
        LibraryEntryAporteRow::Context context;
        context.entryId = entryId();
        // The entry card's content type wins when it is not blank; otherwise the sheet's detail
        // supplies it.
        context.contentType = card && !card->contentType.trimmed().isEmpty()
            ? card->contentType.trimmed()
            : LibraryEntryMediaTexts::safeText(detail.value(u"content_type"_s));
        context.displayTitle = LibraryEntryMediaTexts::displayTitle(card.value_or(LibraryEntry()), detail,
                                                                    controller->pager()->fallbackInitialTitle());
        if (card && !card->thumbnailUrl.trimmed().isEmpty())
            context.thumbnailUrl = card->thumbnailUrl.trimmed();
        context.allItems = items;
        context.rankOk = flagOf(access, u"rank_ok"_s);
        context.downloadAllowed = flagOf(access, u"tickets_ok_download"_s);
        context.onlineAllowed = flagOf(access, u"tickets_ok_online"_s);
        context.downloadPrice = textOf(aporte, u"tickets_descarga"_s);
        context.onlinePrice = textOf(aporte, u"tickets_online"_s);
        // The busy and progress keys are copied into the rows' context as they stand now, which is
        // why a change of either has to run a rebuild instead of updating single rows.
        context.busyKeys = busyKeys();
        context.progressKeys = controller->serverSearch()->activePlaybackProgressKeys();
        for (const LibraryEntryAporteFiles::Group &group : LibraryEntryAporteFiles::groupItems(items)) {
            // The sorted list is only handed to each row's build; the rows themselves keep the
            // order of group.items.
            const QList<QVariantMap> sorted = LibraryEntryAporteFiles::sortedGroupItems(group.items);
            QList<LibraryEntryAporteRow> rows;
            for (const QVariantMap &item : group.items)
                rows.append(LibraryEntryAporteRow::build(context, item, sorted));
            // Names and rows are appended together because groups() pairs the two lists by index.
            _groupNames.append(group.name);
            _rows.append(rows);
        }
    }
    // Emitted even when no rows were built: loading, the counters and the error texts share this
    // signal and may have changed without any files.
    Q_EMIT changed();
}

QSet<QString> LibraryEntryAporteCardModel::busyKeys() const
{
    const QStringList keys
        = _sheet && _sheet->controller() ? _sheet->controller()->redeemer()->busyKeys() : QStringList();
    return {keys.cbegin(), keys.cend()};
}

const LibraryEntryAporteRow *LibraryEntryAporteCardModel::rowAt(int group, int row) const
{
    // The indices come from QML and may be stale after a rebuild. The group is checked before
    // _rows.at(group) is evaluated. The returned pointer leads into _rows and holds only until the
    // next rebuild clears them.
    if (group < 0 || group >= _rows.size() || row < 0 || row >= _rows.at(group).size())
        return nullptr;
    return &_rows.at(group).at(row);
}

void LibraryEntryAporteCardModel::play(int group, int row, QQuickItem *context)
{
    if (const LibraryEntryAporteRow *found = rowAt(group, row))
        press(found->play, found->playRequest, context);
}

void LibraryEntryAporteCardModel::download(int group, int row, QQuickItem *context)
{
    if (const LibraryEntryAporteRow *found = rowAt(group, row))
        press(found->download, found->downloadRequest, context);
}

void LibraryEntryAporteCardModel::press(const LibraryEntryFileAction &button, const LibraryEntryRedeemRequest &request,
                                        QQuickItem *context)
{
    // Three outcomes in order: a disabled button does nothing, an enabled one with a refusal text
    // only shows that text, and any other press starts the redeem.
    if (!button.enabled)
        return;
    if (!button.refusal.isEmpty()) {
        if (UiKit *snackBars = kit())
            snackBars->showCustomSnackBar(button.refusal, -1, context);
        // Returns even when there is no kit to show the refusal, so a refused press never reaches
        // the redeemer.
        return;
    }
    if (_sheet && _sheet->controller())
        _sheet->controller()->redeemer()->redeemAndOpen(request, context);
}

void LibraryEntryAporteCardModel::showInfo(int group, int row)
{
    const LibraryEntryAporteRow *found = rowAt(group, row);
    UiKit *sheets = kit();
    // The information is looked up by entry id and file name, so a row without a file name has
    // nothing to ask for.
    if (!found || found->fileName.isEmpty() || entryId() < 1 || !sheets)
        return;
    MediaInfoRowsBuilder::Request request {
        .path = found->fileName, .vintoriumEntryId = entryId(), .vintoriumFileName = found->fileName};
    MediaInfoSheet::show(sheets, buildMediaInfoRowsForFile(std::move(request)),
                         LibraryEntryAporteFiles::shortName(found->fileName));
}

bool LibraryEntryAporteCardModel::groupExpanded(const QString &tileKey, bool initially) const
{
    // Only tiles the member has toggled are stored; for any other key the caller's default
    // applies. rebuild() leaves this map alone, so an opened group stays open when its rows are
    // made anew.
    return _expandedByKey.value(tileKey, initially);
}

void LibraryEntryAporteCardModel::setGroupExpanded(const QString &tileKey, bool expanded)
{
    _expandedByKey.insert(tileKey, expanded);
    // groupExpanded() is a plain call that QML cannot observe. A binding that also reads this
    // counter is evaluated again after each toggle.
    ++_expansionRevision;
    Q_EMIT expansionChanged();
}

void LibraryEntryAporteCardModel::showRedeemers(const QString &mode, QQuickItem *context)
{
    if (entryId() >= 1)
        showLibraryEntryContentRedeemersSheet(context, mode, entryId());
}
