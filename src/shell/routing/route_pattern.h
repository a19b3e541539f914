#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

/// A path pattern such as "/library/:id": literal segments must match exactly, a ":name" segment
/// captures one non-empty segment, percent-decoded.
class RoutePattern
{
public:
    explicit RoutePattern(const QString &pattern);

    const QString &text() const { return _text; }
    /// The captured parameters when `encodedPath` (percent-encoded, without query) matches.
    std::optional<QVariantMap> match(const QString &encodedPath) const;

private:
    QString _text;
    QStringList _segments;
};

/// Splits a path into its segments, ignoring one trailing slash ("/library/" is "/library").
QStringList pathSegments(const QString &path);
