import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The Transfer tab: for a member of the rank transfers need, a form that sends tickets to another member
/// found by user name (several matches open a pick sheet) after a confirmation naming the recipient;
/// otherwise the blocked or error view.
Item {
    id: root

    /// The manager's shared balance.
    property TicketBalance ticketBalance
    readonly property bool rightToLeft: root.LayoutMirroring.enabled

    function submit() {
        // The fields give up the focus first, as a tap outside them does.
        root.forceActiveFocus();
        transfer.submit();
    }

    objectName: "ticketTransferPage"

    TicketTransferController {
        id: transfer

        objectName: "ticketTransferController"
        ticketBalance: root.ticketBalance
        pickSheet: pickSheetContent
        onAmountFocusRequested: amountField.forceActiveFocus()
        onRecipientChosen: recipientField.cursorPosition = recipientField.length
    }

    AppSpinner {
        objectName: "ticketTransferSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: transfer.loading
    }

    EmptyDataWidget {
        objectName: transfer.blocked ? "ticketTransferBlocked" : "ticketTransferError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        visible: !transfer.loading && !transfer.canTransfer
        iconName: transfer.blocked ? "lock" : "error_outline"
        title: transfer.blocked ? S.accessBlockedTitle : transfer.errorMessage
        subtitle: transfer.blocked ? transfer.errorMessage : ""
    }

    Flickable {
        id: form

        objectName: "ticketTransferForm"
        anchors.fill: parent
        visible: !transfer.loading && transfer.canTransfer
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: form.contentHeight > form.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        // A tap beside the fields takes the focus from them.
        TapHandler {
            onTapped: root.forceActiveFocus()
        }

        ColumnLayout {
            id: column

            width: Math.min(800, form.width - 32)
            x: (form.width - width) / 2
            y: 16
            spacing: 6

            AppLabel {
                objectName: "ticketTransferIntro"
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                text: S.ticketTransferIntro
                wrapMode: Text.Wrap
                horizontalAlignment: root.rightToLeft ? Text.AlignLeft : Text.AlignJustify
                color: Theme.withAlpha(Theme.onSurface, 0.8)
            }

            AppLabel {
                Layout.fillWidth: true
                text: S.ticketTransferRecipientLabel
                color: transfer.recipientError !== "" ? Theme.error : Theme.inputLabelColor
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            AppTextField {
                id: recipientField

                readonly property bool clearShown: text !== "" || transfer.selectedRecipientId > 0

                objectName: "ticketTransferRecipient"
                Layout.fillWidth: true
                // The icon stands at the start and the cross at the end, both sides mirrored right to left.
                leftPadding: root.rightToLeft ? (clearShown ? 44 : 12) : 44
                rightPadding: root.rightToLeft ? 44 : (clearShown ? 44 : 12)
                maximumLength: transfer.recipientLimit
                placeholderText: S.membersSearchHint
                text: transfer.recipientText
                readOnly: transfer.busy
                errorText: transfer.recipientError
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                selectByMouse: true
                Accessible.name: S.ticketTransferRecipientLabel
                KeyNavigation.tab: amountField
                onTextEdited: transfer.editRecipient(text)
                onAccepted: transfer.recipientAccepted()
                onActiveFocusChanged: {
                    // Not while the tab goes away.
                    if (!activeFocus && root.visible && transfer)
                        transfer.recipientLeft();
                }

                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "person_search"
                    size: 22
                    color: transfer.recipientError !== "" ? Theme.error
                                                          : (recipientField.activeFocus ? Theme.secondary
                                                                                        : Theme.hintColor)
                }
                AppButton {
                    objectName: "ticketTransferRecipientClear"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    visible: recipientField.clearShown
                    enabled: !transfer.busy
                    variant: "text"
                    focusPolicy: Qt.NoFocus
                    iconName: "close"
                    iconSize: 18
                    foregroundOverride: Theme.onSurfaceVariant
                    onClicked: transfer.clearRecipient()
                }
            }
            AppLabel {
                objectName: "ticketTransferRecipientError"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                visible: text !== ""
                text: transfer.recipientError
                color: Theme.error
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }

            AppLabel {
                Layout.fillWidth: true
                Layout.topMargin: 10
                text: S.ticketTransferAmountLabel
                color: transfer.amountError !== "" ? Theme.error : Theme.inputLabelColor
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            AppTextField {
                id: amountField

                objectName: "ticketTransferAmount"
                Layout.fillWidth: true
                leftPadding: root.rightToLeft ? 12 : 44
                rightPadding: root.rightToLeft ? 44 : 12
                text: transfer.amountText
                readOnly: transfer.busy
                errorText: transfer.amountError
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9]*/
                }
                inputMethodHints: Qt.ImhDigitsOnly
                selectByMouse: true
                Accessible.name: S.ticketTransferAmountLabel
                onTextEdited: transfer.editAmount(text)
                onAccepted: root.submit()

                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "ticket"
                    size: 22
                    color: transfer.amountError !== "" ? Theme.error
                                                       : (amountField.activeFocus ? Theme.secondary : Theme.hintColor)
                }
            }
            AppLabel {
                objectName: "ticketTransferAmountError"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                visible: text !== ""
                text: transfer.amountError
                color: Theme.error
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }

            RowLayout {
                objectName: "ticketTransferHistoricalRow"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: transfer.canApplyToHistorical
                spacing: 12

                AppLabel {
                    Layout.fillWidth: true
                    text: S.ticketTransferApplyHistoricalLabel
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                }
                Switch {
                    objectName: "ticketTransferHistorical"
                    checked: transfer.applyToHistorical
                    enabled: !transfer.busy
                    onToggled: transfer.applyToHistorical = checked
                }
            }

            AppButton {
                objectName: "ticketTransferSubmit"
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.preferredHeight: 48
                text: S.ticketTransferSubmit
                iconName: "send"
                busy: transfer.submitting
                enabled: !transfer.busy
                onClicked: root.submit()
            }
        }
    }

    Component {
        id: pickSheetContent

        ColumnLayout {
            id: pick

            property var sheet

            spacing: 0

            Repeater {
                model: pick.sheet ? pick.sheet.options.members : []

                ReelmondeSheetUserRow {
                    id: memberRow

                    required property var modelData
                    required property int index

                    objectName: "ticketTransferPickRow"
                    Layout.fillWidth: true
                    userId: modelData.id
                    title: modelData.username
                    avatarUrl: modelData.avatarUrl
                    subtitle: modelData.subtitle
                    trailingText: ""
                    trailingBold: false
                    onClicked: {
                        if (pick.sheet)
                            pick.sheet.finish(memberRow.index);
                    }
                }
            }
        }
    }
}
