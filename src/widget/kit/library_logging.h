#pragma once

#include <QLoggingCategory>
#include <QString>

/// The catalogue pages' log lines ("reelmonde.library"): the browser's and the entry page's.
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

/// A text for the log: links lose their user info and token query values, and the member's token is
/// replaced wherever it stands.
QString redactedLogText(const QString &text);
