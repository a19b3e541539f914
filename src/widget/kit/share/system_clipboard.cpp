/*
 * Writes text to the application's clipboard and completes without ever suspending.
 */
#include "widget/kit/share/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QCoro::Task<> SystemClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    co_return;
}
