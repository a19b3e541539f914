#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

/// One media file that a media server reports for a lookup. Immutable value.
struct ReelmondeServerMatch
{
    /// The file's path on the server; the play URL when the server gives none.
    QString path;
    /// Never empty.
    QString playUrl;
    /// Empty when the server gives none.
    QString downloadUrl;
    QString groupName;

    /// The items of a "matches" list: a non-list gives none, non-objects and items without a non-blank
    /// "playUrl" are skipped. Throws JsonTypeError when one of the four texts holds another type than text.
    static QList<ReelmondeServerMatch> listFromJson(const QJsonValue &matches);

    bool operator==(const ReelmondeServerMatch &other) const = default;
};
