#pragma once

#include "widget/ticket/ticket_balance.h"

#include "model/member/reelmonde_user.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

class UiKit;

/// The Transfer tab of the ticket manager: the rank gate and the site's transfer status, the form (recipient
/// found by the member search, amount, the apply-to-historical switch where the site offers it), and one
/// transfer at a time after a confirmation that names the recipient. The site's balance reaches the shared
/// one and the member record. Lives as long as its tab is shown; every continuation checks it is still there.
class TicketTransferController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The manager's shared balance (not owned).
    Q_PROPERTY(TicketBalance *ticketBalance READ ticketBalance WRITE setTicketBalance NOTIFY ticketBalanceChanged FINAL)
    /// The content of the pick sheet: it reads the sheet's `options.members` ({id, username, avatarUrl,
    /// subtitle}) and finishes the sheet with the index of the member tapped.
    Q_PROPERTY(QQmlComponent *pickSheet READ pickSheet WRITE setPickSheet NOTIFY pickSheetChanged FINAL)
    /// The transfer status is being loaded: the tab shows only a spinner.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    /// The site lets the member transfer: the form shows.
    Q_PROPERTY(bool canTransfer READ canTransfer NOTIFY stateChanged FINAL)
    /// The member may not transfer: the blocked view shows instead of the error view.
    Q_PROPERTY(bool blocked READ blocked NOTIFY stateChanged FINAL)
    /// Text of the blocked or error view; never blank.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    /// The site offers to apply a transfer to the recipient's historical tickets: the switch shows.
    Q_PROPERTY(bool canApplyToHistorical READ canApplyToHistorical NOTIFY stateChanged FINAL)
    /// The member's choice in the switch.
    Q_PROPERTY(bool applyToHistorical READ applyToHistorical WRITE setApplyToHistorical NOTIFY stateChanged FINAL)
    /// The tab's copy of the shared balance.
    Q_PROPERTY(int balance READ balance NOTIFY balanceChanged FINAL)
    /// The longest recipient the field takes.
    Q_PROPERTY(int recipientLimit READ recipientLimit CONSTANT FINAL)
    /// The recipient field's text (at most 40 characters).
    Q_PROPERTY(QString recipientText READ recipientText NOTIFY formChanged FINAL)
    /// The amount field's text (digits only).
    Q_PROPERTY(QString amountText READ amountText NOTIFY formChanged FINAL)
    /// The recipient's rule failed at the last submit; empty when it held.
    Q_PROPERTY(QString recipientError READ recipientError NOTIFY formChanged FINAL)
    /// The amount's rule failed at the last submit; empty when it held.
    Q_PROPERTY(QString amountError READ amountError NOTIFY formChanged FINAL)
    /// The member the last search chose; 0 for none.
    Q_PROPERTY(int selectedRecipientId READ selectedRecipientId NOTIFY formChanged FINAL)
    /// A member search runs (or its pick sheet is open).
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged FINAL)
    /// A submit is under way, from its checks to the site's answer: the fields and the button wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    /// The transfer request runs, or the submit waits for its recipient search: the button shows a spinner.
    Q_PROPERTY(bool submitting READ submitting NOTIFY busyChanged FINAL)

