/*
 * Holds the score a member picks for one entry and sends its save or removal to the site. Both
 * actions end in one coroutine, send, which marks the panel busy, awaits the reply and then closes
 * the sheet or shows the failure; a removal first awaits a confirmation dialog. The sheet can
 * close during either wait, so the code checks again after each one that the panel exists and the
 * sheet is open. The panel schedules its own deletion from whichever comes last, the end of the
 * sheet or the end of the request.
 */
#include "widget/entry/library_entry_my_rating_sheet.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "generated/s.h"

#include <QQmlEngine>

#include <cmath>

using namespace Qt::StringLiterals;

QString libraryEntryMyRatingQualityLabel(const S &s, double value)
{
    // The finite check comes before the clamp: infinity would otherwise become 10 and earn the top
    // word, whereas here it becomes 1.0 and gets the lowest.
    const double v = std::isfinite(value) ? std::clamp(value, 1.0, 10.0) : 1.0;
    if (v >= 10)
        return s.libraryEntryMyRatingQualityMasterpiece();
    if (v >= 9)
        return s.libraryEntryMyRatingQualityExcellent();
    if (v >= 8)
        return s.libraryEntryMyRatingQualityVeryGood();
    // The limits are tested from the top down, so the first match is the whole point below the
    // score: 7.5 fails the test for 8 and stops here.
    if (v >= 7)
        return s.libraryEntryMyRatingQualityGood();
    if (v >= 6)
        return s.libraryEntryMyRatingQualityInteresting();
    if (v >= 5)
        return s.libraryEntryMyRatingQualityFair();
    if (v >= 4)
        return s.libraryEntryMyRatingQualityWeak();
    if (v >= 3)
        return s.libraryEntryMyRatingQualityPoor();
    if (v >= 2)
        return s.libraryEntryMyRatingQualityVeryPoor();
    return s.libraryEntryMyRatingQualityHorrible();
}

LibraryEntryMyRatingPanel::LibraryEntryMyRatingPanel(QObject *parent)
    : QObject(parent)
{
}

double LibraryEntryMyRatingPanel::snapHalf(double value)
{
    // NaN has to be caught first, because rounding and clamping would both let it through.
    if (!std::isfinite(value))
        return 5.0;
    // std::round takes halves away from zero: 7.25 doubles to 14.5 and becomes 15, so 7.5.
    return std::clamp(std::round(value * 2.0) / 2.0, 1.0, 10.0);
}

bool LibraryEntryMyRatingPanel::canOpenFor(int entryId)
{
    return entryId > 0 && AppState::hasMemberSession();
}

void LibraryEntryMyRatingPanel::setEntryId(int id)
{
    if (_entryId == id)
        return;
    _entryId = id;
    Q_EMIT changed();
}

QVariant LibraryEntryMyRatingPanel::currentScoreValue() const
{
    // A null pointer value reaches QML as null; an empty QVariant would arrive as undefined.
    return _currentScore ? QVariant(*_currentScore) : QVariant::fromValue(nullptr);
}

void LibraryEntryMyRatingPanel::setCurrentScore(const QVariant &score)
{
    bool ok = false;
    const double number = score.isNull() ? 0.0 : score.toDouble(&ok);
    // Text and booleans can convert to a double, so they are ruled out by type: the string "7"
    // counts as no score.
    const bool numeric = ok && score.typeId() != QMetaType::QString && score.typeId() != QMetaType::Bool;
    // A score that is not a finite number counts as none: the slider starts in the middle.
    _currentScore = numeric && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    // Only the slider value is snapped. A score of 7.3 doubles to 14.6, rounds to 15 and puts the
    // slider at 7.5, while currentScore still reads 7.3.
    _value = _currentScore ? snapHalf(*_currentScore) : 5.0;
    Q_EMIT changed();
}

QString LibraryEntryMyRatingPanel::qualityLabel() const
{
    return libraryEntryMyRatingQualityLabel(*S::current(), _value);
}

void LibraryEntryMyRatingPanel::setSheet(SheetRequest *sheet)
{
    if (_sheet == sheet)
        return;
    // The former sheet is disconnected so that its closing cannot end a panel that now belongs to
    // another sheet.
    if (_sheet)
        disconnect(_sheet, nullptr, this, nullptr);
    _sheet = sheet;
    if (_sheet) {
        connect(_sheet, &KitRequest::finished, this, &LibraryEntryMyRatingPanel::endIfUnused);
        // Covers a sheet deleted without finishing. The QPointer already reads null when this
        // signal arrives, so shown() is false.
        connect(_sheet, &QObject::destroyed, this, &LibraryEntryMyRatingPanel::endIfUnused);
    }
    Q_EMIT changed();
}

