import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets

/// The header of the other members' reviews: a tappable block that swaps the language scope (title with
/// the count and the scope's mark, then the other scope with its count) and, from 220 px, the sort menu.
Item {
    id: root

    /// Only reviews in the interface language are shown.
    property bool myLanguageOnly: true
    /// Counts: under the active filter, in all languages and in the interface language.
    property int totalRootOthers: 0
    property int totalRootOthersAll: 0
    property int totalRootOthersInUiLang: 0
    /// The interface language's flag emoji.
    property string languageFlag
    /// The current sort key.
    property string sort: "popular"
    /// The label of a sort key.
    property var sortLabel: key => key
    /// The sort menu stands beside the block.
    readonly property bool showsSortMenu: root.width >= 220
    /// Width of the two-line block, and what it has room for.
    readonly property real blockWidth: texts.width
    readonly property bool showsScopeMark: blockWidth >= 26
    readonly property bool showsOtherScopeMark: blockWidth >= 44

    /// The block was tapped: show the other scope.
    signal toggleRequested
    /// A sort key was chosen.
    signal sortChosen(string key)

    implicitHeight: Math.max(swap.implicitHeight, sortMenu.visible ? sortMenu.implicitHeight : 0)

    Rectangle {
        id: swap

        objectName: "reviewsLanguageToggle"
        anchors.left: parent.left
        anchors.right: root.showsSortMenu ? sortMenu.left : parent.right
        anchors.rightMargin: root.showsSortMenu ? 6 : 0
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: Math.max(40, texts.implicitHeight) + 4
        radius: 8
        color: swapTap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.4)
                               : swapHover.hovered ? Theme.withAlpha(Theme.hoverColor, 0.15) : "transparent"
        ToolTip.visible: swapHover.hovered
        ToolTip.text: S.reviewsCriticasSwapLangTooltip
        ToolTip.delay: 600

        ReelmondeCompactMenuTrigger {
            id: swapIcon

            // Anchored, not placed at x 0, so that it moves to the right edge in a mirrored layout.
            anchors.left: parent.left
            y: 2 + (Math.max(40, texts.implicitHeight) - 40) / 2
            width: 40
            height: 40
            iconOnly: true
            showArrow: false
            compact: true

            AppIcon {
                name: "swap_vert"
                size: 20
            }
        }

        Column {
            id: texts

            anchors.left: swapIcon.right
            anchors.leftMargin: 4
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            Row {
                width: texts.width
                spacing: 2

                AppLabel {
                    id: title

                    objectName: "reviewsOthersTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, texts.width - (scopeMark.visible ? scopeMark.width + 2 : 0))
                    text: S.reviewsOthersTitle(root.myLanguageOnly ? root.totalRootOthers : root.totalRootOthersAll)
                    font.pixelSize: 14
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 0.6
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Item {
                    id: scopeMark

                    objectName: "reviewsScopeMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showsScopeMark
                    width: 22
                    height: 22

                    AppLabel {
                        objectName: "reviewsScopeFlag"
                        anchors.centerIn: parent
                        visible: root.myLanguageOnly
                        text: root.languageFlag
                        font.pixelSize: 18
                    }

                    AppIcon {
                        objectName: "reviewsScopeGlobe"
                        anchors.centerIn: parent
                        visible: !root.myLanguageOnly
                        name: "globe"
                        size: 18
                    }
                }
            }

            Row {
                width: texts.width
                spacing: root.myLanguageOnly ? 2 : 4

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showsOtherScopeMark && root.myLanguageOnly
                    name: "globe"
                    size: 14
                    color: Theme.onSurfaceVariant
                }

                AppLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showsOtherScopeMark && !root.myLanguageOnly
                    text: root.languageFlag
                    font.pixelSize: 15
                }

                AppLabel {
                    objectName: "reviewsOtherScope"
                    anchors.verticalCenter: parent.verticalCenter
                    width: texts.width - (root.showsOtherScopeMark ? (root.myLanguageOnly ? 16 : 24) : 0)
                    text: root.myLanguageOnly ? S.reviewsFilterAllLanguages + " (" + root.totalRootOthersAll + ")"
                                              : S.reviewsFilterMyLanguage + " (" + root.totalRootOthersInUiLang + ")"
                    font.pixelSize: 12
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }

        TapHandler {
            id: swapTap

            onTapped: root.toggleRequested()
        }

        HoverHandler {
            id: swapHover

            cursorShape: Qt.PointingHandCursor
        }
    }

    ReelmondeSortMenuButton {
        id: sortMenu

        objectName: "reviewsSortMenu"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.showsSortMenu
        width: Math.min(implicitWidth, 170)
        compact: true
        tooltip: S.sortByLabel
        currentValue: root.sort
        currentLabel: root.sortLabel(root.sort)
        values: ["popular", "recent", "old"]
        labelFor: root.sortLabel
        onSelected: value => root.sortChosen(value)
    }
}
