/*
 * Turns one page of ledger rows into the texts, ids and flags that a card binds to. data() checks
 * the index, picks the row and leaves most roles to static helpers that take the row alone, so the
 * model stores no derived text. replace() and clear() change the rows inside a model reset, which
 * makes attached views read again. The detail rules build on each other: entryLinkable() feeds
 * ratingVisible(), and both feed primaryDetail(), which picks the leading detail. openingFor()
 * stands apart and goes by the entry ids alone.
 */
#include "widget/ticket/mycred_ticket_history_entries_model.h"

#include "core/badge_localization.h"
#include "core/date_helpers.h"
#include "core/mycred_ticket_ref_catalog.h"
#include "core/text_helpers.h"
#include "generated/s.h"
#include "model/library/library_entry.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

int MycredTicketHistoryEntriesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and such a row has no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant MycredTicketHistoryEntriesModel::data(const QModelIndex &index, int role) const
{
    // Refuses an index past the end, such as one kept from a longer page, or one from another
    // model; without it _rows.at() could read out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MycredTicketLogEntry &row = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case MemberLineRole:
        return memberLine(row);
    case MemberUserIdRole:
        return row.userId;
    case MemberTappableRole:
        return row.userId >= 1;
    case AvatarUrlRole:
        return row.userAvatarUrl;
    case TimeTextRole:
        return formatDateFromUnixUtcSeconds(row.time);
    case AmountTextRole:
        return amountText(row.creds);
    case AmountNegativeRole:
        return row.creds < 0;
    case ActivityLabelRole:
        return MycredTicketRefCatalog::activityLabelForRef(*S::current(), row.ref);
    case PrimaryDetailRole:
        return primaryDetail(row);
    case LibraryEntryIdRole:
        return row.libraryEntryId;
    case EntryTextRole:
        return entryText(row);
    case EntryHasTitleRole:
        // Must stay the same test as in entryText(), or the flag and the fallback text would
        // disagree.
        return !decodeWpHtmlEntities(row.postTitle.trimmed()).isEmpty();
    case ContentLabelRole:
        return contentLabel(row);
    case EntryStyledTextRole:
        return entryStyledText(row);
    case VoterLineRole:
        // Given for any vote, even with a voter id below 1; primaryDetail() applies the stricter
        // test.
        return row.commentVote ? S::current()->ticketHistoryTransferFrom(row.commentVote->displayLine()) : QString();
    case VoterUserIdRole:
        return row.commentVote ? row.commentVote->voterUserId : 0;
    case RatingTextRole:
        return row.libraryRating ? libraryRatingText(row.libraryRating->value) : QString();
    case BadgeLineRole:
        return badgeLine(row);
    case TransferLineRole:
        return transferLine(row);
    case TransferUserIdRole:
        return row.transfer ? row.transfer->counterpartyUserId : 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> MycredTicketHistoryEntriesModel::roleNames() const
{
    // This map replaces the base class's names, so Qt::DisplayRole has no name in QML. Delegates
    // bind by these words, so a rename here must be made there too.
    return {
        {MemberLineRole, "memberLine"},
        {MemberUserIdRole, "memberUserId"},
        {MemberTappableRole, "memberTappable"},
        {AvatarUrlRole, "avatarUrl"},
        {TimeTextRole, "timeText"},
        {AmountTextRole, "amountText"},
        {AmountNegativeRole, "amountNegative"},
        {ActivityLabelRole, "activityLabel"},
        {PrimaryDetailRole, "primaryDetail"},
        {LibraryEntryIdRole, "libraryEntryId"},
        {EntryTextRole, "entryText"},
        {EntryHasTitleRole, "entryHasTitle"},
        {ContentLabelRole, "contentLabel"},
        {EntryStyledTextRole, "entryStyledText"},
        {VoterLineRole, "voterLine"},
        {VoterUserIdRole, "voterUserId"},
        {RatingTextRole, "ratingText"},
        {BadgeLineRole, "badgeLine"},
        {TransferLineRole, "transferLine"},
        {TransferUserIdRole, "transferUserId"},
    };
}

void MycredTicketHistoryEntriesModel::replace(const QList<MycredTicketLogEntry> &rows)
{
    // The assignment has to sit between the two reset calls, because views drop their old indexes
    // and take the new row count from them.
    beginResetModel();
    _rows = rows;
    endResetModel();
}

void MycredTicketHistoryEntriesModel::clear()
{
    if (_rows.isEmpty())
        return;
    beginResetModel();
    _rows.clear();
    endResetModel();
}

QString MycredTicketHistoryEntriesModel::memberLine(const MycredTicketLogEntry &row)
{
    // Trimming first makes a name of blanks count as missing, so the login takes over.
    const QString name = row.userDisplayName.trimmed();
    if (!name.isEmpty())
        return name;
    const QString login = row.userLogin.trimmed();
    if (!login.isEmpty())
        return login;
    return S::current()->IDlabel() + u' ' + QString::number(row.userId);
}

QString MycredTicketHistoryEntriesModel::amountText(double creds)
{
    if (!std::isfinite(creds))
        return QString::number(creds);
    // Below 1e15 a double holds whole numbers exactly and the cast fits, so 25.0 gives "25".
    // Larger or fractional amounts take the shortest text that reads back as the same double: 2.5
    // gives "2.5".
    if (creds == std::trunc(creds) && std::abs(creds) < 1e15)
        return QString::number(static_cast<qint64>(creds));
    return QString::number(creds, 'g', QLocale::FloatingPointShortest);
}

QString MycredTicketHistoryEntriesModel::libraryRatingText(double value)
{
    // Rounds in tenths: 7.25 becomes 72.5, then 73, and gives "7.3"; 7.96 becomes 79.6, then 80,
    // and gives "8".
    const double tenths = std::round(value * 10);
    const double rounded = tenths / 10;
    const double whole = std::round(rounded);
    // After the rounding a value is either whole or about 0.1 or more away from it, so this
    // tolerance tells the two apart.
    if (std::abs(rounded - whole) >= 1e-9)
        return QString::number(rounded, 'f', 1);
    return QString::number(static_cast<qint64>(whole));
}

QString MycredTicketHistoryEntriesModel::badgeTierLabel(const MycredTicketBadgeInfo &badge)
{
    // The position in this list is the tier number of the switch below, so both must keep the same
    // order.
    static const QStringList metals {u"bronce"_s, u"plata"_s, u"oro"_s, u"platino"_s, u"diamante"_s};
    int tier = int(metals.indexOf(badge.metal.trimmed().toLower()));
    // The level counts only when the metal is not in the list: "oro" with level 0 stays tier 2. If
    // neither fits, tier remains -1 and the text is empty.
    if (tier < 0 && badge.level && *badge.level >= 0 && *badge.level <= 4)
        tier = *badge.level;
    const S *s = S::current();
    switch (tier) {
    case 0:
        return s->ticketHistoryBadgeTierBronce();
    case 1:
        return s->ticketHistoryBadgeTierPlata();
    case 2:
        return s->ticketHistoryBadgeTierOro();
    case 3:
        return s->ticketHistoryBadgeTierPlatino();
    case 4:
        return s->ticketHistoryBadgeTierDiamante();
    default:
        return {};
    }
}

QString MycredTicketHistoryEntriesModel::badgeLine(const MycredTicketLogEntry &row)
{
    if (!row.badge || !row.badge->hasDisplayableDetail())
        return {};
    const QString category = row.badge->category.trimmed();
    // A category wins over the title, which is used as it came, trimmed but not localized.
    QString line = category.isEmpty() ? row.badge->title.trimmed() : localizeReelmondeBadgeCategory(category);
    if (const QString tier = badgeTierLabel(*row.badge); !tier.isEmpty())
        line += u' ' + tier;
    return line;
}

QString MycredTicketHistoryEntriesModel::transferLine(const MycredTicketLogEntry &row)
{
    // Without a known direction there is no wording to choose, so the line stays empty although
    // TransferUserIdRole still gives the counterparty's id.
    if (!row.transfer || (!row.transfer->isSent() && !row.transfer->isReceived()))
        return {};
    const QString name = row.transfer->displayLine();
    if (name.isEmpty())
        return {};
    return row.transfer->isSent() ? S::current()->ticketHistoryTransferTo(name)
                                  : S::current()->ticketHistoryTransferFrom(name);
}

bool MycredTicketHistoryEntriesModel::entryLinkable(const MycredTicketLogEntry &row)
{
    // An entry id alone is not enough, since the catalog bars some references from linking.
    return row.libraryEntryId >= 1 && !MycredTicketRefCatalog::refNeverLinksLibraryEntry(row.ref);
}

bool MycredTicketHistoryEntriesModel::ratingVisible(const MycredTicketLogEntry &row)
{
    if (!row.libraryRating || row.libraryRating->kind.isEmpty())
        return false;
    const double value = row.libraryRating->value;
    // The slack admits a 1 or 10 that is off by a floating-point error, while 0.5 and 10.5 are
    // refused. NaN fails both comparisons and hides the rating.
    return value >= 1 - 1e-9 && value <= 10 + 1e-9 && entryLinkable(row);
}

QString MycredTicketHistoryEntriesModel::primaryDetail(const MycredTicketLogEntry &row)
{
    // The order of the tests is the precedence: a usable vote hides a rating, and a rating hides
    // the plain entry. A vote without a voter id or a name falls through to the other two.
    const bool vote = row.commentVote && row.commentVote->voterUserId >= 1 && !row.commentVote->displayLine().isEmpty();
    if (vote)
        return entryLinkable(row) ? u"voteWithEntry"_s : u"voterOnly"_s;
    if (ratingVisible(row))
        return u"rating"_s;
    if (entryLinkable(row))
        return u"entry"_s;
    return {};
}

QString MycredTicketHistoryEntriesModel::entryText(const MycredTicketLogEntry &row)
{
    // The decoded title may hold characters such as "<", so a styled label has to take
    // entryStyledText() instead.
    const QString title = decodeWpHtmlEntities(row.postTitle.trimmed());
    return title.isEmpty() ? S::current()->ticketHistoryOpenFicha() : title;
}

QString MycredTicketHistoryEntriesModel::contentLabel(const MycredTicketLogEntry &row)
{
    if (!MycredTicketRefCatalog::refIsContentRedeem(row.ref))
        return {};
    return row.contentLabel.trimmed();
}

QString MycredTicketHistoryEntriesModel::entryStyledText(const MycredTicketLogEntry &row)
{
    // Site texts reach the styled label only escaped: a decoded "<img …>" stays visible text.
    QString text = entryText(row).toHtmlEscaped();
    // The label is escaped before the bold tags go around it; escaping the joined string would
    // show the tags as text.
    if (const QString label = contentLabel(row); !label.isEmpty())
        text += u" \u00B7 <b>"_s + label.toHtmlEscaped() + u"</b>"_s;
    return text;
}

std::optional<MycredTicketHistoryEntriesModel::Opening> MycredTicketHistoryEntriesModel::openingFor(int row) const
{
    // The range tests must come first, as the last one reads the row.
    if (row < 0 || row >= _rows.size() || _rows.at(row).libraryEntryId <= 0)
        return std::nullopt;
    QVariantList linked;
    int index = 0;
    for (int i = 0; i < _rows.size(); ++i) {
        const int id = _rows.at(i).libraryEntryId;
        // Skips rows without an entry but keeps those entryLinkable() refuses, and an entry that
        // occurs twice is listed twice.
        if (id < 1)
            continue;
        // The index counts linked rows, not model rows: with entry ids 5, 0, 7, 9 and row 2, the 0
        // is skipped and the index is 1.
        if (i == row)
            index = int(linked.size());
        // A neighbour carries only its id; its other fields keep their defaults.
        LibraryEntry entry;
        entry.id = id;
        linked.append(QVariant::fromValue(entry));
    }
    Opening opening;
    opening.entryId = _rows.at(row).libraryEntryId;
    // An explicit null is a valid QVariant, which QML reads as null and not as undefined. With a
    // single linked row these nulls stay.
    opening.extra.siblingEntries = QVariant::fromValue(nullptr);
    opening.extra.siblingIndex = QVariant::fromValue(nullptr);
    opening.extra.scrollToReviewId = QVariant::fromValue(nullptr);
    if (linked.size() >= 2) {
        index = std::clamp(index, 0, int(linked.size()) - 1);
        opening.extra.entry = linked.at(index);
        opening.extra.siblingEntries = linked;
        opening.extra.siblingIndex = index;
    }
    return opening;
}