UiKit *LibraryEntryMyRatingPanel::kit()
{
    // Looked up on first use and again if the kit has been destroyed. A panel without a QML engine
    // gets null, which callers must check.
    if (!_kit) {
        if (QQmlEngine *engine = qmlEngine(this))
            _kit = UiKit::of(engine);
    }
    return _kit;
}

void LibraryEntryMyRatingPanel::setSliderValue(double value)
{
    // The score stays fixed during a request, so the one on screen is the one that was sent.
    if (_busy)
        return;
    const double snapped = snapHalf(value);
    // Halves are exact in binary, so a plain comparison is enough to skip moves within the same
    // step.
    if (snapped == _value)
        return;
    _value = snapped;
    Q_EMIT changed();
}

void LibraryEntryMyRatingPanel::save()
{
    if (_busy || !shown())
        return;
    send(Change::Save);
}

void LibraryEntryMyRatingPanel::confirmRemove()
{
    if (_busy || !shown())
        return;
    askThenRemove();
}

QCoro::Task<> LibraryEntryMyRatingPanel::askThenRemove()
{
    // The panel may be deleted while the dialog is open, so it is watched through a QPointer and
    // tested before any member is used.
    QPointer<LibraryEntryMyRatingPanel> self(this);
    UiKit *ui = kit();
    if (!ui)
        co_return;
    const S *s = S::current();
    DialogRequest *dialog = ui->showConfirmDialogGlobal(s->libraryEntryMyRatingRemoveConfirm(),
                                                        s->libraryEntryMyRatingRemove(), s->buttonDelete(), true);
    const QVariant answer = co_await dialog->result();
    // Only an explicit true confirms; any other answer leaves the score alone. A sheet closed in
    // the meantime also cancels the removal.
    if (!self || answer != QVariant(true) || !self->shown())
        co_return;
    co_await self->send(Change::Remove);
}

QCoro::Task<> LibraryEntryMyRatingPanel::send(Change change)
{
    QPointer<LibraryEntryMyRatingPanel> self(this);
    // Checked again because the panel is not busy while the confirmation is open, so a save may
    // have started since.
    if (_busy)
        co_return;
    _busy = true;
    Q_EMIT changed();
    // Copied before the wait, so `applied` names the entry the request was made for even if
    // entryId changes meanwhile.
    const int entryId = _entryId;
    const double score = snapHalf(_value);
    QCoro::Task<QVariantMap> request = change == Change::Save ? ReelmondeApi::postLibraryEntryRating(entryId, score)
                                                              : ReelmondeApi::deleteLibraryEntryRating(entryId);
    const QVariantMap answer = co_await std::move(request);
    if (!self)
        co_return;
    const bool stored = reelmondeApiIsSuccess(answer);
    // Cleared before the branches below, because endIfUnused keeps the panel as long as it is
    // busy.
    _busy = false;
    if (!shown()) {
        // Closed meanwhile: no message, but the page still learns what the site now holds.
        if (stored)
            Q_EMIT applied(entryId);
        endIfUnused();
        co_return;
    }
    Q_EMIT changed();
    UiKit *ui = kit();
    const S *s = S::current();
    if (stored) {
        _sheet->finish(QVariant());
        if (ui)
            ui->showCustomSnackBar(
                change == Change::Save ? s->libraryEntryMyRatingSaved() : s->libraryEntryMyRatingRemoved(), 1);
        Q_EMIT applied(entryId);
        co_return;
    }
    // After a failure the sheet stays open with its score, so the member can try again. A blank
    // message is replaced by the general text.
    const QString message = ApiResultView(answer).errorText();
    if (ui)
        ui->showCustomSnackBar(message.trimmed().isEmpty() ? s->libraryEntryMyRatingError() : message, -1);
}

void LibraryEntryMyRatingPanel::endIfUnused()
{
    // Deletion is deferred, so send can still show its message and emit `applied` after it has
    // finished the sheet.
    if (!_busy && !shown())
        deleteLater();
}
