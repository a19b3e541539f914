#pragma once

#include "relabelled_list_model.h"

#include <QtQml/qqmlregistration.h>

/// The ranks of the how-it-works page in ladder order: the emblem, the name, the lifetime tickets that reach
/// the rank and what it unlocks. The same for every member.
class TicketRanksModel : public RelabelledListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { SlugRole = Qt::UserRole + 1, NameRole, TicketsLineRole, UnlockRole, PictureRole };
    Q_ENUM(Role)

    explicit TicketRanksModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    /// picture is the kit picture that stands for the rank's emblem path.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
