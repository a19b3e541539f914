/*
 * Builds a watch record from JSON, checking that both ids are numbers before it reads anything.
 */
#include "model/entry_watch.h"

#include "core/json_read.h"
#include "model/date_text.h"

using namespace Qt::StringLiterals;
EntryWatch EntryWatch::fromJson(const QJsonObject &json)
{
    if (!json.value(u"id").isDouble())
        throw JsonTypeError(u"id"_s, "a number");
    if (!json.value(u"entry_id").isDouble())
        throw JsonTypeError(u"entry_id"_s, "a number");
    EntryWatch watch;
    watch.id = readInt(json, u"id");
    const QJsonValue watched = json.value(u"watched_at");
    const QString text
        = watched.isDouble() ? QString::number(watched.toDouble(), 'g', 17) : watched.toVariant().toString();
    // An absent, null or blank date leaves watchedAt at its default, while a text that does not
    // parse stores an invalid date-time and raises no error.
    if (!watched.isNull() && !watched.isUndefined() && !text.trimmed().isEmpty())
        watch.watchedAt = parseLocalDateTime(text);
    return watch;
}
