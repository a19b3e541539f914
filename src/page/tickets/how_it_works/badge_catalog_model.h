#pragma once

#include "tickets_how_it_works_tables.h"

#include "relabelled_list_model.h"

#include <QtQml/qqmlregistration.h>

/// The badge categories of the how-it-works page that the signed-in member may earn, each with its five
/// tiers. The two categories of the related site show only for members linked to it; the member's flag is
/// read when the model is made and again whenever the signed-in member changes.
class BadgeCatalogModel : public RelabelledListModel
{
    Q_OBJECT
    QML_ELEMENT

    /// The member's related-site flag as last read.
    Q_PROPERTY(bool vintoriumUser READ vintoriumUser NOTIFY vintoriumUserChanged FINAL)

public:
    enum Role { KeyRole = Qt::UserRole + 1, NameRole, RequirementRole, TiersRole };
    Q_ENUM(Role)

    explicit BadgeCatalogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    /// tiers: {metal, name, timesLine, reward ("+100"), picture} from bronze to diamond.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool vintoriumUser() const { return _vintoriumUser; }
    /// Reads the signed-in member's flag again and shows the categories it allows.
    void readMember();

Q_SIGNALS:
    void vintoriumUserChanged();

private:
    bool _vintoriumUser = false;
    QList<BadgeHowItWorksCategory> _categories = visibleBadgeCategories(false);
};
