/*
 * Turns a media server's match list into values, trimming the texts and leaving out entries that
 * have no play URL.
 */
#include "model/media/reelmonde_server_match.h"

#include "core/json_read.h"

QList<ReelmondeServerMatch> ReelmondeServerMatch::listFromJson(const QJsonValue &matches)
{
    QList<ReelmondeServerMatch> list;
    for (const QJsonObject &item : objectElements(matches.toArray())) {
        ReelmondeServerMatch match;
        match.playUrl = readText(item, u"playUrl").trimmed();
        const std::optional<QString> path = readOptionalText(item, u"path");
        match.downloadUrl = readText(item, u"downloadUrl").trimmed();
        match.groupName = readText(item, u"groupName").trimmed();
        // Checked after all four reads, so a wrongly typed text throws even in an item that would
        // be skipped.
        if (match.playUrl.isEmpty())
            continue;
        match.path = path ? path->trimmed() : match.playUrl;
        list.append(match);
    }
    return list;
}
