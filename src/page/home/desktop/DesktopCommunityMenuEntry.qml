import QtQuick
import Reelmonde.I18n
import Reelmonde.Pages.Home

/// One row of the Social or Tickets menu, with the 8 px divider under the first; highlighted while it
/// holds the selected section.
Column {
    id: root

    required property HomeShell shell
    required property var modelData
    required property int index
    /// Object names of the entries: the prefix and the entry's section.
    property string namePrefix

    DesktopMenuEntry {
        objectName: root.namePrefix + root.modelData.section
        width: 260
        menus: root.shell.menus
        label: S[root.modelData.labelKey]
        iconName: root.modelData.icon
        highlighted: root.modelData.section === root.shell.desktopSection
        onChosen: root.shell.menuEntryChosen(root.modelData.section)
    }
    DesktopMenuDivider {
        visible: root.index === 0
        menus: root.shell.menus
    }
}
