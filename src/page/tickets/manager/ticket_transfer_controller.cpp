/*
 * Loads the transfer status, keeps the form, finds the recipient and sends one transfer at a time.
 * A submit checks both fields, searches for the recipient if none is chosen, asks for confirmation
 * and then sends; endSearch() is where a submit that waited for its search goes on. The status,
 * the search and the transfer each have a serial and a guard timer: a timeout raises the serial,
 * and an answer that comes back with an older serial is dropped. The busy flag holds from the
 * checks until the answer, a cancel or a failure, and blocks edits and further submits meanwhile.
 */
#include "ticket_transfer_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_members_api.h"
#include "api/reelmonde_tickets_api.h"
#include "core/app_state.h"
#include "core/rank_feature_access.h"
#include "core/rank_localization.h"
#include "generated/s.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// The site refused the right for want of rank: its member's rank stands below the one it requires. A rank
// the ladder does not know says nothing either way.
bool refusedForRank(const QVariantMap &status)
{
    const int rank = reelmondeRankSlugIndex(status.value(u"rankSlug"_s).toString());
    const int required = reelmondeRankSlugIndex(status.value(u"requiredRankSlug"_s).toString());
    return rank >= 0 && required >= 0 && rank < required;
}

// "You need the <rank> rank to access this", naming the rank the site requires.
QString rankRequiredMessage(const QString &requiredSlug)
{
    const QString name = localizeReelmondeRankSlug(requiredSlug);
    // A slug without a localized name gets the general text for the transfers feature, so the
    // message never shows a gap where the rank should stand.
    return name.isEmpty() ? reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature::Transfers)
                          : S::current()->errorReelmondeLeyendaRequired(name);
}

// The signed-in member's id; 0 while no one is signed in.
int signedInMemberId()
{
    const AppState *state = AppState::current();
    return state ? state->currentUser().id : 0;
}

