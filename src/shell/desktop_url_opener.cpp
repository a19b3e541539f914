/*
 * Opens links through the system and answers beforehand whether the desktop has a handler for
 * their scheme. Both public methods first apply isOpenable, so a refused URL reaches neither the
 * handler query nor the launcher. The query and the launcher are replaceable members, set to the
 * platform's own in the constructor.
 */
#include "shell/desktop_url_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <QCoro/QCoroProcess>

using namespace Qt::StringLiterals;

DesktopUrlOpener::DesktopUrlOpener(QObject *parent)
    : UrlOpener(parent)
    , hasHandler(&DesktopUrlOpener::queryDesktopHandler)
    , launch([](const QUrl &url, Mode) { return QDesktopServices::openUrl(url); })
{
}

QCoro::Task<bool> DesktopUrlOpener::canOpen(QUrl url)
{
    if (!isOpenable(url))
        co_return false;
    co_return co_await hasHandler(url.scheme());
}

QCoro::Task<bool> DesktopUrlOpener::open(QUrl url, Mode mode)
{
    if (!isOpenable(url))
        co_return false;
    co_return launch(url, mode);
}

QCoro::Task<bool> DesktopUrlOpener::queryDesktopHandler(QString scheme)
{
#if defined(Q_OS_WIN)
    const QSettings key(u"HKEY_CLASSES_ROOT\\"_s + scheme, QSettings::NativeFormat);
    co_return key.contains(u"URL Protocol"_s);
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The answer given when xdg-mime is absent, does not start or does not end in time: true for
    // "https", false for an app's own scheme.
    const bool unknownAnswer = scheme == u"http" || scheme == u"https" || scheme == u"mailto";
    // A program that cannot start is only reported once the whole start timeout has passed.
    const QString program = QStandardPaths::findExecutable(u"xdg-mime"_s);
    if (program.isEmpty())
        co_return unknownAnswer;
    // Lives in the coroutine frame, so it stays valid across both awaits below.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    auto coProcess = qCoro(process);
    // Built before the await: GCC mis-compiles a braced list inside a co_await operand.
    const QStringList arguments {u"query"_s, u"default"_s, u"x-scheme-handler/"_s + scheme};
    if (!co_await coProcess.start(program, arguments, QIODevice::ReadOnly, queryTimeout))
        co_return unknownAnswer;
    if (!co_await coProcess.waitForFinished(queryTimeout)) {
        // The process must have ended before it is destroyed on return, hence the wait after the
        // kill.
        process.kill();
        process.waitForFinished();
        co_return unknownAnswer;
    }
    // A clean exit is not enough: with no default handler the output is empty, so some text must
    // have been printed as well.
    co_return process.exitStatus() == QProcess::NormalExit &&process.exitCode() == 0
        && !process.readAllStandardOutput().trimmed().isEmpty();
#else
    co_return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
#endif
}
