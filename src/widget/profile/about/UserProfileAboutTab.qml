import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A member's About tab: the rank card and the badges, side by side with a thin rule between them from
/// 800 px of available width, stacked with a rule above the badges below that.
ProfileTabPadding {
    id: root

    /// The member (ReelmondeUser) the profile holds.
    property var user
    readonly property real availableWidth: Math.max(0, width - 2 * padding)
    readonly property bool sideBySide: UserProfileAbout.sideBySide(availableWidth)
    readonly property real columnWidth: sideBySide ? (availableWidth - 33) / 2 : availableWidth

    Flickable {
        id: flick

        objectName: "aboutScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: content

            width: flick.width
            height: root.sideBySide ? Math.max(rank.implicitHeight, badges.implicitHeight)
                                    : rank.implicitHeight + badges.implicitHeight

            UserProfileRankProgressCard {
                id: rank

                objectName: "rankCard"
                // The columns change sides right to left.
                x: LayoutMirroring.enabled ? content.width - width : 0
                width: root.columnWidth
                user: root.user
            }

            Rectangle {
                objectName: "aboutColumnRule"
                visible: root.sideBySide
                x: LayoutMirroring.enabled ? content.width - root.columnWidth - 16 - width : root.columnWidth + 16
                width: 1
                height: content.height
                color: Theme.withAlpha(Theme.onSurface, 0.08)
            }

            UserProfileBadgesSection {
                id: badges

                objectName: "badgesSection"
                readonly property real startX: root.sideBySide ? root.columnWidth + 33 : 0
                x: LayoutMirroring.enabled ? content.width - startX - width : startX
                y: root.sideBySide ? 0 : rank.implicitHeight
                width: root.columnWidth
                userId: root.user ? root.user.id : 0
                showTopDivider: !root.sideBySide
            }
        }
    }
}
