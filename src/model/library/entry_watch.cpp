#include "model/library/entry_watch.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;
EntryWatch EntryWatch::fromJson(const QJsonObject &json)
{
    // Both ids must be numbers; the entry id is not kept.
    requireKeys(json, {u"id", u"entry_id"});
    checkNumberKeys(json, {u"entry_id"});
    EntryWatch watch;
    watch.id = readInt(json, u"id");
    const QString text = readTextForm(json, u"watched_at");
    if (!text.trimmed().isEmpty())
        watch.watchedAt = parseLocalDateTime(text);
    return watch;
}
