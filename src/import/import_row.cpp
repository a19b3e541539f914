/*
 * Turns a library entry into the match offered for an import row, flattens that match to a map for
 * QML, and derives from a row's status, candidates and review what it shows and what can be
 * posted.
 */
#include "import/import_row.h"

#include "model/library/library_entry.h"
#include "utils/library_entry_viewer_title.h"

using namespace Qt::StringLiterals;

ImportMatch ImportMatch::fromEntry(const LibraryEntry &entry)
{
    return {entry.id,           libraryEntryViewerDisplayTitle(entry),
            entry.year,         entry.contentType,
            entry.thumbnailUrl, entry.director,
            entry.country};
}

QVariantMap ImportMatch::toVariantMap() const
{
    return {{u"entryId"_s, entryId},
            {u"title"_s, title},
            {u"year"_s, year},
            {u"contentType"_s, contentType},
            {u"thumbnailUrl"_s, thumbnailUrl},
            {u"director"_s, director},
            {u"country"_s, country}};
}

bool ImportRow::isApplicable() const
{
    return (status == ImportRowStatus::Found || status == ImportRowStatus::Multiple) && selected.has_value();
}

std::optional<ImportMatch> ImportRow::shownMatch() const
{
    if (selected)
        return selected;
    if (!candidates.isEmpty())
        return candidates.first();
    return std::nullopt;
}

bool ImportRow::hasPostableReview() const
{
    // A missing review counts as empty text and fails; after trimming, 199 code units fail and 200
    // pass.
    return review.value_or(QString()).trimmed().size() >= importMinimumReviewLength;
}
