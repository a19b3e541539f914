/*
 * Holds the state behind an entry's season and episode list: it loads the seasons, derives the
 * texts and rows for the selected season, and marks episodes as watched. Setting the entry id
 * starts a load, which empties the state, awaits the answer and reports the outcome after the
 * frame that shows it. A toggle changes the tick at once and takes it back if the site refuses.
 * Both coroutines compare a generation number after their wait; a load raises it, so answers to
 * older loads and to toggles begun before it are discarded.
 */
#include "widget/entry/library_entry_episodes_section.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "widget/kit/scroll/after_next_frame.h"

#include <QJsonArray>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// The colon keeps pairs apart: season 1 episode 12 gives "1:12" and season 11 episode 2 gives
// "11:2", where bare digits would both read "112".
QString episodeKey(int seasonNumber, int episodeNumber)
{
    return QString::number(seasonNumber) + u':' + QString::number(episodeNumber);
}

QString failureText(const QVariantMap &answer, const QString &fallback)
{
    const QString message = ApiResultView(answer).errorText().trimmed();
    return message.isEmpty() ? fallback : message;
}

} // namespace

// The count line and signedIn() depend on the session, so a changed token is passed on as a change
// of this state.
LibraryEntryEpisodesSectionState::LibraryEntryEpisodesSectionState(QObject *parent)
    : QObject(parent)
{
    if (AppState *state = AppState::current())
        connect(state, &AppState::authTokenChanged, this, &LibraryEntryEpisodesSectionState::changed);
}

// A new id loads at once; setting the same id again does not, and a repeat needs load().
void LibraryEntryEpisodesSectionState::setEntryId(int id)
{
    if (_entryId == id)
        return;
    _entryId = id;
    Q_EMIT entryIdChanged();
    load();
}

void LibraryEntryEpisodesSectionState::setWindow(QQuickWindow *window)
{
    if (_window == window)
        return;
    _window = window;
    Q_EMIT windowChanged();
}

QString LibraryEntryEpisodesSectionState::shownError() const
{
    if (!_error || _error->isEmpty())
        return {};
    return messageLooksLikeNetworkFailure(*_error) ? S::current()->errorApiNetwork() : *_error;
}

// The empty case is answered first because std::clamp needs a lower bound no greater than the
// upper one, and with no seasons the upper one would be -1.
int LibraryEntryEpisodesSectionState::selectedSeasonIndex() const
{
    return _seasons.isEmpty() ? 0 : std::clamp(_selectedSeasonIndex, 0, int(_seasons.size()) - 1);
}

// A single season is named in the heading itself; several share a general heading, and without
// seasons it is empty.
QString LibraryEntryEpisodesSectionState::heading() const
{
    if (_seasons.size() == 1)
        return seasonLabel(_seasons.constFirst().seasonNumber);
    return _seasons.isEmpty() ? QString() : S::current()->libraryEpisodesSeasonsHeading();
}

QStringList LibraryEntryEpisodesSectionState::seasonChipLabels() const
{
    QStringList labels;
    for (const LibraryTvSeason &season : _seasons)
        labels.append(seasonChipShortLabel(season.seasonNumber));
    return labels;
}

int LibraryEntryEpisodesSectionState::episodeTotal() const
{
    int total = 0;
    for (const LibraryTvSeason &season : _seasons)
        total += int(season.episodes.size());
    return total;
}

int LibraryEntryEpisodesSectionState::watchedTotal() const
{
    int watched = 0;
    for (const LibraryTvSeason &season : _seasons) {
        for (const LibraryTvEpisode &episode : season.episodes)
            watched += episode.watched ? 1 : 0;
    }
    return watched;
}

QString LibraryEntryEpisodesSectionState::countLine() const
{
    if (signedIn())
        return S::current()->libraryEpisodesWatchedProgress(watchedTotal(), episodeTotal());
    return S::current()->libraryEpisodesCount(episodeTotal());
}

bool LibraryEntryEpisodesSectionState::signedIn() const
{
    return AppState::hasMemberSession();
}

// Gives rows for the selected season alone, while the totals above run over all seasons. An
// episode with a blank title shows its reference instead.
QVariantList LibraryEntryEpisodesSectionState::episodes() const
{
    QVariantList rows;
    if (_seasons.isEmpty())
        return rows;
    for (const LibraryTvEpisode &episode : _seasons.at(selectedSeasonIndex()).episodes) {
        const QString ref = episode.episodeRef();
        rows.append(QVariantMap {{u"seasonNumber"_s, episode.seasonNumber},
                                 {u"episodeNumber"_s, episode.episodeNumber},
                                 {u"ref"_s, ref},
                                 {u"title"_s, episode.title.trimmed().isEmpty() ? ref : episode.title.trimmed()},
                                 {u"metaLine"_s, metaLine(episode)},
                                 {u"stillUrl"_s, episode.stillUrl.trimmed()},
                                 {u"watched"_s, episode.watched},
                                 {u"busy"_s, busy(episode.seasonNumber, episode.episodeNumber)}});
    }
    return rows;
}