// The text under `key`, only if the answer holds a real string there. A number, a null or a
// missing key gives an empty string instead of a converted value.
QString textOf(const QVariantMap &answer, const QString &key)
{
    const QVariant value = answer.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

TicketTransferController::TicketTransferController(QObject *parent)
    : QObject(parent)
{
    for (QTimer *guard : {&_statusGuard, &_searchGuard, &_sendGuard})
        guard->setSingleShot(true);
    setRequestTimeout(std::chrono::seconds(30));
    connect(&_statusGuard, &QTimer::timeout, this, [this] {
        // As a connection failure: the error view, and a late answer is dropped.
        ++_statusSerial;
        // The refusal takes the same path as a real answer, so the flags, the error text and the
        // signal are set in one place.
        applyStatus(reelmondeApiRefuse(S::current()->errorApiNetwork()));
    });
    connect(&_searchGuard, &QTimer::timeout, this, [this] {
        // As a failed search: nothing chosen.
        ++_searchSerial;
        if (_kit)
            _kit->showCustomSnackBar(S::current()->errorReelmondeInvalidTargetUser(), -1);
        // Also releases a submit that waited for this search; without it the form would stay busy.
        endSearch();
    });
    connect(&_sendGuard, &QTimer::timeout, this, [this] {
        ++_sendSerial;
        if (_kit)
            _kit->showCustomSnackBar(S::current()->errorApiNetwork(), -1);
        setSending(false);
        setBusy(false);
    });
}

void TicketTransferController::setUiKit(UiKit *kit)
{
    _kit = kit;
}

void TicketTransferController::componentComplete()
{
    // A kit given through setUiKit() beforehand is kept; the engine's is only the default.
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    start();
}

void TicketTransferController::start()
{
    if (_started)
        return;
    _started = true;
    // Shows the shared count at once; the site's own figure replaces it when the status arrives.
    if (_ticketBalance)
        setBalance(_ticketBalance->value());
    loadStatus();
}

void TicketTransferController::setRequestTimeout(std::chrono::milliseconds timeout)
{
    for (QTimer *guard : {&_statusGuard, &_searchGuard, &_sendGuard})
        guard->setInterval(timeout);
}

std::optional<qint64> TicketTransferController::parseAmount(const QString &text)
{
    bool ok = false;
    // A value beyond 64 bits fails here like any text that is no number, so "9223372036854775808"
    // gives none, while " 12 " gives 12.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString TicketTransferController::amountRuleMessage(const QString &text, int balance)
{
    const std::optional<qint64> amount = parseAmount(text);
    if (!amount || *amount < 1)
        return S::current()->ticketTransferAmountInvalid();
    // Compared in 64 bits, before any narrowing to int. With a balance of 50, "50" passes, "51"
    // and "5000000000" are too high, and "0" or an empty text is invalid.
    if (*amount > balance)
        return S::current()->ticketTransferAmountTooHigh();
    return {};
}

void TicketTransferController::setTicketBalance(TicketBalance *balance)
{
    if (followTicketBalance(this, _ticketBalance, balance, _started, [this](int value) { setBalance(value); }))
        Q_EMIT ticketBalanceChanged();
}

void TicketTransferController::setPickSheet(QQmlComponent *sheet)
{
    if (sheet == _pickSheet)
        return;
    _pickSheet = sheet;
    Q_EMIT pickSheetChanged();
}

QString TicketTransferController::errorMessage() const
{
    // The fallback is chosen on reading: applyStatus() leaves the text empty for a refusal that is
    // not about rank, and the view then shows the general one.
    return _errorMessage.trimmed().isEmpty() ? S::current()->errorApiGeneric() : _errorMessage;
}

void TicketTransferController::setApplyToHistorical(bool apply)
{
    // Without the site's offer, a request to turn the switch on counts as off.
    apply = apply && _canApplyToHistorical;
    if (apply == _applyToHistorical)
        return;
    _applyToHistorical = apply;
    Q_EMIT stateChanged();
}

void TicketTransferController::setBalance(int balance)
{
    if (balance == _balance)
        return;
    _balance = balance;
    Q_EMIT balanceChanged();
}

void TicketTransferController::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void TicketTransferController::setSending(bool sending)
{
    if (sending == _sending)
        return;
    _sending = sending;
    // There is no signal for sending alone: `submitting` is worked out from this flag and
    // announces itself through busyChanged.
    Q_EMIT busyChanged();
}

void TicketTransferController::setSearching(bool searching)
{
    if (searching == _searching)
        return;
    _searching = searching;
    Q_EMIT searchingChanged();
    // `submitting` depends on the search as well, so its readers must be told here too.
    Q_EMIT busyChanged();
}

void TicketTransferController::setSelected(std::optional<ReelmondeUser> member)
{
    _selected = std::move(member);
    // The field's text follows the choice because confirmAndSend() sends this text to the site,
    // not the member's id. It is set before the signals, so their receivers read the new name.
    if (_selected)
        _recipientText = _selected->username.left(recipientMaxLength);
    Q_EMIT formChanged();
    if (_selected)
        Q_EMIT recipientChosen();
}

QCoro::Task<> TicketTransferController::loadStatus()
{
    QPointer<TicketTransferController> self(this);
    // Raised before the rank gate, so even a load that stops there makes the answer of an earlier
    // one stale.
    const int serial = ++_statusSerial;
    if (!reelmondeCurrentUserMeetsRankFeature(ReelmondeRankFeature::Transfers)) {
        _loading = false;
        _canTransfer = false;
        _canApplyToHistorical = false;
        _applyToHistorical = false;
        _blocked = true;
        _errorMessage = reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature::Transfers);
        Q_EMIT stateChanged();
        co_return;
    }
    _loading = true;
    _errorMessage.clear();
    Q_EMIT stateChanged();
    _statusGuard.start();
    QCoro::Task<QVariantMap> request = ReelmondeTicketsApi::getTicketTransferStatus();
    const QVariantMap answer = co_await std::move(request);
    // The controller may be gone after the wait, so `self` is tested before any member is read.
    if (!self || serial != self->_statusSerial)
        co_return;
    self->applyStatus(answer);
}

void TicketTransferController::applyStatus(const QVariantMap &answer)
{
    _statusGuard.stop();
    _loading = false;
    if (ApiResultView(answer).ok()) {
        _canTransfer = answer.value(u"canTransfer"_s).toBool();
        _canApplyToHistorical = answer.value(u"canApplyToHistorical"_s).toBool();
        // A choice made under an earlier offer must not outlive it.
        if (!_canApplyToHistorical)
            _applyToHistorical = false;
        const int siteBalance = answer.value(u"ticketBalance"_s).toInt();
        setBalance(siteBalance);
        adoptSiteTicketBalance(_ticketBalance, siteBalance);
        _blocked = !_canTransfer;
        // The rank text only for a refusal by rank; any other refusal gets the general text.
        _errorMessage = _blocked && refusedForRank(answer)
            ? rankRequiredMessage(answer.value(u"requiredRankSlug"_s).toString())
            : QString();
    } else {
        _canTransfer = false;
        // A failed request says nothing about the member's right, so the error view shows and not
        // the blocked one.
        _blocked = false;
        _canApplyToHistorical = false;
        _applyToHistorical = false;
        _errorMessage = ApiResultView(answer).errorText();
    }
    Q_EMIT stateChanged();
}

void TicketTransferController::editRecipient(const QString &text)
{
    if (_busy)
        return;
    const QString cut = text.left(recipientMaxLength);
    // The same text is ignored only when there is neither a choice nor an error to clear.
    if (cut == _recipientText && !_selected && _recipientError.isEmpty())
        return;
    _recipientText = cut;
    _selected.reset();
    _recipientError.clear();
    // An answer for the text as it was no longer chooses anything.
    if (_searching) {
        ++_searchSerial;
        // Cleared before endSearch(), which would otherwise move the focus to the amount while the
        // member is typing. No submit can be waiting here, as it would have set the busy flag.
        _focusAmountAfterSearch = false;
        endSearch();
    }
    Q_EMIT formChanged();
}

void TicketTransferController::editAmount(const QString &text)
{
    if (_busy)
        return;
    QString digits;
    for (const QChar c : text) {
        // Only the ASCII digits pass, so "1 000" becomes "1000". Leading zeros stay in the text
        // and are harmless to parseAmount(): "007" is 7.
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits == _amountText && _amountError.isEmpty())
        return;
    _amountText = digits;
    _amountError.clear();
    Q_EMIT formChanged();
}

void TicketTransferController::clearRecipient()
{
    if (_busy)
        return;
    ++_searchSerial;
    _recipientText.clear();
    _recipientError.clear();
    _selected.reset();
    _focusAmountAfterSearch = false;
    if (_searching)
        endSearch();
    Q_EMIT formChanged();
}

void TicketTransferController::recipientAccepted()
{
    if (_busy)
        return;
    // Set before the search starts, because an empty text ends it within the call and endSearch()
    // reads the flag. A search already running serves this request too.
    _focusAmountAfterSearch = true;
    if (!_searching)
        resolveRecipient();
}

void TicketTransferController::recipientLeft()
{
    if (_busy || _searching || _selected || _recipientText.trimmed().isEmpty())
        return;
    resolveRecipient();
}

void TicketTransferController::submit()
{
    // One submit at a time, from the button and the keyboard alike: a transfer is never sent twice.
    if (_busy || !_canTransfer)
        return;
    _recipientError = _recipientText.trimmed().isEmpty() ? S::current()->fieldRequired() : QString();
    _amountError = amountRuleMessage(_amountText, _balance);
    // Both rules are checked before this signal, so the two errors appear together.
    Q_EMIT formChanged();
    if (!_recipientError.isEmpty() || !_amountError.isEmpty())
        return;
    // Set before the search and the question, so the fields and a second submit are locked during
    // both.
    setBusy(true);
    if (_selected) {
        confirmAndSend();
        return;
    }
    // The search that runs (from leaving the field, say) or a new one decides; the submit goes on after it.
    _submitAfterSearch = true;
    if (!_searching)
        resolveRecipient();
}

QCoro::Task<> TicketTransferController::resolveRecipient()
{
    QPointer<TicketTransferController> self(this);
    const QString text = _recipientText.trimmed();
    const int serial = ++_searchSerial;
    if (text.isEmpty()) {
        if (_selected) {
            _selected.reset();
            Q_EMIT formChanged();
        }
        // Nothing to search for, but whatever waits on the search still has to run.
        endSearch();
        co_return;
    }
    setSearching(true);
    _searchGuard.start();
    ReelmondeMembersApi::MembersQuery query;
    query.page = 1;
    query.perPage = searchLimit;
    query.search = text;
    QCoro::Task<QVariantMap> request = ReelmondeMembersApi::getMembers(query);
    const QVariantMap answer = co_await std::move(request);
    if (!self || serial != self->_searchSerial)
        co_return;
    // The guard covers the request only. The pick sheet below may stay open for as long as the
    // member needs.
    self->_searchGuard.stop();

    // The member never sends tickets to itself: it is left out of the recipients, and a search that finds
    // only the member says so.
    const int ownId = signedInMemberId();
    QList<ReelmondeUser> members;
    bool foundOneself = false;
    // An answer without users, such as a failed one, leaves the list empty and ends in the message
    // for an invalid recipient.
    for (const QVariant &value : answer.value(u"users"_s).toList()) {
        if (!value.canConvert<ReelmondeUser>())
            continue;
        const ReelmondeUser member = value.value<ReelmondeUser>();
        // With no one signed in the id is 0, and no member is left out.
        if (ownId > 0 && member.id == ownId)
            foundOneself = true;
        else if (members.size() < searchLimit)
            members.append(member);
    }
    if (members.isEmpty()) {
        if (self->_kit)
            self->_kit->showCustomSnackBar(foundOneself ? S::current()->errorTicketTransferToSelf()
                                                        : S::current()->errorReelmondeInvalidTargetUser(),
                                           -1);
        self->endSearch();
        co_return;
    }
    // Only the member whose user name is the typed text is taken without asking: tickets never go to a
    // member the search merely found.
    for (const ReelmondeUser &member : std::as_const(members)) {
        // Letter case does not count: "READER7" takes "reader7" at once, while "reader" goes on to
        // the pick sheet.
        if (member.username.compare(text, Qt::CaseInsensitive) == 0) {
            // The choice must stand before endSearch(), which sends a waiting submit on only if a
            // member is selected.
            self->setSelected(member);
            self->endSearch();
            co_return;
        }
    }
    if (!self->_kit) {
        self->endSearch();
        co_return;
    }
    QVariantList rows;
    // The rows keep the order of `members`, because the sheet answers with an index into it.
    for (const ReelmondeUser &member : std::as_const(members))
        rows.append(
            QVariantMap {{u"id"_s, member.id},
                         {u"username"_s, member.username},
                         {u"avatarUrl"_s, member.avatarUrl},
                         {u"subtitle"_s, QString(S::current()->IDlabel() + u' ' + QString::number(member.id))}});
    QPointer<SheetRequest> sheet = self->_kit->showDraggableAppSheet(
        self->_pickSheet, S::current()->membersLabel(), {{u"intrinsicHeight"_s, true}, {u"members"_s, rows}});
    QVariant picked;
    if (sheet) {
        QCoro::Task<QVariant> choice = sheet->result();
        picked = co_await std::move(choice);
    }
    // The text can be edited or cleared while the sheet is open. That raises the serial, and the
    // pick then belongs to an old search.
    if (!self || serial != self->_searchSerial)
        co_return;
    bool isIndex = false;
    const int index = picked.toInt(&isIndex);
    // With three rows, 2 takes the last one and 3 is ignored. A sheet that never opened leaves
    // `picked` invalid and chooses nothing.
    if (picked.isValid() && isIndex && index >= 0 && index < members.size())
        self->setSelected(members.at(index));
    self->endSearch();
}

void TicketTransferController::endSearch()
{
    _searchGuard.stop();
    setSearching(false);
    // Both flags are read and cleared in one step, so a request is served once and cannot leak
    // into a later search.
    if (std::exchange(_focusAmountAfterSearch, false))
        Q_EMIT amountFocusRequested();
    if (!std::exchange(_submitAfterSearch, false))
        return;
    // The waiting submit either goes on to the confirmation or ends here and unlocks the form.
    if (_selected)
        confirmAndSend();
    else
        setBusy(false);
}

QCoro::Task<> TicketTransferController::confirmAndSend()
{
    QPointer<TicketTransferController> self(this);
    // Without a kit the question cannot be asked, and nothing is sent unasked.
    if (!_selected || !_kit) {
        setBusy(false);
        co_return;
    }
    const ReelmondeUser recipient = *_selected;
    const std::optional<qint64> parsed = parseAmount(_amountText);
    // The narrowing loses nothing: submit() let the amount through only up to the balance, itself
    // an int, and the field is locked since then.
    const int amount = parsed ? int(*parsed) : 0;
    const S &s = *S::current();
    QPointer<DialogRequest> question = _kit->showConfirmDialogGlobal(
        s.ticketTransferConfirmBody(amount, recipient.username, recipient.id), s.ticketTransferSubmit());
    QVariant confirmed;
    if (question) {
        QCoro::Task<QVariant> reply = question->result();
        confirmed = co_await std::move(reply);
    }
    if (!self)
        co_return;
    // Only an explicit true sends. A dialog that did not open leaves the value invalid and counts
    // as a no.
    if (confirmed != QVariant(true)) {
        self->setBusy(false);
        co_return;
    }

    self->setSending(true);
    const int serial = ++self->_sendSerial;
    // Started after the confirmation, so the time spent reading the question does not count
    // against the request.
    self->_sendGuard.start();
    // Read after the question, so the switch counts as it stands at sending, and only while the
    // site offers it.
    const bool applyToHistorical = self->_canApplyToHistorical && self->_applyToHistorical;
    QCoro::Task<QVariantMap> request
        = ReelmondeTicketsApi::postTicketTransfer(amount, applyToHistorical, self->_recipientText.trimmed());
    const QVariantMap answer = co_await std::move(request);
    // After a timeout the guard has already unlocked the form and shown its message, so a late
    // answer changes nothing here.
    if (!self || serial != self->_sendSerial)
        co_return;
    self->_sendGuard.stop();
    self->setSending(false);
    self->setBusy(false);
    const S &texts = *S::current();
    if (ApiResultView(answer).ok()) {
        const QString display = textOf(answer, u"recipientDisplayName"_s).trimmed();
        // The display name comes first, then the login; one made of spaces counts as missing.
        const QString name = display.isEmpty() ? textOf(answer, u"recipientLogin"_s).trimmed() : display;
        const int siteBalance = answer.value(u"ticketBalance"_s).toInt();
        // The new balance is the site's figure, not the old one less the amount.
        self->setBalance(siteBalance);
        adoptSiteTicketBalance(self->_ticketBalance, siteBalance);
        // Only the amount is cleared; the recipient stays chosen for a further transfer.
        self->_amountText.clear();
        Q_EMIT self->formChanged();
        if (self->_kit)
            self->_kit->showCustomSnackBar(texts.ticketTransferSuccess(amount, name), 1);
        co_return;
    }
    // On a refusal the whole form stays as it was, amount included, so the member can correct it
    // and submit again.
    const QString message = ApiResultView(answer).errorText();
    if (self->_kit)
        self->_kit->showCustomSnackBar(message.trimmed().isEmpty() ? texts.errorApiGeneric() : message, -1);
}
