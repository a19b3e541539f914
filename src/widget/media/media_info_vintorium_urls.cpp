/*
 * Tells by the host whether a URL belongs to the related site and takes a file name from a URL's
 * path; text that does not parse strictly as a URL gives false or none.
 */
#include "widget/media/media_info_vintorium_urls.h"

#include "core/app_state.h"

#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

bool mediaInfoIsUrlOfHost(const QString &url, const QString &host)
{
    const QString wanted = host.trimmed().toLower();
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (wanted.isEmpty() || !parsed.isValid())
        return false;
    const QString actual = parsed.host().toLower();
    // The dot keeps "notexample.net" from passing for "example.net".
    return actual == wanted || actual.endsWith(u'.' + wanted);
}

bool mediaInfoIsVintoriumUrl(const QString &url)
{
    const AppState *state = AppState::current();
    return state && mediaInfoIsUrlOfHost(url, state->config().relatedSiteOrigin.host());
}

std::optional<QString> mediaInfoFileNameFromVintoriumUrl(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    // Split while still encoded, so "a%2Fb.mkv" stays one segment and decodes to "a/b.mkv".
    const QString path = parsed.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        return std::nullopt;
    const QString segment = path.section(u'/', -1).trimmed();
    if (segment.isEmpty())
        return std::nullopt;
    const QByteArray decoded = QByteArray::fromPercentEncoding(segment.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // hasError() is known only after this conversion to QString has run the decoder.
    const QString text = utf8.decode(decoded);
    return utf8.hasError() ? segment : text;
}
