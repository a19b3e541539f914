#pragma once

#include "relabelled_list_model.h"

#include <QtQml/qqmlregistration.h>

/// The ticket actions table of the how-it-works page: what earns or costs tickets, its limits and the amount
/// with its colour class and, for two rows, the ticket manager's tab that the amount opens.
class TicketActionsModel : public RelabelledListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { ActionRole = Qt::UserRole + 1, LimitsRole, ValueRole, ToneRole, ManagerTabRole };
    Q_ENUM(Role)

    explicit TicketActionsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    /// action, limits and value are the texts; tone "gain", "loss" or "neutral"; managerTab the ticket
    /// manager's tab that a tap on the value opens (1 Ads-free, 0 Buy), -1 for a plain value.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
