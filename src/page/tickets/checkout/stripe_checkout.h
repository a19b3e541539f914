#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "core/app_config.h"
#include "shell/routing/app_router.h"
#include "shell/url_opener.h"
#include "widget/kit/ui_kit.h"

#include <QCoroTask>

#include <optional>

/// How a card checkout ended.
enum class StripeCheckoutWebResult {
    /// The site's success address was reached.
    Success,
    /// The site's cancel address was reached.
    Cancelled,
    /// The page was closed without either (its close button, or any way back).
    Dismissed,
};

/// The value the checkout page closes with: "success", "cancelled" or "dismissed".
QString stripeCheckoutResultText(StripeCheckoutWebResult result);
/// The result of the value a checkout page was closed with; anything but "success" or "cancelled" is
/// dismissed.
StripeCheckoutWebResult stripeCheckoutResultFromPage(const QVariant &closedWith);

/// Which addresses the checkout's web view may show. The main frame loads only https (http on a loopback
/// host) on, or below, one of the allowed domains: the card provider's, the second provider's and the
/// site's. The end markers count only on the site's host, in the path.
class CheckoutUrlPolicy
{
public:
    /// The end markers, matched in the lower-cased path.
    static constexpr QStringView successMarker = u"tickets-purchase-success";
    static constexpr QStringView cancelMarker = u"tickets-purchase-cancel";

    CheckoutUrlPolicy(QStringList allowedDomains, QString returnHost);
    /// The card provider's and the second provider's domains and the site origin's host of `config`.
    static CheckoutUrlPolicy fromConfig(const AppConfig &config);
    /// The policy of the running client's settings.
    static CheckoutUrlPolicy current();

    /// True when the main frame may load `url`.
    bool mayLoadMainFrame(const QUrl &url) const;
    /// Schemes that never load, in any frame: file, data, javascript.
    static bool isForbiddenScheme(const QUrl &url);
    /// True when the host of `url` is one of the allowed domains or below one.
    bool isKnownPaymentHost(const QUrl &url) const;
    /// The result a visit of `url` ends the checkout with, or none.
    std::optional<StripeCheckoutWebResult> markerResult(const QUrl &url) const;

private:
    QStringList _domains;
    QString _returnHost;
};

/// The checkout page's state behind its web view. The view reports five events (navigation requested, load
/// started, load finished, load failed, an answer with an error status); the state answers whether a
/// navigation may go on, shows the spinner while a page loads, and delivers exactly one result, after which
/// every further navigation is cancelled.
class StripeCheckoutWebViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// A page is loading: the spinner covers the view.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// A result has been delivered; the page is closing.
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged FINAL)
    /// The web engine can start in this process; otherwise the page shows its message, not a web view.
    Q_PROPERTY(bool webEngineStarts READ webEngineStarts CONSTANT FINAL)

public:
    explicit StripeCheckoutWebViewState(QObject *parent = nullptr);

    bool loading() const { return _loading; }
    bool finished() const { return _finished; }
    bool webEngineStarts() const { return _webEngineStarts; }

    /// Replaces the settings' policy (tests).
    void setPolicy(const CheckoutUrlPolicy &policy) { _policy = policy; }
    /// The kit that shows the error snack bar and the opener that takes outside links; by default those of the
    /// state's QML engine.
    void setUiKit(UiKit *kit) { _kit = kit; }
    void setUrlOpener(UrlOpener *opener) { _urlOpener = opener; }

    /// A navigation of the main frame (or of a frame inside the page when not `mainFrame`); true lets it go
    /// on. `linkClicked`: the member followed a link, which an outside address hands to the system's browser.
    Q_INVOKABLE bool navigationRequested(const QUrl &url, bool mainFrame, bool linkClicked);
    /// The page asked for a new window: an allowed address loads in the view (`openInView`), another one
    /// goes to the system's browser when the member asked for it.
    Q_INVOKABLE void newWindowRequested(const QUrl &url, bool userInitiated);
    Q_INVOKABLE void loadStarted(const QUrl &url);
    Q_INVOKABLE void loadFinished(const QUrl &url);
    Q_INVOKABLE void loadFailed(const QUrl &url);
    Q_INVOKABLE void httpError(const QUrl &url);
    /// The close button: dismissed, unless a result has already left.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void loadingChanged();
    void finishedChanged();
    /// The page closes with this value (stripeCheckoutResultText); sent once.
    void closeWith(const QString &result);
    /// An allowed address of a new-window request, to be loaded in the view.
    void openInView(const QUrl &url);

private:
    UiKit *kit();
    UrlOpener *urlOpener();
    void setLoading(bool loading);
    void handleUrl(const QUrl &url);
    void finish(StripeCheckoutWebResult result);
    void refuse(const QUrl &url, bool handOver);
    void showError();

    CheckoutUrlPolicy _policy;
    QPointer<UiKit> _kit;
    QPointer<UrlOpener> _urlOpener;
    /// The last address refused: the view's load failure for it is no second error.
    QUrl _refused;
    bool _loading = true;
    bool _finished = false;
    bool _webEngineStarts;
};

/// Pushes the checkout page on `router` with the checkout's address and the app bar's title, and completes
/// with how it ended once it has closed.
QCoro::Task<StripeCheckoutWebResult> openReelmondeStripeCheckout(AppRouter *router, QString checkoutUrl, QString title);
