/*
 * Takes one review or reply from typed text to the site's answer. `publish` trims and measures the
 * text, raises the busy flag, awaits the request `send` picks by kind, then hands the parsed
 * review to the caller's `apply` or runs its `reload`. The composer may be destroyed or turned to
 * another entry during that wait, so the coroutine rechecks a guarded pointer and the generation
 * number that `reset` raises. A refusal leaves the text in place for another try.
 */
#include "widget/review/library_review_composer.h"

#include "api/reelmonde_api.h"
#include "generated/s.h"
#include "widget/review/library_reviews_section.h"

#include <QJsonObject>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

LibraryReviewComposer::LibraryReviewComposer(Kind kind, int rootId, QObject *parent)
    : QObject(parent)
    , _kind(kind)
    , _rootId(rootId)
{
}

void LibraryReviewComposer::setText(const QString &text)
{
    if (_text == text)
        return;
    _text = text;
    Q_EMIT textChanged();
}

int LibraryReviewComposer::length() const
{
    // Measured on the same trimmed text that `publish` checks and sends, so surrounding blanks
    // never help to reach the minimum.
    return int(libraryReviewTrimmedText(_text).size());
}

void LibraryReviewComposer::setOpen(bool open)
{
    if (_open == open)
        return;
    _open = open;
    Q_EMIT openChanged();
}

void LibraryReviewComposer::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void LibraryReviewComposer::cancel()
{
    if (_busy)
        return;
    setOpen(false);
    setText(QString());
}

void LibraryReviewComposer::reset()
{
    // A publish still waiting for its answer then finds another number and leaves the composer
    // alone. Clearing the busy flag below also lets a new publish start before that old answer
    // arrives.
    ++_generation;
    setText(QString());
    setOpen(false);
    setBusy(false);
}

QString LibraryReviewComposer::tooShortText() const
{
    const S *texts = S::current();
    switch (_kind) {
    case Kind::Critique:
        return texts->reviewsCritiqueMin150();
    case Kind::Rewatch:
        return texts->reviewsCommentMin150();
    case Kind::Reply:
        break;
    }
    return texts->reviewsReplyMin100();
}

QString LibraryReviewComposer::publishedText() const
{
    const S *texts = S::current();
    switch (_kind) {
    case Kind::Critique:
        return texts->reviewsCritiquePublished();
    case Kind::Rewatch:
        return texts->reviewsCommentPublished();
    case Kind::Reply:
        break;
    }
    return texts->reviewsReplyPublished();
}

// Hands the API's task back without awaiting it; `publish` keeps `content` and `language` in its
// own frame until the request has ended.
QCoro::Task<QVariantMap> LibraryReviewComposer::send(int libraryEntryId, const QString &content,
                                                     const QString &language) const
{
    if (_kind == Kind::Reply)
        return ReelmondeApi::postLibraryReviewReply(libraryEntryId, _rootId, content, language);
    return ReelmondeApi::postLibraryReview(libraryEntryId, content,
                                           _kind == Kind::Critique ? u"critique"_s : u"rewatch"_s, language);
}

QCoro::Task<> LibraryReviewComposer::publish(int libraryEntryId, QString language, Apply apply, Reload reload)
{
    QPointer<LibraryReviewComposer> self(this);
    if (_busy)
        co_return;
    const QString content = libraryReviewTrimmedText(_text);
    if (content.isEmpty())
        co_return;
    // The minimum depends on the kind: 120 code units pass for a reply (100) but not for a
    // critique or rewatch (200).
    if (content.size() < minimumLength()) {
        Q_EMIT snackBarRequested(tooShortText(), -1);
        co_return;
    }
    const int generation = _generation;
    const QString published = publishedText();
    setBusy(true);
    try {
        QCoro::Task<QVariantMap> request = send(libraryEntryId, content, language);
        const QVariantMap answer = co_await std::move(request);
        // An answer for an entry the thread no longer shows changes nothing here.
        if (!self || generation != _generation)
            co_return;
        // An answer without a "success" key reads as false and is told as a refusal.
        if (!answer.value(u"success"_s).toBool()) {
            Q_EMIT snackBarRequested(libraryReviewErrorText(answer.value(u"errorMessage"_s).toString()), -1);
        } else {
            const QJsonObject comment
                = QJsonObject::fromVariantMap(answer.value(u"data"_s).toMap().value(u"comment"_s).toMap());
            if (comment.isEmpty()) {
                QCoro::Task<> reloading = reload();
                co_await std::move(reloading);
                if (!self)
                    co_return;
            } else {
                // Parsed before the text is emptied, so an exception from the parsing leaves what
                // the member wrote.
                const LibraryReviewEntry entry = LibraryReviewEntry::fromJson(comment);
                setText(QString());
                setOpen(false);
                apply(entry);
            }
            Q_EMIT snackBarRequested(published, 1);
        }
    } catch (const std::exception &error) {
        // A review the site describes in a form we cannot read: the member learns that it went wrong.
        if (self && generation == _generation)
            Q_EMIT snackBarRequested(libraryReviewErrorText(QString::fromUtf8(error.what())), -1);
    }
    // After a reset the flag may already belong to a newer publish, which this older one must not
    // end.
    if (self && generation == _generation)
        setBusy(false);
}
