import QtQuick
import Reelmonde.Shell
import Reelmonde.Widgets

/// One card of the Social tab: opens its community page as a page of its own.
ReelmondeMenuActionCard {
    id: root

    /// {name, icon, title, subtitle, page}.
    required property var card

    objectName: "activityCard_" + card.name
    iconName: card.icon
    title: card.title
    subtitle: card.subtitle
    onClicked: AppNavigation.openCommunityPage(card.page)
}
