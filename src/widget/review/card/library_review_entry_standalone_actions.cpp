/*
 * Runs a vote, an edit or a deletion of one review for a card, each as a coroutine that waits for
 * the site and, for edits and deletions, first for a dialog. The invokable methods unpack the
 * review from its QVariant, start the coroutine and turn its result into entryUpdated or
 * entryDeleted; an empty or false result emits neither. Messages go out from inside the
 * coroutines. The object can be destroyed during a wait, so these coroutines hold a QPointer to it
 * and test that before they touch members again.
 */
#include "widget/review/card/library_review_entry_standalone_actions.h"

#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "utils/library_review_entry_actions.h"
#include "utils/review_bbcode_html.h"
#include "widget/kit/ui_kit.h"
#include "widget/review/library_reviews_section.h"

#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

QString actionError(const QVariantMap &answer)
{
    return userFacingErrorDetail(ApiResultView(answer).errorText(), S::current()->errorApiGeneric());
}

// The language of what the member writes: the interface's, without region.
QString contentLanguage()
{
    return S::current() ? S::current()->languageCode() : u"en"_s;
}

} // namespace

LibraryReviewEntryStandaloneActions::LibraryReviewEntryStandaloneActions(QObject *parent)
    : QObject(parent)
{
}

void LibraryReviewEntryStandaloneActions::setContext(QQuickItem *context)
{
    if (_context == context)
        return;
    _context = context;
    Q_EMIT contextChanged();
}

UiKit *LibraryReviewEntryStandaloneActions::uiKit() const
{
    // A kit that was set wins. Once it is destroyed the QPointer reads null and the engine's kit
    // is used instead.
    if (_kit)
        return _kit;
    // An object without a QML context has no engine, so the result can be null; editing and
    // deleting then end without a dialog.
    QQmlEngine *engine = qmlEngine(this);
    return engine ? UiKit::of(engine) : nullptr;
}

void LibraryReviewEntryStandaloneActions::setUiKit(UiKit *kit)
{
    if (_kit == kit)
        return;
    _kit = kit;
    // Both properties share this notify signal, so a new kit also makes bindings on the context
    // run again.
    Q_EMIT contextChanged();
}

bool LibraryReviewEntryStandaloneActions::shown() const
{
    // With no context set the actions count as shown; an item that has been taken out of its
    // window does not.
    return !_context || _context->window() != nullptr;
}

void LibraryReviewEntryStandaloneActions::vote(const QVariant &entry, int libraryEntryId, int value)
{
    if (!entry.canConvert<LibraryReviewEntry>())
        return;
    const LibraryReviewEntry review = entry.value<LibraryReviewEntry>();
    // The review is captured by value because the answer's counts are laid over it as it was when
    // the vote began. With this as the context object, the callback is not run after the object is
    // gone.
    QCoro::connect(voteLibraryReviewEntry(review, libraryEntryId, value), this,
                   [this, review](const std::optional<VoteRecord> &record) {
                       if (!record)
                           return;
                       LibraryReviewEntry::Changes changes;
                       changes.likes = record->likes;
                       changes.dislikes = record->dislikes;
                       changes.score = record->score;
                       // A vote of 0 and an absent vote both mean none, so the copy is told to
                       // clear its vote instead of storing 0.
                       if (record->myVote && *record->myVote != 0)
                           changes.myVote = record->myVote;
                       else
                           changes.clearMyVote = true;
                       LibraryReviewEntry copy = review.copyWith(changes);
                       // The raw text is set on the copy explicitly, because the edit dialog
                       // prefers it over text recovered from the HTML.
                       copy.contentRaw = review.contentRaw;
                       Q_EMIT entryUpdated(QVariant::fromValue(copy));
                   });
}

void LibraryReviewEntryStandaloneActions::edit(const QVariant &entry, int libraryEntryId)
{
    if (!entry.canConvert<LibraryReviewEntry>())
        return;
    QCoro::connect(editLibraryReviewEntry(entry.value<LibraryReviewEntry>(), libraryEntryId), this,
                   [this](const std::optional<LibraryReviewEntry> &edited) {
                       if (edited)
                           Q_EMIT entryUpdated(QVariant::fromValue(*edited));
                   });
}

