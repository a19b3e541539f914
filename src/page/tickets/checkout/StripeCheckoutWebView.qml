import QtQuick
import QtWebEngine
import Reelmonde.Pages.Tickets

/// The checkout's web view on a private profile, reporting its events to `checkoutState`. Only made where the
/// web engine can start: making it starts the engine.
Item {
    id: root

    required property StripeCheckoutWebViewState checkoutState
    /// The address loaded first.
    required property string checkoutUrl

    /// Loads `url` in the view (an allowed address of a new-window request).
    function load(url) {
        web.url = url;
    }

    // Nothing the page visits is kept: the profile is off the record and downloads are refused.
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
            if (root.checkoutState.navigationRequested(request.url, request.isMainFrame, linkClicked))
                request.accept();
            else
                request.reject();
        }
        onLoadingChanged: info => {
            switch (info.status) {
            case WebEngineLoadingInfo.LoadStartedStatus:
                root.checkoutState.loadStarted(info.url);
                break;
            case WebEngineLoadingInfo.LoadFailedStatus:
                root.checkoutState.loadFinished(info.url);
                if (info.errorDomain === WebEngineLoadingInfo.HttpStatusCodeDomain)
                    root.checkoutState.httpError(info.url);
                else
                    root.checkoutState.loadFailed(info.url);
                break;
            default:
                root.checkoutState.loadFinished(info.url);
                break;
            }
        }
        onNewWindowRequested: request => root.checkoutState.newWindowRequested(request.requestedUrl,
                                                                          request.userInitiated)
    }
}
