/*
 * Checks that a path names an existing file, then hands it as a file URL to a replaceable
 * launcher.
 */
#include "shell/desktop_local_file_opener.h"

#include <QDesktopServices>
#include <QFileInfo>

DesktopLocalFileOpener::DesktopLocalFileOpener(QObject *parent)
    : LocalFileOpener(parent)
    , launch([](const QUrl &fileUrl) { return QDesktopServices::openUrl(fileUrl); })
{
}

QCoro::Task<bool> DesktopLocalFileOpener::open(QString path)
{
    const QFileInfo info(path);
    // A relative path is refused because its meaning depends on the working directory.
    if (path.isEmpty() || !info.isAbsolute() || !info.isFile())
        co_return false;
    co_return launch(QUrl::fromLocalFile(info.absoluteFilePath()));
}
