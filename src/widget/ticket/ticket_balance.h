#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// The ticket balance the ticket manager's tabs share: made by the manager with the signed-in member's
/// count, written only by the tabs, followed by the manager's chip and every tab shown.
class TicketBalance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The ticket manager makes the shared balance.")

    /// The member's spendable tickets ("tickets_current").
    Q_PROPERTY(int value READ value NOTIFY valueChanged FINAL)

public:
    explicit TicketBalance(int value = 0, QObject *parent = nullptr);

    int value() const { return _value; }
    /// Takes `value`; tells the listeners only when it differs from the one held.
    void setValue(int value);

Q_SIGNALS:
    void valueChanged();

private:
    int _value = 0;
};

/// The one way a ticket page takes a balance the site has just reported: the shared `balance` (when there is
/// one) and the signed-in member's "tickets_current" both become `siteBalance`. Signed out, only the holder
/// changes.
void adoptSiteTicketBalance(TicketBalance *balance, int siteBalance);

/// Points a tab's `link` at the shared `balance` and hands `show` its value on every change, and at once when
/// `now` (the tab has started). Answers false when `balance` is the one already followed.
bool followTicketBalance(QObject *tab, QPointer<TicketBalance> &link, TicketBalance *balance, bool now,
                         const std::function<void(int)> &show);
