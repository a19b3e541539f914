/*
 * Prepares text for the log: each link is rewritten by ApiClient::redactedForLog, the text between
 * links is copied as it stands, and the session token is then replaced throughout the result.
 */
#include "widget/kit/library_logging.h"

#include "api/api_client.h"
#include "core/app_state.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLibrary, "reelmonde.library")

QString redactedLogText(const QString &text)
{
    static const QRegularExpression link(u"[A-Za-z][A-Za-z0-9+.-]*://\\S+"_s);
    QString redacted;
    qsizetype from = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        redacted += text.mid(from, match.capturedStart() - from);
        redacted += ApiClient::redactedForLog(QUrl(match.captured()));
        from = match.capturedEnd();
    }
    // Adds what follows the last link, or the whole text when none matched.
    redacted += text.mid(from);
    if (AppState::hasMemberSession())
        redacted.replace(AppState::instance().authToken(), u"redacted"_s);
    return redacted;
}
