/*
 * Reads reviews with their nested replies from JSON, makes changed copies and compares them.
 * listFromJson passes each object to fromJson, which calls itself for the replies, so a whole
 * thread becomes one tree of values. Dates are turned into local time and languages into short
 * codes on the way in, so code working on an entry sees the converted forms.
 */
#include "model/library_review_entry.h"

#include "core/json_read.h"
#include "core/local_zone.h"
#include "model/optional_value.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
namespace {

// Converts a site date to local ISO text. Empty or unparsable text comes back as it was, so the
// result is not guaranteed to be a date.
QString utcTextToLocal(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QDateTime parsed = parseSiteDate(text);
    if (!parsed.isValid())
        return text;
    return LocalZone::isoText(parsed);
}

} // namespace

// Reduces a language tag to two lowercase letters' length, with "en" for a non-string or a code
// that is too short. " pt-BR " is trimmed and lowercased to "pt-br", cut at the dash and returned
// as "pt"; "x-foo" is cut to "x" and gives "en".
QString LibraryReviewEntry::parseReviewLang(const QJsonValue &value)
{
    if (!value.isString())
        return u"en"_s;
    QString code = value.toString().trimmed().toLower();
    const qsizetype dash = code.indexOf(u'-');
    if (dash > 0)
        code.truncate(dash);
    // Longer codes without a dash are shortened as well: "spa" becomes "sp".
    return code.size() >= 2 ? code.left(2) : u"en"_s;
}

QList<LibraryReviewEntry> LibraryReviewEntry::listFromJson(const QJsonObject &json, QStringView key)
{
    const QList<QJsonObject> elements = objectElements(json, key);
    QList<LibraryReviewEntry> entries;
    entries.reserve(elements.size());
    for (const QJsonObject &element : elements)
        entries.append(fromJson(element));
    return entries;
}

LibraryReviewEntry LibraryReviewEntry::fromJson(const QJsonObject &json)
{
    LibraryReviewEntry entry;
    entry.id = readInt(json, u"id");
    entry.userId = readInt(json, u"user_id");
    entry.parentId = readInt(json, u"parent_id");
    entry.isMine = readTrueOnly(json, u"is_mine");
    entry.canEdit = readTrueOnly(json, u"can_edit");
    entry.canDelete = readTrueOnly(json, u"can_delete");
    entry.authorName = readText(json, u"author_name");
    entry.avatarUrl = readText(json, u"avatar_url");
    entry.isAdmin = readTrueOnly(json, u"is_admin");
    entry.contentHtml = readText(json, u"content_html");
    entry.contentRaw = readText(json, u"content_raw");
    entry.rating = doubleIfNumber(json, u"rating");
    entry.kind = readText(json, u"kind", u"critique"_s);
    // The field holds local time once the date has been parsed, in spite of its name, so it must
    // not be converted a second time.
    entry.dateGmt = utcTextToLocal(readText(json, u"date_gmt"));
    entry.likes = readInt(json, u"likes");
    entry.dislikes = readInt(json, u"dislikes");
    entry.score = readInt(json, u"score");
    entry.myVote = intIfNumber(json, u"my_vote");
    const QJsonArray replies = readArray(json, u"replies");
    entry.replies.reserve(replies.size());
    // Recursion ends at an entry whose replies array is empty or absent; the depth follows the
    // nesting of the JSON.
    for (const QJsonObject &reply : objectElements(replies))
        entry.replies.append(fromJson(reply));
    // Without a total from the site, the raw array length is used. It also counts elements that
    // are not objects: three elements, one of them a number, give two replies but a total of 3.
    entry.repliesTotal = readInt(json, u"replies_total", static_cast<int>(replies.size()));
    // Together with the default for the total pages, an entry without paging keys reads as page 1
    // of 1.
    entry.repliesPage = readInt(json, u"replies_page", 1);
    entry.repliesPerPage = readInt(json, u"replies_per_page");
    entry.repliesTotalPages = readInt(json, u"replies_total_pages", 1);
    entry.repliesHasMore = readTrueOnly(json, u"replies_has_more");
    entry.lang = parseReviewLang(json.value(u"lang"));
    return entry;
}

// Applies a set of optional changes to a copy and leaves this entry untouched. A field that is
// none in the changes means "keep the current value", not "clear it".
LibraryReviewEntry LibraryReviewEntry::copyWith(const Changes &changes) const
{
    LibraryReviewEntry copy = *this;
    copy.authorName = changes.authorName.value_or(authorName);
    copy.avatarUrl = changes.avatarUrl.value_or(avatarUrl);
    copy.canDelete = changes.canDelete.value_or(canDelete);
    copy.canEdit = changes.canEdit.value_or(canEdit);
    copy.contentHtml = changes.contentHtml.value_or(contentHtml);
    copy.contentRaw.clear();
    copy.dateGmt = changes.dateGmt.value_or(dateGmt);
    copy.dislikes = changes.dislikes.value_or(dislikes);
    copy.isAdmin = changes.isAdmin.value_or(isAdmin);
    copy.isMine = changes.isMine.value_or(isMine);
    copy.kind = changes.kind.value_or(kind);
    copy.likes = changes.likes.value_or(likes);
    // A none vote already means "keep", so withdrawing a vote needs its own flag, which wins when
    // a new vote is given as well.
    if (changes.clearMyVote)
        copy.myVote.reset();
    else if (changes.myVote)
        copy.myVote = changes.myVote;
    // A rating can be replaced here but not removed, because none keeps the old one.
    if (changes.rating)
        copy.rating = changes.rating;
    // Replaces the whole reply list; an empty list clears it. The reply totals and page fields are
    // not recomputed and have to be passed along in the same changes.
    if (changes.replies)
        copy.replies = *changes.replies;
    copy.repliesHasMore = changes.repliesHasMore.value_or(repliesHasMore);
    copy.repliesPage = changes.repliesPage.value_or(repliesPage);
    copy.repliesPerPage = changes.repliesPerPage.value_or(repliesPerPage);
    copy.repliesTotal = changes.repliesTotal.value_or(repliesTotal);
    copy.repliesTotalPages = changes.repliesTotalPages.value_or(repliesTotalPages);
    copy.score = changes.score.value_or(score);
    copy.userId = changes.userId.value_or(userId);
    return copy;
}

LibraryReviewEntry LibraryReviewEntry::copyWith() const
{
    return copyWith(Changes {});
}

QVariant LibraryReviewEntry::ratingValue() const
{
    return optionalToVariant(rating);
}
QVariant LibraryReviewEntry::myVoteValue() const
{
    return optionalToVariant(myVote);
}

// Comparing the replies calls this operator for each nested entry, so equality covers the whole
// thread. A field added to the class must be added here too, or changes to it go unnoticed.
bool LibraryReviewEntry::operator==(const LibraryReviewEntry &other) const
{
    return id == other.id && userId == other.userId && parentId == other.parentId && isMine == other.isMine
        && canEdit == other.canEdit && canDelete == other.canDelete && authorName == other.authorName
        && avatarUrl == other.avatarUrl && isAdmin == other.isAdmin && contentHtml == other.contentHtml
        && contentRaw == other.contentRaw && rating == other.rating && kind == other.kind && dateGmt == other.dateGmt
        && likes == other.likes && dislikes == other.dislikes && score == other.score && myVote == other.myVote
        && replies == other.replies && repliesTotal == other.repliesTotal && repliesPage == other.repliesPage
        && repliesPerPage == other.repliesPerPage && repliesTotalPages == other.repliesTotalPages
        && repliesHasMore == other.repliesHasMore && lang == other.lang;
}
