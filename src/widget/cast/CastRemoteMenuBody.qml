import QtQuick
import QtQuick.Layouts
import Reelmonde.Cast
import Reelmonde.I18n
import Reelmonde.Widgets

/// The cast remote sheet's body: the title of what is cast (when there is one), "Open player" and
/// Disconnect. Both close the sheet first.
ColumnLayout {
    id: root

    /// The playback context's title; empty for none.
    property string title
    /// The open sheet (set by the sheet).
    property var sheet

    function close() {
        if (root.sheet)
            root.sheet.finish(undefined);
    }

    spacing: 0

    Text {
        objectName: "castRemoteTitle"
        visible: root.title !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 14
        Layout.bottomMargin: 12
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        color: Theme.onSurface
        font.pixelSize: 16
        font.weight: Font.Bold
    }
    Rectangle {
        visible: root.title !== ""
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.outlineVariant
    }
    CastRemoteMenuRow {
        objectName: "castRemoteOpenPlayer"
        Layout.fillWidth: true
        iconName: "circle_play"
        iconColor: Theme.secondary
        text: S.castOpenPlayer
        onClicked: {
            root.close();
            CastService.openCastPlayer();
        }
    }
    CastRemoteMenuRow {
        objectName: "castRemoteDisconnect"
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        iconName: "cast"
        iconColor: Theme.error
        text: S.castDisconnect
        onClicked: {
            root.close();
            CastService.disconnectInBackground();
        }
    }
}
