import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The card provider's checkout in a web view: the state decides what may load and closes the page with
/// "success", "cancelled" or "dismissed" once the site's return address or the close button is reached.
/// Where the web engine cannot start, a message with a close button stands in the view's place. Its `title` is
/// the app bar's.
Page {
    id: root

    /// The address loaded first.
    property string checkoutUrl
    objectName: "stripeCheckoutPage"
    background: Rectangle {
        color: Theme.surface
    }

    header: ToolBar {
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

            AppIconAction {
                objectName: "stripeCheckoutClose"
                iconName: "close"
                tooltip: S.buttonClose
                onClicked: checkout.close()
            }
            AppLabel {
                objectName: "stripeCheckoutTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
        }
    }

    StripeCheckoutWebViewState {
        id: checkout

        objectName: "stripeCheckoutState"
        onCloseWith: result => AppRouter.pop(result)
        onOpenInView: url => {
            if (view.item)
                view.item.load(url);
        }
    }

    Loader {
        id: view

        anchors.fill: parent
        active: checkout.webEngineStarts
        sourceComponent: StripeCheckoutWebView {
            checkoutState: checkout
            checkoutUrl: root.checkoutUrl
        }
    }

    // Where the web engine cannot start, the page says so instead of a view (the engine would end the
    // whole client).
    ColumnLayout {
        objectName: "stripeCheckoutUnavailable"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        visible: !checkout.webEngineStarts
        spacing: 16

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 48
            color: Theme.withAlpha(Theme.onSurface, 0.6)
        }
        AppLabel {
            objectName: "stripeCheckoutUnavailableText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: S.ticketCheckoutUnavailable
            font.pixelSize: 16
        }
        AppButton {
            objectName: "stripeCheckoutUnavailableClose"
            Layout.alignment: Qt.AlignHCenter
            text: S.buttonClose
            onClicked: checkout.close()
        }
    }

    AppSpinner {
        objectName: "stripeCheckoutSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 2
        visible: checkout.webEngineStarts && checkout.loading
    }
}
