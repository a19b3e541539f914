/*
 * Loads the member's media servers, then probes them one after another and writes each outcome
 * into its row. An answer goes through `apply`, which fills the registry and the list and starts
 * `checkStatuses`. Each load raises `_generation`, and answers or checks carrying an older number
 * are dropped, so a new load supersedes a running one without cancelling it.
 */
#include "page/settings/media/media_nas_settings_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/media/reelmonde_server_registry.h"
#include "api/reelmonde_api.h"
#include "generated/s.h"

#include <QPointer>

#include <QCoroTask>

using namespace Qt::StringLiterals;

MediaNasSettingsController::MediaNasSettingsController(QObject *parent)
    : QObject(parent)
{
}

void MediaNasSettingsController::refresh()
{
    if (canRefresh())
        load();
}

void MediaNasSettingsController::load()
{
    // If load 2 starts before load 1 has answered, the first answer arrives with 1 against 2 and
    // is ignored, leaving the loading state to the second.
    const int generation = ++_generation;
    setLoading(true);
    setErrorText({});
    QCoro::connect(ReelmondeApi::getMediaServersMine(), this, [this, generation](const QVariantMap &answer) {
        if (generation != _generation)
            return;
        apply(answer);
    });
}

// Superseded checks return without clearing the refreshing flag, so it is cleared here before the
// new list is handled.
void MediaNasSettingsController::apply(const QVariantMap &answer)
{
    // Checks of an earlier load stopped at their generation.
    setRefreshing(false);
    // A refused answer and an unreadable list both end as `nullopt`; an empty list is a valid
    // result and shows no error.
    const std::optional<QList<ReelmondeMediaServerRow>> rows
        = reelmondeApiIsSuccess(answer) ? ReelmondeServerRegistry::rowsFromSiteAnswer(answer) : std::nullopt;
    if (!rows) {
        // A list that cannot be read counts as a failed load; a load is no save, so no "could not save" text.
        const QString message = ApiResultView(answer).errorText();
        // Only the shown list is emptied; the registry keeps the servers of the last successful
        // load.
        _servers.reset({});
        setErrorText(!message.isEmpty() ? message : S::current()->errorApiGeneric());
        setLoading(false);
        return;
    }
    // The remembered addresses stay: the checks below probe them first.
    ReelmondeServerRegistry::setServers(*rows);
    _servers.reset(*rows);
    setLoading(false);
    checkStatuses(_generation);
}

QCoro::Task<> MediaNasSettingsController::checkStatuses(int generation)
{
    QPointer<MediaNasSettingsController> self(this);
    // A copy of its own, so that `row` stays valid across the wait even if a newer load resets the
    // model.
    const QList<ReelmondeMediaServerRow> rows = _servers.rows();
    if (rows.isEmpty())
        co_return;
    setRefreshing(true);
    using Status = MediaServerStatusModel::Status;
    for (int i = 0; i < rows.size(); ++i) {
        _servers.setStatus(i, Status::Checking);
        const ReelmondeMediaServerRow &row = rows.at(i);
        const ReelmondeServerStatus result = co_await ReelmondeServerRegistry::checkSessionActive(row);
        // Leaving the page, or a newer load, drops the running check's answer.
        if (!self || generation != _generation)
            co_return;
        // A named failure overrides the active flag; any other failure leaves the status that the
        // flag gave.
        Status status = result.active ? Status::Ready : Status::Available;
        if (result.failure == ReelmondeServerVerifyFailure::Unreachable)
            status = Status::Unreachable;
        else if (result.failure == ReelmondeServerVerifyFailure::InvalidCredentials)
            status = Status::AccessDenied;
        _servers.setStatus(i, status);
        if (!result.displayName.isEmpty())
            _servers.setDisplayName(i, result.displayName);
    }
    // Reached only when every row was checked within the same generation; an early exit leaves the
    // flag to the newer load.
    setRefreshing(false);
}

void MediaNasSettingsController::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
    Q_EMIT canRefreshChanged();
}

void MediaNasSettingsController::setRefreshing(bool refreshing)
{
    if (_refreshing == refreshing)
        return;
    _refreshing = refreshing;
    Q_EMIT refreshingChanged();
    Q_EMIT canRefreshChanged();
}

void MediaNasSettingsController::setErrorText(const QString &text)
{
    if (_errorText == text)
        return;
    _errorText = text;
    Q_EMIT errorTextChanged();
}
