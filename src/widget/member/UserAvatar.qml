import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets

/// A member's round picture, with the initial avatar while it loads, when it fails or without a URL,
/// and an online dot at the bottom right. With `tappable`, a tap opens the full picture in a sheet.
Item {
    id: root

    /// Picture URL (trimmed).
    property string source
    /// Name whose first character the fallback shows.
    property string name
    /// Edge length in pixels.
    property real size: 40
    /// Shows the online dot.
    property bool online: false
    /// Distance of the dot from the right and bottom edges (negative: 0.06 × size).
    property real presenceDotInset: -1
    /// Fallback circle colour.
    property color fallbackBackgroundColor: Theme.secondaryContainer
    /// Fallback letter colour.
    property color fallbackForegroundColor: Theme.onSecondaryContainer
    /// A tap opens the picture sheet when the URL and the name are not blank.
    property bool tappable: false
    /// Tooltip of the online dot.
    property string onlineTooltip: S.userOnlineTooltip
    /// Diameter of the online dot.
    readonly property real dotDiameter: Math.min(16, Math.max(10, 0.28 * size))
    /// Border width of the online dot.
    readonly property real dotBorder: Math.min(2.5, Math.max(1.5, 0.18 * dotDiameter))
    /// Distance of the dot from the edges.
    readonly property real dotInset: presenceDotInset >= 0 ? presenceDotInset : 0.06 * size

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    InitialAvatar {
        anchors.fill: parent
        size: root.size
        name: root.name
        color: root.fallbackBackgroundColor
        foregroundColor: root.fallbackForegroundColor
        visible: !picture.ready
    }

    NetworkImage {
        id: picture

        anchors.fill: parent
        circular: true
        source: root.source.trim()
        decodeSize: Qt.size(Math.min(4096, Math.max(1, Math.round(root.size * DisplayDensity.devicePixelRatio))), 0)
    }

    Rectangle {
        objectName: "presenceDot"
        visible: root.online
        width: root.dotDiameter
        height: root.dotDiameter
        radius: width / 2
        x: root.size - root.dotInset - width
        y: root.size - root.dotInset - height
        color: Theme.onlineColor
        border.width: root.dotBorder
        border.color: Theme.surface

        HoverHandler {
            id: dotHover
        }

        ToolTip.visible: dotHover.hovered
        ToolTip.text: root.onlineTooltip
    }

    TapHandler {
        enabled: root.tappable && root.source.trim() !== "" && root.name.trim() !== ""
        onTapped: UiKit.showReelmondeNetworkImageSheet(root.source.trim(), root.name.trim())
    }

    HoverHandler {
        enabled: root.tappable && root.source.trim() !== "" && root.name.trim() !== ""
        cursorShape: Qt.PointingHandCursor
    }
}
