import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The member's ticket balance as a pill: a ticket icon, "Your tickets" and the number, or a small spinner
/// while `loading`. A new number slides down into place while fading in; the old one leaves the same way
/// backwards. The chip has no tap action.
Rectangle {
    id: root

    /// The balance shown, without digit grouping.
    property int balance: 0
    /// True: the spinner instead of the number.
    property bool loading: false
    /// True while a number is sliding in.
    readonly property bool animating: switchAnimation.running
    /// How many times the number has changed with the slide (tests follow it).
    property int switchCount: 0

    /// The number last shown, which slides out when another one comes.
    property int _shownBalance: balance

    function _numberChanged() {
        if (root.loading || root.balance === root._shownBalance) {
            root._shownBalance = root.balance;
            return;
        }
        outgoing.text = String(root._shownBalance);
        root._shownBalance = root.balance;
        switchAnimation.restart();
        root.switchCount += 1;
    }

    objectName: "ticketBalanceChip"
    implicitWidth: row.implicitWidth + 32
    implicitHeight: Math.max(44, row.implicitHeight + 16)
    radius: height / 2
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor

    onBalanceChanged: _numberChanged()
    onLoadingChanged: {
        switchAnimation.complete();
        root._shownBalance = root.balance;
    }

    RowLayout {
        id: row

        anchors.centerIn: parent
        spacing: 8

        AppIcon {
            name: "ticket"
            size: 22
            color: Theme.secondary
        }
        // The label stands on the number's baseline, whatever the script's line height.
        AppLabel {
            objectName: "ticketBalanceLabel"
            Layout.alignment: Qt.AlignBaseline
            text: S.libraryAporteYourTicketsLabel
            font.pixelSize: 15
            color: Theme.withAlpha(Theme.onSurface, 0.8)
        }
        AppSpinner {
            objectName: "ticketBalanceSpinner"
            visible: root.loading
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        Item {
            id: numberBox

            visible: !root.loading
            Layout.alignment: Qt.AlignBaseline
            implicitWidth: Math.max(incoming.implicitWidth, switchAnimation.running ? outgoing.implicitWidth : 0)
            implicitHeight: incoming.implicitHeight
            baselineOffset: incoming.baselineOffset
            clip: false

            AppLabel {
                id: incoming

                objectName: "ticketBalanceNumber"
                anchors.horizontalCenter: parent.horizontalCenter
                text: String(root.balance)
                font.pixelSize: 22
                font.weight: Font.Bold
            }
            AppLabel {
                id: outgoing

                anchors.horizontalCenter: parent.horizontalCenter
                opacity: 0
                font: incoming.font
            }
        }
    }

    ParallelAnimation {
        id: switchAnimation

        NumberAnimation {
            target: incoming
            property: "y"
            from: -0.6 * incoming.height
            to: 0
            duration: 400
            easing.type: Easing.OutBack
        }
        NumberAnimation {
            target: incoming
            property: "opacity"
            from: 0
            to: 1
            duration: 400
            easing.type: Easing.OutBack
        }
        NumberAnimation {
            target: outgoing
            property: "y"
            from: 0
            to: -0.6 * outgoing.height
            duration: 400
            easing.type: Easing.InBack
        }
        NumberAnimation {
            target: outgoing
            property: "opacity"
            from: 1
            to: 0
            duration: 400
            easing.type: Easing.InBack
        }
    }
}
