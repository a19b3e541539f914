/*
 * Supplies the paged member sheet with what is specific to redeemers: the texts for a mode, the
 * page request, the parser that turns a redeemer map into a row, and the error text. These go to
 * the base class in the constructor, which drives them from there. The free function at the end
 * creates the sheet's content, opens the sheet around it and then starts the first page. The
 * parser is lenient, so a malformed field costs that field and not the row.
 */
#include "widget/entry/library_entry_content_redeemers_sheet.h"

#include "api/reelmonde_content_api.h"
#include "core/api_error_messages.h"
#include "core/date_helpers.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "widget/entry/library_entry_sheet_content.h"
#include "widget/kit/sheet_request.h"

#include <QJsonValue>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

/// Beyond this a number counts as milliseconds: 9999999999 s is in the year 2286.
constexpr qint64 largestSeconds = 9999999999;

QString textIfText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

// The page loader keeps its own copies of the mode and the entry id, because it is called for
// later offsets after this constructor has returned.
LibraryEntryContentRedeemersSheet::LibraryEntryContentRedeemersSheet(const QString &mode, int entryId, QObject *parent)
    : LibraryEntryMembersSheet(
        copyFor(mode),
        [mode, entryId](int offset) {
            return ReelmondeContentApi::getLibraryEntryContentRedeemers(entryId, mode, offset);
        },
        &LibraryEntryContentRedeemersSheet::parseContentRedeemer,
        &LibraryEntryContentRedeemersSheet::contentRedeemersErrorText, parent)
{
}

QString LibraryEntryContentRedeemersSheet::normalizedMode(const QString &mode)
{
    return mode.trimmed().toLower();
}

LibraryEntryContentRedeemersSheet::Copy LibraryEntryContentRedeemersSheet::copyFor(const QString &mode)
{
    S *s = S::current();
    if (normalizedMode(mode) == u"online"_s)
        return {s->libraryContentRedeemersOnlineTitle(), s->libraryContentRedeemersEmptyOnlineTitle(),
                s->libraryContentRedeemersEmptyOnlineSubtitle(), u"circle_play"_s};
    return {s->libraryContentRedeemersDownloadsTitle(), s->libraryContentRedeemersEmptyDownloadsTitle(),
            s->libraryContentRedeemersEmptyDownloadsSubtitle(), u"download_circle"_s};
}

QString LibraryEntryContentRedeemersSheet::readContentRedeemerString(const QVariantMap &redeemer, const QString &key)
{
    const QVariant value = redeemer.value(key);
    if (!value.isValid() || value.isNull())
        return {};
    // Text is taken directly; a number goes through its JSON value instead, so a numeric
    // "redeemed_at" also reaches the date parsing below as text.
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed();
    return jsonTextForm(QJsonValue::fromVariant(value)).trimmed();
}

QString LibraryEntryContentRedeemersSheet::formatContentRedeemerDate(const QVariantMap &redeemer)
{
    const QString text = readContentRedeemerString(redeemer, u"redeemed_at"_s);
    if (text.isEmpty() || text == u"0000-00-00 00:00:00"_s)
        return {};
    bool whole = false;
    // The whole text must be a number to count as a timestamp: "2024-05-01 10:00:00" fails here
    // and is read as a UTC date text below.
    const qint64 number = text.toLongLong(&whole);
    if (whole && number > 0) {
        try {
            // 1700000000 is within the limit and used as it is; 1700000000000 is above it and
            // divided by 1000, which gives the same second.
            return formatDateFromUnixUtcSeconds(number <= largestSeconds ? number : number / 1000);
        } catch (const std::out_of_range &) {
            // A number beyond the calendar is no date.
            return {};
        }
    }
    return formatDate(convertUtcToLocal(text), true);
}

ReelmondeSheetUserRowData LibraryEntryContentRedeemersSheet::parseContentRedeemer(const QVariantMap &redeemer)
{
    // Fields of the wrong kind show as empty; a member without a numeric id does not open a profile.
    ReelmondeSheetUserRowData row;
    const QJsonValue id = QJsonValue::fromVariant(redeemer.value(u"id"_s));
    // An id sent as text, such as "12", is not a JSON number and gives 0 as well.
    row.userId = id.isDouble() ? truncatedInt(id.toDouble()) : 0;
    row.title = textIfText(redeemer.value(u"display_name"_s));
    row.avatarUrl = textIfText(redeemer.value(u"avatar_url"_s));
    row.subtitle = formatContentRedeemerDate(redeemer);
    row.trailingText = readContentRedeemerString(redeemer, u"content_label"_s);
    row.trailingBold = true;
    return row;
}

QString LibraryEntryContentRedeemersSheet::contentRedeemersErrorText(const QString &errorMessage)
{
    return userFacingErrorDetail(errorMessage, S::current()->libraryContentRedeemersLoadError());
}

SheetRequest *showLibraryEntryContentRedeemersSheet(QQuickItem *context, const QString &mode, int entryId)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return nullptr;
    auto *redeemers = new LibraryEntryContentRedeemersSheet(mode, entryId);
    SheetRequest *request = openLibraryEntrySheet(
        engine, u"LibraryEntryMembersSheetContent"_s, redeemers->title(),
        {{u"initialChildSize"_s, 0.7}, {u"minChildSize"_s, 0.4}, {u"style"_s, SheetRequest::Compact}}, redeemers);
    // The first page is requested only once the sheet exists, so a sheet that failed to open sends
    // no request.
    if (request)
        redeemers->pages()->reload();
    return request;
}
