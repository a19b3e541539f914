#pragma once

#include "shell/local_file_opener.h"

#include <QUrl>

#include <functional>

/// The platform's file opener: the file URL of the path through `QDesktopServices::openUrl`. A path that does
/// not name an existing regular file is refused before the system is asked.
class DesktopLocalFileOpener : public LocalFileOpener
{
    Q_OBJECT

public:
    /// Hands the file URL to the system; true when it was taken. A member so tests can replace it.
    using Launcher = std::function<bool(const QUrl &fileUrl)>;

    explicit DesktopLocalFileOpener(QObject *parent = nullptr);

    QCoro::Task<bool> open(QString path) override;

    Launcher launch;
};