void LibraryReviewEntryStandaloneActions::remove(const QVariant &entry, int libraryEntryId)
{
    if (!entry.canConvert<LibraryReviewEntry>())
        return;
    // The id is read now because entry is a reference that may not outlive this call, while the
    // callback runs after the dialog and the request.
    const int reviewId = entry.value<LibraryReviewEntry>().id;
    QCoro::connect(deleteLibraryReviewEntry(entry.value<LibraryReviewEntry>(), libraryEntryId), this,
                   [this, reviewId](bool deleted) {
                       if (deleted)
                           Q_EMIT entryDeleted(reviewId);
                   });
}

QCoro::Task<std::optional<LibraryReviewEntryStandaloneActions::VoteRecord>>
LibraryReviewEntryStandaloneActions::voteLibraryReviewEntry(LibraryReviewEntry entry, int libraryEntryId, int value)
{
    QPointer<LibraryReviewEntryStandaloneActions> self(this);
    const AppState *state = AppState::current();
    // Without an app state the viewer's id is 0.
    const int viewer = state ? state->currentUser().id : 0;
    // The tile has told the viewer already.
    if (libraryReviewEntryIsOwn(entry, viewer) || !AppState::hasMemberSession())
        co_return std::nullopt;
    QCoro::Task<QVariantMap> request = ReelmondeApi::postLibraryReviewVote(libraryEntryId, entry.id, value);
    const QVariantMap answer = co_await request;
    if (!ApiResultView(answer).ok()) {
        if (self)
            Q_EMIT snackBarRequested(actionError(answer), -1);
        co_return std::nullopt;
    }
    // Only a missing or null key takes the fallback. If the review has 4 likes, an answer without
    // the key keeps 4, while an answer with 0 gives 0.
    const auto intOr = [&answer](const QString &key, int fallback) {
        const QVariant read = answer.value(key);
        return read.isValid() && !read.isNull() ? read.toInt() : fallback;
    };
    const QVariant myVote = answer.value(u"my_vote"_s);
    co_return VoteRecord {.likes = intOr(u"likes"_s, entry.likes),
                          .dislikes = intOr(u"dislikes"_s, entry.dislikes),
                          .score = intOr(u"score"_s, entry.score),
                          .myVote
                          = myVote.isValid() && !myVote.isNull() ? std::optional(myVote.toInt()) : std::nullopt};
}

