import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// What a member who blocked the viewer leaves to see: the block icon, "Blocked" and why. The profile page
/// shows it too.
EmptyDataWidget {
    objectName: "profileTabBlocked"
    iconName: "block"
    title: S.blockedLabel
    subtitle: S.profileBlockedByThemBody
}
