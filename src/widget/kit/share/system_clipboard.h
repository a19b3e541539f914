/*
 * Implements the clipboard interface on the application's clipboard, as a task callers can await.
 */
#pragma once

#include "widget/kit/share/clipboard.h"

/// The desktop's clipboard.
class SystemClipboard : public Clipboard
{
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QCoro::Task<> setText(const QString &text) override;
};
