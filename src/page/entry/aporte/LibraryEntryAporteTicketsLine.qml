import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// "Your tickets: 120": the balance grows from 88 % to its size and turns from the primary to the
/// on-surface colour over 320 ms when first shown and whenever the entry or the balance changes.
Row {
    id: root

    required property int entryId
    required property string tickets

    function replay() {
        pulse.restart();
    }

    spacing: 0
    onTicketsChanged: replay()
    onEntryIdChanged: replay()
    Component.onCompleted: replay()

    Text {
        anchors.baseline: balance.baseline
        text: S.libraryAporteYourTicketsLabel + ": "
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Bold
        color: Theme.onSurface
    }
    Text {
        id: balance

        // 0 to 1 on the ease-out-back curve (it overshoots 1 a little).
        property real progress: 1
        readonly property real colourShare: Math.min(1, Math.max(0, progress))

        objectName: "libraryAporteTickets"
        text: root.tickets
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.ExtraBold
        color: Qt.rgba(Theme.primary.r + (Theme.onSurface.r - Theme.primary.r) * colourShare,
                       Theme.primary.g + (Theme.onSurface.g - Theme.primary.g) * colourShare,
                       Theme.primary.b + (Theme.onSurface.b - Theme.primary.b) * colourShare, 1)
        scale: 0.88 + 0.12 * progress
        transformOrigin: Item.Left

        NumberAnimation {
            id: pulse

            target: balance
            property: "progress"
            from: 0
            to: 1
            duration: 320
            easing.type: Easing.OutBack
        }
    }
}
