import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The card provider's checkout in a web view: the state decides what may load and closes the page with
/// "success", "cancelled" or "dismissed" once the site's return address or the close button is reached.
/// Nothing the page visits is kept: the profile is off the record and downloads are refused. Its `title` is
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
        onOpenInView: url => web.url = url
    }

    WebEngineProfile {
        id: privateProfile

        offTheRecord: true
        httpCacheType: WebEngineProfile.MemoryHttpCache
        persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
        onDownloadRequested: download => download.cancel()
    }

    WebEngineView {
        id: web

        objectName: "stripeCheckoutWebView"
        anchors.fill: parent
        profile: privateProfile
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.javascriptCanOpenWindows: false
        settings.pluginsEnabled: false
        url: root.checkoutUrl

        onNavigationRequested: request => {
            const linkClicked = request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation;
            if (checkout.navigationRequested(request.url, request.isMainFrame, linkClicked))
                request.accept();
            else
                request.reject();
        }
        onLoadingChanged: info => {
            switch (info.status) {
            case WebEngineLoadingInfo.LoadStartedStatus:
                checkout.loadStarted(info.url);
                break;
            case WebEngineLoadingInfo.LoadFailedStatus:
                checkout.loadFinished(info.url);
                if (info.errorDomain === WebEngineLoadingInfo.HttpStatusCodeDomain)
                    checkout.httpError(info.url);
                else
                    checkout.loadFailed(info.url);
                break;
            default:
                checkout.loadFinished(info.url);
                break;
            }
        }
        onNewWindowRequested: request => checkout.newWindowRequested(request.requestedUrl, request.userInitiated)
    }

    AppSpinner {
        objectName: "stripeCheckoutSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 2
        visible: checkout.loading
    }
}
