import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The page bar of the other members' reviews: "Page n of m", then first, previous, the page numbers (or a
/// spinner while a page is fetched), next and last. The numbers share the width, or scroll sideways when
/// each would get less than 36 px.
Column {
    id: root

    /// The page shown, from 1, and the number of pages.
    property int page: 1
    property int totalPages: 1
    /// A page is being fetched: every control waits.
    property bool loading: false
    /// The numbers stand in a scrolling row (too narrow to share the width).
    readonly property bool numbersScroll: middle.width < root.totalPages * 36
    /// The horizontal scroll of the numbers (tests read it).
    readonly property alias numbersFlickable: numbers

    /// A page was asked for (not yet clamped).
    signal pageRequested(int page)

    /// Brings the current page's number to the middle of the scrolling row; nothing when the numbers do
    /// not scroll.
    function centreCurrentPage() {
        centring.restart();
    }

    spacing: 6

    component EdgeButton: AppButton {
        id: edge

        property string tip

        variant: "text"
        implicitWidth: 40
        implicitHeight: 40
        leftPadding: 0
        rightPadding: 0
        iconSize: 24
        foregroundOverride: Theme.onSurface
        ToolTip.visible: edge.hovered && edge.tip !== ""
        ToolTip.text: edge.tip
        ToolTip.delay: 600
    }

    Timer {
        id: centring

        interval: 0
        onTriggered: {
            if (!root.numbersScroll || root.totalPages <= 1 || numbers.width <= 0)
                return;
            const index = Math.max(0, Math.min(root.page - 1, root.totalPages - 1));
            const largest = Math.max(0, numbers.contentWidth - numbers.width);
            centreAnimation.to = Math.max(0, Math.min(index * 44 + 22 - numbers.width / 2, largest));
            centreAnimation.restart();
        }
    }

    NumberAnimation {
        id: centreAnimation

        target: numbers
        property: "contentX"
        duration: 260
        easing.type: Easing.OutCubic
    }

    AppLabel {
        objectName: "reviewsPageOf"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: S.reviewsPageOf(root.page, root.totalPages)
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.onSurfaceVariant
    }

    RowLayout {
        width: root.width
        spacing: 0

        EdgeButton {
            objectName: "reviewsFirstPage"
            iconName: "first_page"
            tip: S.ticketHistoryFirstPage
            enabled: !root.loading && root.page > 1
            onClicked: root.pageRequested(1)
        }

        EdgeButton {
            objectName: "reviewsPrevPage"
            iconName: "chevron_left"
            tip: S.ticketHistoryPrevPage
            enabled: !root.loading && root.page > 1
            onClicked: root.pageRequested(root.page - 1)
        }

        Item {
            id: middle

            objectName: "reviewsPageNumbers"
            Layout.fillWidth: true
            implicitHeight: 40

            AppSpinner {
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: root.loading
                strokeWidth: 2
            }

            Flickable {
                id: numbers

                anchors.fill: parent
                visible: !root.loading
                clip: true
                interactive: root.numbersScroll
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: root.numbersScroll ? root.totalPages * 44 : width
                contentHeight: height

                Row {
                    Repeater {
                        model: root.totalPages

                        delegate: Item {
                            id: slot

                            required property int index
                            readonly property int number: index + 1
                            readonly property bool current: number === root.page

                            objectName: "reviewsPageNumber"
                            width: root.numbersScroll ? 44 : middle.width / Math.max(1, root.totalPages)
                            height: 40

                            Rectangle {
                                anchors.centerIn: parent
                                width: 40
                                height: 40
                                radius: 20
                                color: slot.current ? Theme.secondary
                                                    : numberTap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.4)
                                                    : numberHover.hovered ? Theme.withAlpha(Theme.hoverColor, 0.15)
                                                    : "transparent"

                                Behavior on color {
                                    ColorAnimation {
                                        duration: 200
                                    }
                                }

                                AppLabel {
                                    anchors.centerIn: parent
                                    text: slot.number
                                    font.pixelSize: 14
                                    font.weight: slot.current ? Font.ExtraBold : Font.DemiBold
                                    color: slot.current ? Theme.onSecondary : Theme.onSurface
                                }

                                TapHandler {
                                    id: numberTap

                                    enabled: !slot.current && !root.loading
                                    onTapped: root.pageRequested(slot.number)
                                }

                                HoverHandler {
                                    id: numberHover

                                    enabled: !slot.current && !root.loading
                                    cursorShape: Qt.PointingHandCursor
                                }
                            }
                        }
                    }
                }
            }
        }

        EdgeButton {
            objectName: "reviewsNextPage"
            iconName: "chevron_right"
            tip: S.ticketHistoryNextPage
            enabled: !root.loading && root.page < root.totalPages
            onClicked: root.pageRequested(root.page + 1)
        }

        EdgeButton {
            objectName: "reviewsLastPage"
            iconName: "last_page"
            tip: S.ticketHistoryLastPage
            enabled: !root.loading && root.page < root.totalPages
            onClicked: root.pageRequested(root.totalPages)
        }
    }
}
