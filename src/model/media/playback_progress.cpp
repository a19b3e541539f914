/*
 * Turns a resume-point row into a progress value plus an optional catalogue card, writes it back
 * out as ordered JSON and derives labels and a ratio from position and duration. The title and
 * thumbnail come only from the card, so a row without one leaves both empty.
 */
#include "model/media/playback_progress.h"

#include "core/json_read.h"
#include "model/optional_value.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString PlaybackProgress::formatDuration(qint64 ms)
{
    // Whole units are cut off, not rounded. 3725000 ms gives 1 hour, 62 - 60 = 2 minutes and 3725
    // - 3720 = 5 seconds, so "1:02:05"; 65999 ms gives "01:05".
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 - hours * 60;
    const qint64 seconds = ms / 1000 - (ms / 60000) * 60;
    const QString mmss
        = QString::number(minutes).rightJustified(2, u'0') + u':' + QString::number(seconds).rightJustified(2, u'0');
    if (hours == 0)
        return mmss;
    return QString::number(hours) + u':' + mmss;
}

std::pair<PlaybackProgress, std::optional<LibraryEntry>> PlaybackProgress::fromRow(const QJsonObject &row, qint64 nowMs)
{
    PlaybackProgress progress;
    progress.entryId = looseInt(row.value(u"post_id"));
    if (const std::optional<QString> ref = readOptionalText(row, u"episode_ref"))
        progress.epRef = ref->trimmed();
    progress.key = QString::number(progress.entryId);
    // Entry 42 with reference "1x03" gets the key "42_1x03". A blank reference stays present as
    // empty text but adds nothing to the key.
    if (progress.epRef && !progress.epRef->isEmpty())
        progress.key += u'_' + *progress.epRef;
    progress.posMs = looseInt64(row.value(u"pos_ms"));
    progress.durMs = looseInt64(row.value(u"dur_ms"));
    progress.localUrl = readText(row, u"media_url").trimmed();
    const std::optional<QString> updated = readOptionalText(row, u"updated_at");
    const QDateTime updatedAt = updated ? parseLocalDateTime(*updated) : QDateTime();
    progress.at = updatedAt.isValid() ? updatedAt.toMSecsSinceEpoch() : nowMs;

    std::optional<LibraryEntry> card;
    if (const std::optional<QJsonObject> cardJson = objectIfObject(row, u"entry_card")) {
        LibraryEntry entry = LibraryEntry::fromJson(*cardJson);
        // A card without a usable id borrows the row's; if that is below 1 as well, the card is
        // dropped.
        if (entry.id < 1)
            entry.id = progress.entryId;
        if (entry.id >= 1)
            card = entry;
    }
    if (card) {
        progress.title = card->title;
        progress.thumb = card->thumbnailUrl;
    }
    return {progress, card};
}

OrderedJsonObject PlaybackProgress::toJson() const
{
    OrderedJsonObject json {{u"entryId"_s, entryId}, {u"title"_s, title}, {u"thumb"_s, thumb}};
    // The key is left out when there is no reference, but an empty reference is still written.
    if (epRef)
        json.insert(u"epRef"_s, *epRef);
    json.insert(u"posMs"_s, posMs);
    json.insert(u"durMs"_s, durMs);
    json.insert(u"at"_s, at);
    json.insert(u"localUrl"_s, localUrl);
    return json;
}

QString PlaybackProgress::remainingLabel() const
{
    const qint64 remaining = durMs - posMs;
    // A position past the end gives an empty label instead of a negative time; one exactly at the
    // end gives "-00:00".
    if (remaining < 0)
        return {};
    return u'-' + formatDuration(remaining);
}

double PlaybackProgress::progressRatio() const
{
    // Guards the division against an unknown, zero duration. Otherwise 30000 of 120000 ms gives
    // 0.25, and a position past the end is held at 1.0.
    if (durMs < 1)
        return 0.0;
    return std::clamp(static_cast<double>(posMs) / static_cast<double>(durMs), 0.0, 1.0);
}

QVariant PlaybackProgress::epRefValue() const
{
    return optionalToVariant(epRef);
}
