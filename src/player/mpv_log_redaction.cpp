#include "player/mpv_log_redaction.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString redactedMpvLogLine(const QString &line)
{
    // "?token=", "&token=" and their percent-encoded forms ("%3Ftoken%3D", "%26token%3D") as a URL inside a
    // URL carries them; the value runs to the next separator.
    static const QRegularExpression plain(u"([?&;](?:access_)?token=)[^&\\s\"'#]*"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression encoded(u"((?:%3F|%26)(?:access_)?token(?:%3D|=))(?:(?!%26)[^&\\s\"'#])*"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    QString result = line;
    result.replace(plain, u"\\1REDACTED"_s);
    result.replace(encoded, u"\\1REDACTED"_s);
    return result;
}
