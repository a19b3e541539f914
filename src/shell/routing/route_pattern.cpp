/*
 * Matches paths against a pattern segment by segment. Pattern and path go through the same
 * splitting, so a trailing slash on either side makes no difference, and the segment counts must
 * agree before anything is compared.
 */
#include "shell/routing/route_pattern.h"

#include <QUrl>

QStringList pathSegments(const QString &path)
{
    // "/library/5" splits into "", "library" and "5"; the leading empty part is dropped. An empty
    // part in the middle stays and counts.
    QStringList segments = path.split(u'/');
    if (!segments.isEmpty() && segments.constFirst().isEmpty())
        segments.removeFirst();
    if (!segments.isEmpty() && segments.constLast().isEmpty())
        segments.removeLast();
    return segments;
}

RoutePattern::RoutePattern(const QString &pattern)
    : _text(pattern)
    , _segments(pathSegments(pattern))
{
}

std::optional<QVariantMap> RoutePattern::match(const QString &encodedPath) const
{
    const QStringList segments = pathSegments(encodedPath);
    if (segments.size() != _segments.size())
        return std::nullopt;
    QVariantMap params;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &expected = _segments.at(i);
        const QString &actual = segments.at(i);
        if (expected.startsWith(u':')) {
            if (actual.isEmpty())
                return std::nullopt;
            // Decoded only after splitting, so a "%2F" stays inside its segment.
            params.insert(expected.mid(1), QUrl::fromPercentEncoding(actual.toUtf8()));
        } else if (expected != actual) {
            return std::nullopt;
        }
    }
    return params;
}
