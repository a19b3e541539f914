/*
 * Sorts a media location into one of four kinds by testing the trimmed text in a fixed order:
 * control characters, share, local path, web URL. The share test has to precede the local one,
 * because a share path also begins with a slash and would pass as a local file. Text that matches
 * none of the accepted forms ends as refused.
 */
#include "core/media_location_policy.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

bool isShare(const QString &text)
{
    return text.size() > 2 && isSeparator(text.at(0)) && isSeparator(text.at(1));
}

// Forward slashes, no trailing separator, compared without case as Windows compares share paths.
QString normalisedShare(const QString &text)
{
    QString path = text.trimmed();
    path.replace(u'\\', u'/');
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.toCaseFolded();
}

// A host and at least one further segment, none of them "." or "..", so the path cannot climb out of a folder.
bool isPlainShare(const QString &normalised)
{
    // Skips the two leading slashes: "//nas/films" gives "nas" and "films", while "//nas" gives
    // one segment and fails.
    const QStringList segments = normalised.mid(2).split(u'/');
    if (segments.size() < 2 || segments.first().isEmpty())
        return false;
    for (const QString &segment : segments) {
        if (segment == u"." || segment == u"..")
            return false;
    }
    return true;
}

} // namespace

MediaLocationPolicy::Kind MediaLocationPolicy::classify(const QString &location,
                                                        const QList<ReelmondeVideoPathRow> &videoFolders)
{
    const QString text = location.trimmed();
    static const QRegularExpression controlCharacters(u"[\\x00-\\x1f\\x7f]"_s);
    if (text.isEmpty() || text.contains(controlCharacters))
        return Kind::Refused;
    if (isShare(text)) {
        const QString share = normalisedShare(text);
        if (!isPlainShare(share))
            return Kind::Refused;
        for (const ReelmondeVideoPathRow &folder : videoFolders) {
            const QString root = normalisedShare(folder.path);
            // The added slash ends the match at a folder boundary: with root "//nas/films",
            // "//nas/films/a.mkv" passes, but "//nas/films2/a.mkv" and the root itself do not.
            if (isShare(root) && isPlainShare(root) && share.startsWith(root + u'/'))
                return Kind::NetworkShare;
        }
        return Kind::Refused;
    }
    // Needs a separator after the colon, so the drive-relative "C:a.mkv" falls through to the URL
    // test and is refused there.
    static const QRegularExpression drivePath(u"^[A-Za-z]:[\\\\/]"_s);
    if (text.startsWith(u'/') || drivePath.match(text).hasMatch())
        return Kind::LocalFile;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return Kind::Web;
    return Kind::Refused;
}
