#include "cast_engine/core/proxy/proxy_log.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcProxy, "reelmonde.proxy")

namespace cast_engine {

QString redactedUrl(const QString &url)
{
    // A separator ("?", "&", or their percent-encoded forms inside a carried URL), a secret's name, "=" or
    // "%3D", then the value up to the next separator.
    static const QRegularExpression secret(
        u"((?:[?&;]|%3F|%26)(?:token|access_token|sig|key)(?:=|%3D))(?:[^&#%]|%(?!26|23))*"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString out = url;
    out.replace(secret, u"\\1REDACTED"_s);
    return out;
}

} // namespace cast_engine
