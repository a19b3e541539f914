/*
 * Derives what one entry's sheet shows from its card, the page controller's cache and the member's
 * session. Nearly everything is computed on each read; only the given entry, its card and the last
 * known content type are stored. Signals of the controller and the session are funnelled into one
 * changed signal, after which the getters are read again. The key strings change when the
 * component they belong to has to be created anew.
 */
#include "page/entry/library_entry_sheet_model.h"

#include "api/media/reelmonde_server_registry.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "utils/library_entry_viewer_title.h"

#include <QJSValue>

#include <cmath>

using namespace Qt::StringLiterals;

LibraryEntrySheetModel::LibraryEntrySheetModel(QObject *parent)
    : QObject(parent)
{
    // Signing in or out alters the reviews key and the member's cards, though neither the entry
    // nor the controller has changed.
    if (AppState *state = AppState::current()) {
        connect(state, &AppState::currentUserChanged, this, &LibraryEntrySheetModel::changed);
        connect(state, &AppState::authTokenChanged, this, &LibraryEntrySheetModel::changed);
    }
}

void LibraryEntrySheetModel::setController(LibraryEntryNavigatorController *controller)
{
    if (_controller == controller)
        return;
    // Without this the previous controller would go on triggering updates of this sheet.
    if (_controller)
        _controller->disconnect(this);
    _controller = controller;
    if (_controller) {
        connect(_controller, &LibraryEntryNavigatorController::entryDataChanged, this, [this](int entryId) {
            // The controller reports changes for whichever entry they concern, so a sheet ignores
            // those of its neighbours.
            if (entryId != this->entryId())
                return;
            rememberDetailType();
            Q_EMIT changed();
        });
        connect(_controller, &LibraryEntryNavigatorController::sheetStateChanged, this,
                &LibraryEntrySheetModel::changed);
        connect(_controller, &LibraryEntryNavigatorController::reviewScrollChanged, this,
                &LibraryEntrySheetModel::changed);
        connect(_controller, &LibraryEntryNavigatorController::currentChanged, this, [this] {
            // A card without an id of its own takes the page's effective id.
            if (!_card || _card->id < 1)
                Q_EMIT changed();
        });
    }
    // The detail may already be cached when the controller arrives, in which case no
    // entryDataChanged would bring its type.
    rememberDetailType();
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

void LibraryEntrySheetModel::setEntry(const QVariant &entry)
{
    QVariant value = entry;
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    // The property keeps the value as it was given; only the card is read from the unwrapped one.
    // A value that is no LibraryEntry leaves the sheet without a card.
    _entry = entry;
    _card.reset();
    // Reset before the new detail is read, or the previous entry's type would decide whether this
    // one is a series.
    _detailType.clear();
    if (value.metaType() == QMetaType::fromType<LibraryEntry>())
        _card = value.value<LibraryEntry>();
    rememberDetailType();
    Q_EMIT entryChanged();
    Q_EMIT changed();
}

int LibraryEntrySheetModel::entryId() const
{
    // The card's own id wins, so a sheet beside the current one reads its own data; the page's id
    // serves only a card without one.
    if (_card && _card->id > 0)
        return _card->id;
    return _controller ? _controller->currentEntryId() : 0;
}

QVariantMap LibraryEntrySheetModel::detail() const
{
    return _controller && validEntry() ? _controller->cache()->detail(entryId()) : QVariantMap();
}

QVariantMap LibraryEntrySheetModel::relations() const
{
    return _controller && validEntry() ? _controller->cache()->relations(entryId()) : QVariantMap();
}

bool LibraryEntrySheetModel::detailLoading() const
{
    return _controller && validEntry() && _controller->cache()->detailLoading(entryId());
}

QString LibraryEntrySheetModel::detailError() const
{
    return _controller && validEntry() ? _controller->cache()->detailError(entryId()) : QString();
}

bool LibraryEntrySheetModel::detailFailed() const
{
    if (!_controller || !validEntry())
        return false;
    const EntryDataCache *cache = _controller->cache();
    // A cached detail or a running load outranks the error, so a failed reload does not replace
    // content that is already there.
    return !cache->hasDetail(entryId()) && !cache->detailLoading(entryId()) && !detailError().trimmed().isEmpty();
}

bool LibraryEntrySheetModel::networkNotice() const
{
    if (!_controller || !validEntry())
        return false;
    const int id = entryId();
    if (messageLooksLikeNetworkFailure(detailError()))
        return true;
    if (vintoriumMember() && messageLooksLikeNetworkFailure(_controller->cache()->aporteError(id)))
        return true;
    // The controller holds one review error for the whole page, so its entry must match; with no
    // entry recorded the comparison is false.
    if (_controller->reviewsErrorEntryId() == id && messageLooksLikeNetworkFailure(_controller->reviewsErrorText()))
        return true;
    return series() && _controller->episodesErrorEntryId() == id
        && messageLooksLikeNetworkFailure(_controller->episodesErrorText());
}

void LibraryEntrySheetModel::rememberDetailType()
{
    const QVariant type = detail().value(u"content_type"_s);
    // Only a usable type overwrites the remembered one. A refresh clears the detail while it
    // reloads, and the kept type stops series() and the tabs key from flipping meanwhile.
    if (type.typeId() == QMetaType::QString && !type.toString().trimmed().isEmpty())
        _detailType = type.toString().trimmed();
}

bool LibraryEntrySheetModel::series() const
{
    const QString type = _card ? _card->contentType.trimmed() : QString();
    // A card built from the route's id alone knows no type; the detail then tells it.
    return showEpisodeRefForLibraryContentType(type.isEmpty() ? _detailType : type);
}

QString LibraryEntrySheetModel::tabsKey() const
{
    // Entry 42 gives "libtabs_42_ep" as a series and "libtabs_42_noep" otherwise, so learning the
    // type late changes the key.
    return u"libtabs_"_s + QString::number(entryId()) + (series() ? u"_ep"_s : u"_noep"_s);
}

QString LibraryEntrySheetModel::episodesKey() const
{
    if (!series())
        return {};
    // The version makes a refresh change the key: entry 42 goes from "libeps_42_0" to
    // "libeps_42_1".
    const int version = _controller ? _controller->detailRefreshVersion() : 0;
    return u"libeps_"_s + QString::number(entryId()) + u'_' + QString::number(version);
}

QString LibraryEntrySheetModel::reviewsKey() const
{
    const int version = _controller ? _controller->detailRefreshVersion() : 0;
    // The session is part of this key, as in "librev_42_1_in", so signing in or out changes it as
    // well.
    return u"librev_"_s + QString::number(entryId()) + u'_' + QString::number(version) + u'_'
        + (signedIn() ? u"in"_s : u"out"_s);
}

bool LibraryEntrySheetModel::signedIn() const
{
    return AppState::hasMemberSession();
}

bool LibraryEntrySheetModel::vintoriumMember() const
{
    const AppState *state = AppState::current();
    return state && state->currentUser().reelmondeVintoriumUser;
}

bool LibraryEntrySheetModel::aporteCardShown() const
{
    if (!_controller || !validEntry() || !vintoriumMember())
        return false;
    const EntryDataCache *cache = _controller->cache();
    // Shown from the start of loading and kept for a result or an error; with none of the three
    // there is no card.
    return cache->aporteLoading(entryId()) || cache->hasAporte(entryId())
        || !cache->aporteError(entryId()).trimmed().isEmpty();
}

bool LibraryEntrySheetModel::ownFilesShown() const
{
    return validEntry() && !ReelmondeServerRegistry::enabledServers().isEmpty();
}

QVariant LibraryEntrySheetModel::myRating() const
{
    const QVariant rating = detail().value(u"my_rating"_s);
    // Numbers alone count as a rating; text, booleans, NaN and infinities end up as null.
    switch (rating.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        if (std::isfinite(rating.toDouble()))
            return rating.toDouble();
        break;
    default:
        break;
    }
    // A held nullptr reaches QML as null, whereas an invalid QVariant would arrive as undefined.
    return QVariant::fromValue(nullptr);
}

QVariant LibraryEntrySheetModel::reviewScrollId() const
{
    const std::optional<int> id = _controller ? _controller->pendingReviewScrollFor(entryId()) : std::nullopt;
    return id ? QVariant(*id) : QVariant::fromValue(nullptr);
}
