import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Shell
import Reelmonde.Widgets

/// The app bar of the account pages pushed on top of another page: a back button and the title.
ToolBar {
    id: root

    /// Title text, on one line, cut with an ellipsis when too long.
    property string title

    implicitHeight: 56
    background: Rectangle {
        color: Theme.surface

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.cardBorderColor
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 16
        spacing: 4

        AppButton {
            objectName: "appBarBack"
            visible: AppRouter.canGoBack
            variant: "text"
            iconName: "nav_back"
            foregroundOverride: Theme.onSurface
            onClicked: AppNavigation.popOrGoHome()
        }
        AppLabel {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: AppRouter.canGoBack ? 4 : 12
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
    }
}
