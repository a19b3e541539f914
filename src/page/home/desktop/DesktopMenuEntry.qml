import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// An entry of a desktop hover menu, wrapped in the menus' hover guard: entering it keeps the menu
/// open, leaving it schedules the close. Community entries have an icon and are tinted while they hold
/// the selected section; library entries are the label alone, indented for a style under its category.
Item {
    id: root

    required property DesktopHoverMenus menus
    /// Entry text.
    property string label
    /// Icon name; empty for a library entry.
    property string iconName
    /// The entry holds the selected section.
    property bool highlighted: false
    /// A style under its category (library entries).
    property bool indented: false
    readonly property color tint: highlighted ? Theme.secondary : Theme.onSurface

    /// The entry was chosen.
    signal chosen

    implicitWidth: 260
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        radius: Theme.menuRadius
        color: hover.hovered ? Theme.withAlpha(Theme.hoverColor, 0.5) : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.iconName === "" ? 16 + (root.indented ? 20 : 0) : 16
        anchors.rightMargin: 16
        spacing: 12

        AppIcon {
            visible: root.iconName !== ""
            name: root.iconName
            size: 22
            color: root.tint
        }
        AppLabel {
            objectName: "desktopMenuEntryLabel"
            Layout.fillWidth: true
            text: root.label
            color: root.tint
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: root.iconName === "" ? (root.indented ? 13.5 : 14.5) : 14.5
            font.weight: root.iconName === "" ? (root.indented ? Font.Normal : Font.Medium)
                                              : (root.highlighted ? Font.Bold : Font.Medium)
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: {
            if (!root.menus)
                return;
            if (hovered)
                root.menus.cancelClose(root);
            else
                root.menus.scheduleClose(root);
        }
    }
    // Takes the press for itself: a press the entry only watched would travel on to what lies under
    // the menu, and the same click would also tap a card of the page there.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.chosen()
    }
}
