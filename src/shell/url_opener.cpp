/*
 * Decides by scheme which URLs may be opened, and names the open modes.
 */
#include "shell/url_opener.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

bool UrlOpener::isOpenable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    // QUrl lower-cases the scheme, so "HTTPS" matches too.
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    return scheme == u"mailto" || scheme == u"whatsapp" || scheme == u"tg";
}

QString UrlOpener::modeName(Mode mode)
{
    return QString::fromLatin1(QMetaEnum::fromType<Mode>().valueToKey(static_cast<int>(mode)));
}