bool LibraryEntryEpisodesSectionState::busy(int seasonNumber, int episodeNumber) const
{
    return _busyKeys.contains(episodeKey(seasonNumber, episodeNumber));
}

// Season 0, or any number below it, is labelled as specials.
QString LibraryEntryEpisodesSectionState::seasonLabel(int seasonNumber)
{
    return seasonNumber > 0 ? S::current()->libraryEpisodesSeasonLabel(seasonNumber)
                            : S::current()->libraryEpisodesSeasonSpecials();
}

QString LibraryEntryEpisodesSectionState::seasonChipShortLabel(int seasonNumber)
{
    return seasonNumber > 0 ? QString::number(seasonNumber) : S::current()->libraryEpisodesSeasonSpecials();
}

QString LibraryEntryEpisodesSectionState::metaLine(const LibraryTvEpisode &episode)
{
    QStringList parts;
    const QString airDate = episode.airDate.trimmed();
    if (!airDate.isEmpty()) {
        // A date that formats to nothing is shown as the site sent it rather than dropped.
        const QString formatted = formatDate(airDate, false).trimmed();
        parts.append(formatted.isEmpty() ? airDate : formatted);
    }
    if (episode.runtime && *episode.runtime > 0)
        parts.append(S::current()->libraryEpisodesRuntimeMinutes(*episode.runtime));
    return parts.join(u" · "_s);
}

// Works on its own copy, so callers move _seasons in and assign the result back. Calling it again
// with the opposite value undoes the change, which is how a refused toggle is reverted.
QList<LibraryTvSeason> LibraryEntryEpisodesSectionState::applyWatched(QList<LibraryTvSeason> seasons, int seasonNumber,
                                                                      int episodeNumber, bool watched)
{
    for (LibraryTvSeason &season : seasons) {
        if (season.seasonNumber != seasonNumber)
            continue;
        for (LibraryTvEpisode &episode : season.episodes) {
            // The season's number and the episode's own season number must both match, the same
            // test toggleWatched uses to find the episode. An episode listed twice is changed in
            // both places.
            if (episode.seasonNumber == seasonNumber && episode.episodeNumber == episodeNumber)
                episode.watched = watched;
        }
    }
    return seasons;
}

// Looked up on first use and then kept. It stays null while this object has no QML engine, so
// callers test the result before showing a snack bar.
UiKit *LibraryEntryEpisodesSectionState::kit()
{
    if (!_kit) {
        if (QQmlEngine *engine = qmlEngine(this))
            _kit = UiKit::of(engine);
    }
    return _kit;
}

void LibraryEntryEpisodesSectionState::load()
{
    runLoad();
}

// An index outside the list is ignored, and so is any index during a load, because the seasons are
// empty then.
void LibraryEntryEpisodesSectionState::selectSeason(int index)
{
    if (index < 0 || index >= _seasons.size() || index == _selectedSeasonIndex)
        return;
    _selectedSeasonIndex = index;
    Q_EMIT changed();
}

QCoro::Task<> LibraryEntryEpisodesSectionState::runLoad()
{
    QPointer<LibraryEntryEpisodesSectionState> self(this);
    // The number is raised before the wait: if load 2 starts while load 1 waits, the answer of
    // load 1 finds 2 instead of 1 and is dropped.
    const int generation = ++_generation;
    _loading = true;
    _error.reset();
    _seasons.clear();
    _selectedSeasonIndex = 0;
    // Toggles still running belong to the old generation and will not remove their own keys, so
    // the busy marks are cleared here.
    _busyKeys.clear();
    Q_EMIT changed();

    QCoro::Task<QVariantMap> request = ReelmondeApi::getLibraryEntryEpisodes(_entryId);
    const QVariantMap answer = co_await std::move(request);
    // The pointer is tested first, since reading the generation of a destroyed object would be
    // invalid.
    if (!self || generation != self->_generation)
        co_return;
    const QString loadError = S::current()->libraryEpisodesLoadError();
    if (!reelmondeApiIsSuccess(answer)) {
        finishLoad(failureText(answer, loadError), {});
        co_return;
    }
    QList<LibraryTvSeason> seasons;
    try {
        const QJsonValue list = QJsonValue::fromVariant(answer.value(u"seasons"_s));
        for (const QJsonObject &season : objectElements(list.toArray()))
            seasons.append(LibraryTvSeason::fromJson(season));
    } catch (const JsonTypeError &) {
        // A field of an unexpected type fails the load as a refusal does.
        finishLoad(loadError, {});
        co_return;
    }
    finishLoad(std::nullopt, std::move(seasons));
}