QCoro::Task<std::optional<QString>>
LibraryReviewEntryStandaloneActions::askForEditedText(UiKit *kit, LibraryReviewEntry entry, std::function<bool()> shown,
                                                      std::function<void(const QString &)> showError)
{
    if (!kit)
        co_return std::nullopt;
    const bool isReply = entry.parentId > 0;
    // A text of 120 characters is thus long enough for a reply but not for a root review. The same
    // number goes into the hint, the dialog and the error message.
    const int minimum = isReply ? 100 : 200;
    const S *texts = S::current();
    const QString hint
        = isReply ? texts->reviewsReplyUpdateHintPrefix(minimum) : texts->reviewsCommentUpdateHintPrefix(minimum);
    const QString tooShort
        = isReply ? texts->reviewsReplyMinCharsPrefix(minimum) : texts->reviewsCommentMinCharsPrefix(minimum);
    QString text = entry.contentRaw.isEmpty() ? libraryReviewHtmlToPlain(entry.contentHtml) : entry.contentRaw;
    // The kit may be destroyed while a dialog is open, so it is tested again before each new
    // round.
    QPointer<UiKit> guard(kit);
    while (guard) {
        DialogRequest *dialog = guard->showTextEditDialogGlobal(hint, text, minimum, texts->filterApplyLabel(),
                                                                texts->reviewsEditCommentTitle());
        QCoro::Task<QVariant> answered = dialog->result();
        const QVariant answer = co_await answered;
        // A cancelled dialog answers with an invalid or null value. The shown test comes first so
        // that a card that has gone gets no further dialog or message.
        if (!shown() || !answer.isValid() || answer.isNull())
            co_return std::nullopt;
        // Storing the answer in text is what makes the next round open with the member's own words
        // instead of the original ones.
        text = libraryReviewTrimmedText(answer.toString());
        if (text.isEmpty())
            co_return std::nullopt;
        if (text.size() >= minimum)
            co_return text;
        // The member's text comes back in the dialog, with what it lacks.
        showError(tooShort);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<LibraryReviewEntry>>
LibraryReviewEntryStandaloneActions::editLibraryReviewEntry(LibraryReviewEntry entry, int libraryEntryId)
{
    QPointer<LibraryReviewEntryStandaloneActions> self(this);
    // The pointer is tested before shown() is called, so the function can still be called after
    // the object is destroyed; it then returns false.
    const std::function<bool()> isShown = [self] { return self && self->shown(); };
    const std::function<void(const QString &)> showError = [self](const QString &message) {
        if (self)
            Q_EMIT self->snackBarRequested(message, -1);
    };
    QCoro::Task<std::optional<QString>> asked = askForEditedText(uiKit(), entry, isShown, showError);
    const std::optional<QString> text = co_await asked;
    if (!text || !isShown())
        co_return std::nullopt;
    const S *texts = S::current();
    const QString updated = entry.parentId > 0 ? texts->reviewsReplyUpdated() : texts->reviewsCommentUpdated();
    QCoro::Task<QVariantMap> request
        = ReelmondeApi::postLibraryReviewEdit(libraryEntryId, entry.id, *text, contentLanguage());
    const QVariantMap answer = co_await request;
    // The request has been sent by now; a card that has gone merely gets no message and no updated
    // review.
    if (!isShown())
        co_return std::nullopt;
    if (!ApiResultView(answer).ok()) {
        Q_EMIT snackBarRequested(actionError(answer), -1);
        co_return std::nullopt;
    }
    // The success is reported before the answer is read, so the member also sees it when the
    // answer holds no usable review and no entryUpdated follows.
    Q_EMIT snackBarRequested(updated, 1);
    // The review is expected under data, then comment. If either key is absent, the lookups give
    // an empty map and the edit ends without a review.
    const QJsonObject comment
        = QJsonObject::fromVariantMap(answer.value(u"data"_s).toMap().value(u"comment"_s).toMap());
    if (comment.isEmpty())
        co_return std::nullopt;
    try {
        LibraryReviewEntry edited = LibraryReviewEntry::fromJson(comment);
        // The next edit starts from what the member wrote.
        if (edited.contentRaw.isEmpty())
            edited.contentRaw = *text;
        co_return edited;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> LibraryReviewEntryStandaloneActions::deleteLibraryReviewEntry(LibraryReviewEntry entry,
                                                                                int libraryEntryId)
{
    // The entry is a by-value parameter and lives in the coroutine's frame, but the object itself
    // is not kept alive by it, hence this pointer.
    QPointer<LibraryReviewEntryStandaloneActions> self(this);
    UiKit *kit = uiKit();
    if (!kit)
        co_return false;
    const bool isReply = entry.parentId > 0;
    const S *texts = S::current();
    DialogRequest *dialog = kit->showConfirmDialogGlobal(
        isReply ? texts->reviewsDeleteReplyMessage() : texts->reviewsDeleteCommentMessage(),
        isReply ? texts->reviewsDeleteReplyTitle() : texts->reviewsDeleteCommentTitle(),
        texts->reviewsDeleteConfirmLabel(), true);
    QCoro::Task<QVariant> answered = dialog->result();
    const QVariant confirmed = co_await answered;
    // Anything but true counts as a refusal, including the invalid value of a dismissed dialog.
    // The pointer has to be tested first, since shown() reads a member.
    if (!self || !shown() || confirmed != QVariant(true))
        co_return false;
    QCoro::Task<QVariantMap> request = ReelmondeApi::postLibraryReviewDelete(libraryEntryId, entry.id);
    const QVariantMap answer = co_await request;
    // The same test is needed after the second wait, as the card can also go while the request
    // runs.
    if (!self || !shown())
        co_return false;
    if (!ApiResultView(answer).ok()) {
        Q_EMIT snackBarRequested(actionError(answer), -1);
        co_return false;
    }
    Q_EMIT snackBarRequested(isReply ? texts->reviewsReplyDeleted() : texts->reviewsCommentDeleted(), 1);
    co_return true;
}
