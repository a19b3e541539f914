/*
 * Parses a review and its nested replies into one recursive type, and makes changed copies of it.
 * A shared key table lets each object be walked once, after which the fields are picked out by
 * enumerator. Dates are turned into local time and language tags into two-letter codes on the way
 * in, so later users see the converted values. Changes go through copyWith, which leaves the
 * source as it was.
 */
#include "model/review/library_review_entry.h"

#include "core/json_read.h"
#include "core/local_zone.h"
#include "model/optional_value.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
namespace {

// The review's keys, read in one walk over each review and reply. The enumeration keeps the keys' sorted
// order, in which the walk finds each at its first try.
enum Key : std::size_t {
    AuthorName,
    AvatarUrl,
    CanDelete,
    CanEdit,
    ContentHtml,
    ContentRaw,
    DateGmt,
    Dislikes,
    Id,
    IsAdmin,
    IsMine,
    Kind,
    Lang,
    Likes,
    MyVote,
    ParentId,
    Rating,
    Replies,
    RepliesHasMore,
    RepliesPage,
    RepliesPerPage,
    RepliesTotal,
    RepliesTotalPages,
    Score,
    UserId,
    // Must stay last: its value is the number of keys above, and it sizes the name array and the
    // lookup types.
    KeyCount,
};
// The table is built on the first call and then shared by every review and reply.
const JsonKeys<KeyCount> &keys()
{
    static const JsonKeys<KeyCount> table([] {
        // A key added to the enumeration needs its name here as well, or its slot stays an empty
        // view. The views point at string literals, which live as long as the program.
        std::array<QStringView, KeyCount> names;
        names[AuthorName] = u"author_name";
        names[AvatarUrl] = u"avatar_url";
        names[CanDelete] = u"can_delete";
        names[CanEdit] = u"can_edit";
        names[ContentHtml] = u"content_html";
        names[ContentRaw] = u"content_raw";
        names[DateGmt] = u"date_gmt";
        names[Dislikes] = u"dislikes";
        names[Id] = u"id";
        names[IsAdmin] = u"is_admin";
        names[IsMine] = u"is_mine";
        names[Kind] = u"kind";
        names[Lang] = u"lang";
        names[Likes] = u"likes";
        names[MyVote] = u"my_vote";
        names[ParentId] = u"parent_id";
        names[Rating] = u"rating";
        names[Replies] = u"replies";
        names[RepliesHasMore] = u"replies_has_more";
        names[RepliesPage] = u"replies_page";
        names[RepliesPerPage] = u"replies_per_page";
        names[RepliesTotal] = u"replies_total";
        names[RepliesTotalPages] = u"replies_total_pages";
        names[Score] = u"score";
        names[UserId] = u"user_id";
        return names;
    }());
    return table;
}

// The first two letters of a language tag's first part, in lower case; "en" when it has fewer. An ASCII tag
// (the site's) is read in place; any other is lowered whole first, as a lower-case form may be longer.
QString langCode(const QString &text)
{
    const QStringView tag = QStringView(text).trimmed();
    if (!std::all_of(tag.begin(), tag.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        // Lowering comes before the cut and the length test, so both work on the final characters.
        QString code = tag.toString().toLower();
        const qsizetype dash = code.indexOf(u'-');
        if (dash > 0)
            code.truncate(dash);
        return code.size() >= 2 ? code.left(2) : u"en"_s;
    }
    const qsizetype dash = tag.indexOf(u'-');
    const QStringView code = dash > 0 ? tag.first(dash) : tag;
    // The length is that of the first part alone: "e-US" leaves just "e" and so gives "en".
    if (code.size() < 2)
        return u"en"_s;
    // Both characters are written in the loop before anything reads them, so filling the string
    // first would be wasted.
    QString lowered(2, Qt::Uninitialized);
    for (qsizetype i = 0; i < 2; ++i) {
        const char16_t c = code[i].unicode();
        // Only A to Z are shifted, by 32: "P" (80) becomes "p" (112). Other characters pass
        // through unchanged.
        lowered[i] = QChar(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    return lowered;
}

// Empty text returns before parsing, and text that parseSiteDate rejects is passed through, so a
// date in an unexpected form is still shown rather than lost. The result is local time, although
// the field it fills is named dateGmt.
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

// A value that is not a text, such as null or a number, gives "en" instead of an error. fromJson
// applies the same rule to its own "lang" field, so the two must change together.
QString LibraryReviewEntry::parseReviewLang(const QJsonValue &value)
{
    return value.isString() ? langCode(value.toString()) : u"en"_s;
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
    // The walk happens here; the reads below only index into its result, so their order is free.
    const JsonFields<KeyCount> fields(json, keys());
    LibraryReviewEntry entry;
    entry.id = readInt(fields[Id]);
    entry.userId = readInt(fields[UserId]);
    entry.parentId = readInt(fields[ParentId]);
    entry.isMine = readTrueOnly(fields[IsMine]);
    entry.canEdit = readTrueOnly(fields[CanEdit]);
    entry.canDelete = readTrueOnly(fields[CanDelete]);
    entry.authorName = readText(fields[AuthorName]);
    entry.avatarUrl = readText(fields[AvatarUrl]);
    entry.isAdmin = readTrueOnly(fields[IsAdmin]);
    entry.contentHtml = readText(fields[ContentHtml]);
    entry.contentRaw = readText(fields[ContentRaw]);
    entry.rating = doubleIfNumber(fields[Rating]);
    // The member's own initial value serves as the fallback, which keeps the default kind in one
    // place.
    entry.kind = readText(fields[Kind], entry.kind);
    entry.dateGmt = utcTextToLocal(readText(fields[DateGmt]));
    entry.likes = readInt(fields[Likes]);
    entry.dislikes = readInt(fields[Dislikes]);
    entry.score = readInt(fields[Score]);
    entry.myVote = intIfNumber(fields[MyVote]);
    const QJsonArray replies = readArray(fields[Replies]);
    entry.replies.reserve(replies.size());
    // Replies are parsed by this same method, so nesting goes as deep as the JSON does. An error
    // thrown by any reply ends the reading of the whole review.
    for (const QJsonValue &reply : replies) {
        if (reply.isObject())
            entry.replies.append(fromJson(reply.toObject()));
    }
    // Without a "replies_total" the array's length is used, counted before non-objects are
    // skipped: two replies and one null give a total of 3 with two entries in the list.
    entry.repliesTotal = readInt(fields[RepliesTotal], static_cast<int>(replies.size()));
    entry.repliesPage = readInt(fields[RepliesPage], 1);
    entry.repliesPerPage = readInt(fields[RepliesPerPage]);
    entry.repliesTotalPages = readInt(fields[RepliesTotalPages], 1);
    entry.repliesHasMore = readTrueOnly(fields[RepliesHasMore]);
    entry.lang = fields[Lang].type() == QJsonValue::String ? langCode(fields[Lang].value().toString()) : u"en"_s;
    return entry;
}

// id, parentId and lang are not part of Changes, so a copy always keeps them. Nothing is derived
// either: a caller that changes likes must also pass the score that goes with it.
LibraryReviewEntry LibraryReviewEntry::copyWith(const Changes &changes) const
{
    LibraryReviewEntry copy = *this;
    copy.authorName = changes.authorName.value_or(authorName);
    copy.avatarUrl = changes.avatarUrl.value_or(avatarUrl);
    copy.canDelete = changes.canDelete.value_or(canDelete);
    copy.canEdit = changes.canEdit.value_or(canEdit);
    copy.contentHtml = changes.contentHtml.value_or(contentHtml);
    // This happens even when contentHtml is not being changed, so a caller that still needs the
    // typed text must take it from the source.
    copy.contentRaw.clear();
    copy.dateGmt = changes.dateGmt.value_or(dateGmt);
    copy.dislikes = changes.dislikes.value_or(dislikes);
    copy.isAdmin = changes.isAdmin.value_or(isAdmin);
    copy.isMine = changes.isMine.value_or(isMine);
    copy.kind = changes.kind.value_or(kind);
    copy.likes = changes.likes.value_or(likes);
    // An unset myVote means "keep", so removing a vote needs its own flag, which wins when both
    // are given. A myVote of 0 is stored as 0 and does not clear the vote.
    if (changes.clearMyVote)
        copy.myVote.reset();
    else if (changes.myVote)
        copy.myVote = changes.myVote;
    // A rating can be replaced but not removed here, as an unset one keeps the old value.
    if (changes.rating)
        copy.rating = changes.rating;
    // The given list replaces the old one whole. The paging fields do not follow from it and need
    // their own changes.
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

// Equal to the source except for contentRaw, which is emptied here too.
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

// Compares every data member, so a new one has to be added by hand. Comparing the replies calls
// this operator again for each pair, down through the nesting. Since contentRaw takes part, a
// review with typed text differs from its own plain copy.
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