// Both outcomes of a load end here. The state is announced before the report is scheduled, so that
// the frame waited for can already show it.
void LibraryEntryEpisodesSectionState::finishLoad(const std::optional<QString> &error, QList<LibraryTvSeason> seasons)
{
    _loading = false;
    _error = error;
    _seasons = std::move(seasons);
    _selectedSeasonIndex = 0;
    Q_EMIT changed();
    reportAfterFrame(error);
}

void LibraryEntryEpisodesSectionState::reportAfterFrame(const std::optional<QString> &error)
{
    QPointer<LibraryEntryEpisodesSectionState> self(this);
    const int generation = _generation;
    std::function<void()> report = [self, generation, error] {
        // A newer load reports for itself.
        if (!self || generation != self->_generation)
            return;
        // Success is reported as a null value and failure as its text, so one signal carries both.
        Q_EMIT self->loadResult(error ? QVariant(*error) : QVariant::fromValue(nullptr));
    };
    // A scheduler that has been set takes over the timing entirely, and no frame is awaited.
    if (_scheduler) {
        _scheduler(std::move(report));
        return;
    }
    // After the frame that shows the outcome.
    runAfterNextFrame(_window, this, std::move(report));
}

void LibraryEntryEpisodesSectionState::toggleWatched(int seasonNumber, int episodeNumber)
{
    if (!signedIn()) {
        if (UiKit *ui = kit())
            ui->showCustomSnackBar(S::current()->loginRequiredForThis(), -1);
        return;
    }
    if (busy(seasonNumber, episodeNumber))
        return;
    // Stays empty when the episode is not among the loaded seasons, which is different from an
    // episode found unwatched; in the first case no request is sent.
    std::optional<bool> watched;
    for (const LibraryTvSeason &season : std::as_const(_seasons)) {
        for (const LibraryTvEpisode &episode : season.episodes) {
            if (season.seasonNumber == seasonNumber && episode.seasonNumber == seasonNumber
                && episode.episodeNumber == episodeNumber)
                watched = episode.watched;
        }
    }
    if (!watched)
        return;
    runToggle(seasonNumber, episodeNumber, !*watched);
}

// Shows the wanted tick before the request is sent, and keeps the episode busy until the answer so
// that a second tap cannot start an opposing request.
QCoro::Task<> LibraryEntryEpisodesSectionState::runToggle(int seasonNumber, int episodeNumber, bool wanted)
{
    QPointer<LibraryEntryEpisodesSectionState> self(this);
    // The generation is read but not raised, so toggles of different episodes can wait side by
    // side and only a load makes their answers void.
    const int generation = _generation;
    const QString key = episodeKey(seasonNumber, episodeNumber);
    _busyKeys.insert(key);
    _seasons = applyWatched(std::move(_seasons), seasonNumber, episodeNumber, wanted);
    Q_EMIT changed();

    const int entryId = _entryId;
    QCoro::Task<QVariantMap> request = wanted
        ? ReelmondeApi::setLibraryEntryEpisodeWatched(entryId, seasonNumber, episodeNumber)
        : ReelmondeApi::clearLibraryEntryEpisodeWatched(entryId, seasonNumber, episodeNumber);
    const QVariantMap answer = co_await std::move(request);
    // Gone, or the seasons were loaded again meanwhile: the answer is about seasons no longer shown.
    if (!self || generation != self->_generation)
        co_return;
    _busyKeys.remove(key);
    if (!reelmondeApiIsSuccess(answer)) {
        // toggleWatched passes the opposite of the earlier state as `wanted`, so !wanted restores
        // it. An episode that was unwatched has wanted = true and goes back to false.
        _seasons = applyWatched(std::move(_seasons), seasonNumber, episodeNumber, !wanted);
        if (UiKit *ui = kit())
            ui->showCustomSnackBar(failureText(answer, S::current()->libraryEpisodesWatchUpdateError()), -1);
    }
    // Needed after a success too, because the busy mark has gone even though the tick stays as it
    // was.
    Q_EMIT changed();
}
