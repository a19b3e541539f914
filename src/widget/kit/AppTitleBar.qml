import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Shell
import Reelmonde.Widgets

/// The app bar of a page pushed on top of another: a back button, the title (not centred) and the page's
/// actions at the end.
ToolBar {
    id: root

    /// Title text, on one line, cut with an ellipsis when too long.
    property string title
    /// The back button may show (off for a page embedded in another).
    property bool backShown: true
    /// The actions, placed at the end of the bar in their order.
    default property alias actions: actionRow.data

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
        anchors.rightMargin: 8
        spacing: 4

        AppButton {
            objectName: "appBarBack"
            visible: root.backShown && AppRouter.canGoBack
            variant: "text"
            iconName: "nav_back"
            foregroundOverride: Theme.onSurface
            onClicked: AppNavigation.popOrGoHome()
        }
        AppLabel {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: root.backShown && AppRouter.canGoBack ? 4 : 12
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Row {
            id: actionRow

            spacing: 0
        }
    }
}