public:
    /// The longest recipient text the field takes.
    static constexpr int recipientMaxLength = 40;
    /// The most members a search offers.
    static constexpr int searchLimit = 30;

    explicit TicketTransferController(QObject *parent = nullptr);

    void classBegin() override { }
    /// Takes the kit of the page's engine, then starts as a shown tab does.
    void componentComplete() override;
    /// Starts the tab: the copy of the shared balance, and the status.
    void start();

    /// The kit that shows its snack bars, dialogs and loaders (tests; by default the engine's).
    void setUiKit(UiKit *kit);
    /// How long the status, a search or a transfer may run before the tab gives up (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout);

    /// The amount's rule: empty when `text` (trimmed) is a whole number from 1 to `balance`.
    static QString amountRuleMessage(const QString &text, int balance);
    /// The trimmed text as a decimal whole number; none when it is not one or does not fit 64 bits.
    static std::optional<qint64> parseAmount(const QString &text);

    TicketBalance *ticketBalance() const { return _ticketBalance; }
    void setTicketBalance(TicketBalance *balance);
    QQmlComponent *pickSheet() const { return _pickSheet; }
    void setPickSheet(QQmlComponent *sheet);
    bool loading() const { return _loading; }
    bool canTransfer() const { return _canTransfer; }
    bool blocked() const { return _blocked; }
    QString errorMessage() const;
    bool canApplyToHistorical() const { return _canApplyToHistorical; }
    bool applyToHistorical() const { return _applyToHistorical; }
    void setApplyToHistorical(bool apply);
    int balance() const { return _balance; }
    static int recipientLimit() { return recipientMaxLength; }
    QString recipientText() const { return _recipientText; }
    QString amountText() const { return _amountText; }
    QString recipientError() const { return _recipientError; }
    QString amountError() const { return _amountError; }
    int selectedRecipientId() const { return _selected ? _selected->id : 0; }
    bool searching() const { return _searching; }
    bool busy() const { return _busy; }
    bool submitting() const { return _busy && (_sending || _searching); }

    /// Loads the transfer status, after the rank gate.
    QCoro::Task<> loadStatus();

    /// The member typed in the recipient field: the text (cut to 40 characters) replaces the choice.
    Q_INVOKABLE void editRecipient(const QString &text);
    /// The member typed in the amount field; characters other than digits are dropped.
    Q_INVOKABLE void editAmount(const QString &text);
    /// The field's clear button: no text, no choice.
    Q_INVOKABLE void clearRecipient();
    /// The recipient field's keyboard action: resolves the recipient, then asks for the amount's focus.
    Q_INVOKABLE void recipientAccepted();
    /// The recipient field lost the focus: resolves the recipient unless it is chosen or being resolved.
    Q_INVOKABLE void recipientLeft();
    /// Validates, resolves the recipient when none is chosen, asks, and sends; nothing while a submit runs.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void ticketBalanceChanged();
    void pickSheetChanged();
    void stateChanged();
    void balanceChanged();
    void formChanged();
    void searchingChanged();
    void busyChanged();
    /// A search the recipient field's keyboard action started has ended: the amount field takes the focus.
    void amountFocusRequested();
    /// A search chose a member: the recipient field shows its user name, the cursor at the end.
    void recipientChosen();

private:
    void setBalance(int balance);
    void setBusy(bool busy);
    void setSending(bool sending);
    void setSearching(bool searching);
    void setSelected(std::optional<ReelmondeUser> member);
    void applyStatus(const QVariantMap &answer);
    /// Starts a member search for the recipient text.
    QCoro::Task<> resolveRecipient();
    /// The search has ended (or was dropped): runs what waited for it.
    void endSearch();
    QCoro::Task<> confirmAndSend();

    QPointer<TicketBalance> _ticketBalance;
    QPointer<UiKit> _kit;
    QPointer<QQmlComponent> _pickSheet;
    QTimer _statusGuard;
    QTimer _searchGuard;
    QTimer _sendGuard;
    QString _recipientText;
    QString _amountText;
    QString _recipientError;
    QString _amountError;
    QString _errorMessage;
    std::optional<ReelmondeUser> _selected;
    int _statusSerial = 0;
    int _searchSerial = 0;
    int _sendSerial = 0;
    int _balance = 0;
    bool _loading = true;
    bool _canTransfer = false;
    bool _blocked = false;
    bool _canApplyToHistorical = false;
    bool _applyToHistorical = false;
    bool _searching = false;
    bool _busy = false;
    bool _sending = false;
    bool _submitAfterSearch = false;
    bool _focusAmountAfterSearch = false;
    bool _started = false;
};
