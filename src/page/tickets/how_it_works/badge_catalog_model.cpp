/*
 * Lists badge categories chosen by the member's flag, and builds their texts and tiers when a view
 * asks for them. Each change of the signed-in member leads to a new read of the flag, and the list
 * is rebuilt only if the flag differs or the list is empty. Because no text is stored, the base
 * class only has to announce the rows for a new language to appear.
 */
#include "badge_catalog_model.h"

#include "core/app_state.h"
#include "core/badge_localization.h"
#include "generated/s.h"

using namespace Qt::StringLiterals;

BadgeCatalogModel::BadgeCatalogModel(QObject *parent)
    : RelabelledListModel(parent)
{
    readMember();
    if (AppState *state = AppState::current())
        connect(state, &AppState::currentUserChanged, this, &BadgeCatalogModel::readMember);
}

void BadgeCatalogModel::readMember()
{
    const AppState *state = AppState::current();
    const bool linked = state && state->currentUser().reelmondeVintoriumUser;
    // The header fills the list for an unlinked member, so a first read of false stops here, while
    // true rebuilds it.
    if (linked == _vintoriumUser && !_categories.isEmpty())
        return;
    beginResetModel();
    _vintoriumUser = linked;
    // Replaced inside a model reset because the number of rows can change with the flag.
    _categories = visibleBadgeCategories(linked);
    endResetModel();
    Q_EMIT vintoriumUserChanged();
}

int BadgeCatalogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_categories.size());
}

QVariant BadgeCatalogModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BadgeHowItWorksCategory &category = _categories.at(index.row());
    switch (role) {
    case KeyRole:
        return category.key;
    case NameRole:
    case Qt::DisplayRole:
        return localizeReelmondeBadgeCategory(category.key);
    case RequirementRole:
        return S::current()->lookup(category.requirementKey);
    case TiersRole: {
        QVariantList tiers;
        const auto &table = badgeHowItWorksTiers();
        // Tiers and thresholds are paired by position, so each category needs a threshold for
        // every entry of the tier table.
        for (std::size_t i = 0; i < table.size(); ++i) {
            const BadgeHowItWorksTier &tier = table.at(i);
            tiers.append(QVariantMap {
                {u"metal"_s, tier.metal},
                {u"name"_s, localizeReelmondeBadgeMetal(tier.metal)},
                {u"timesLine"_s, S::current()->ticketsBadgeTimesCount(category.thresholds.at(i))},
                {u"reward"_s, QString(u'+' + QString::number(tier.reward))},
                {u"picture"_s, kitPictureName(reelmondeBadgeMetalAsset(tier.metal))},
            });
        }
        return tiers;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> BadgeCatalogModel::roleNames() const
{
    return {{KeyRole, "key"}, {NameRole, "name"}, {RequirementRole, "requirement"}, {TiersRole, "tiers"}};
}
