#pragma once

#include "widget/ticket/ticket_balance.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// One tab of the ticket manager.
struct TicketManageTab
{
    /// Stable name ("buy", "adsFree", "transfer").
    QString key;
    /// Icon shown above the label.
    QString iconName;
    /// Message key of the label.
    QString labelKey;
    /// The tab's page, relative to the games module ("TicketBuyPage.qml").
    QString page;
};

/// The ticket manager's state: the tabs it shows and which one is selected, and the one ticket balance its
/// tabs share, made with the signed-in member's count and kept for as long as the manager lives.
class TicketManageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The tab selected first; clamped to the tabs present.
    Q_PROPERTY(int initialTab READ initialTab WRITE setInitialTab NOTIFY currentTabChanged FINAL)
    /// The selected tab.
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged FINAL)
    /// {key, iconName, labelKey, page} of each tab, in order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged FINAL)
    /// The balance the tabs share.
    Q_PROPERTY(TicketBalance *ticketBalance READ ticketBalance CONSTANT FINAL)

public:
    explicit TicketManageController(QObject *parent = nullptr);

    /// The manager's tabs, in order: Buy, Ads-free, Transfer.
    static const QList<TicketManageTab> &tabTable();
    /// `index` clamped into the tabs present (below the first gives the first, beyond the last the last).
    int clampTab(int index) const;
    /// Shows `tabs` instead of tabTable() (the selected tab is clamped to them).
    void setTabs(QList<TicketManageTab> tabs);

    int initialTab() const { return _initialTab; }
    void setInitialTab(int index);
    int currentTab() const { return _currentTab; }
    void setCurrentTab(int index);
    QVariantList tabs() const;
    TicketBalance *ticketBalance() { return &_balance; }

Q_SIGNALS:
    void currentTabChanged();
    void tabsChanged();

private:
    TicketBalance _balance;
    QList<TicketManageTab> _tabs = tabTable();
    int _initialTab = 0;
    int _currentTab = 0;
};
