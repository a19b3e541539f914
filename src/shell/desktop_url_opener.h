#pragma once

#include "shell/url_opener.h"

#include <chrono>
#include <functional>

/// The platform's opener: `QDesktopServices::openUrl`, with the can-open question answered by the desktop's
/// handler registry (xdg-mime on Linux, the registry's URL protocols on Windows). Both steps are members so
/// the app's test hook and the tests can replace them; the scheme check stays in front of them.
class DesktopUrlOpener : public UrlOpener
{
    Q_OBJECT

public:
    /// Answers whether the desktop has a handler for `scheme`.
    using HandlerQuery = std::function<QCoro::Task<bool>(QString scheme)>;
    /// Hands `url` to the system; true when it was taken.
    using Launcher = std::function<bool(const QUrl &url, Mode mode)>;

    static constexpr std::chrono::milliseconds queryTimeout {3000};

    explicit DesktopUrlOpener(QObject *parent = nullptr);

    QCoro::Task<bool> canOpen(QUrl url) override;
    QCoro::Task<bool> open(QUrl url, Mode mode) override;

    /// Asks the desktop for the default handler of `scheme`. When the desktop cannot be asked, web and
    /// mail links count as openable (the system opener decides) and app links do not, so the web
    /// fall-back is used.
    static QCoro::Task<bool> queryDesktopHandler(QString scheme);

    HandlerQuery hasHandler;
    Launcher launch;
};
