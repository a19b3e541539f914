#pragma once

#include "model/review/library_review_entry.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

/// One composer of a review thread: the first critique, a rewatch comment or a reply to a root review. It
/// holds the text and whether it is open, applies its kind's length rule, sends what the member wrote and reads
/// the site's answer; the thread applies the published review. One publish at a time; a reset (the thread
/// turned to another entry) drops the answer of a publish under way.
class LibraryReviewComposer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A composer is given by the review thread's controller.")

    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    /// The root review a reply answers; 0 for a root composer.
    Q_PROPERTY(int rootId READ rootId CONSTANT FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    /// The text's length as the publish rule counts it, and the rule's minimum.
    Q_PROPERTY(int length READ length NOTIFY textChanged FINAL)
    Q_PROPERTY(int minimumLength READ minimumLength CONSTANT FINAL)
    /// The composer is shown (the rewatch and reply composers open on a button).
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged FINAL)
    /// A publish runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)

public:
    enum class Kind { Critique, Rewatch, Reply };
    Q_ENUM(Kind)

    /// The shortest root review and reply, in UTF-16 code units after the shared trim.
    static constexpr int minimumRootLength = 200;
    static constexpr int minimumReplyLength = 100;

    /// Takes the review the site published into the thread.
    using Apply = std::function<void(const LibraryReviewEntry &)>;
    /// Reads the thread again, when the answer did not carry the review.
    using Reload = std::function<QCoro::Task<>()>;

    explicit LibraryReviewComposer(Kind kind, int rootId = 0, QObject *parent = nullptr);

    Kind kind() const { return _kind; }
    int rootId() const { return _rootId; }
    QString text() const { return _text; }
    void setText(const QString &text);
    int length() const;
    int minimumLength() const { return _kind == Kind::Reply ? minimumReplyLength : minimumRootLength; }
    bool isOpen() const { return _open; }
    void setOpen(bool open);
    bool busy() const { return _busy; }

    /// Closes the composer and empties its text; ignored while it publishes.
    Q_INVOKABLE void cancel();
    /// Empties and closes the composer and ends its publish: the answer of one under way is dropped.
    void reset();

    /// Publishes the text as a review of the catalogue entry in `language`. A blank text sends nothing and a
    /// short one only tells the member. The review the answer carries empties and closes the composer and goes
    /// to `apply`; an answer without it runs `reload`, and the composer keeps its text. Then the member hears
    /// that it was published; a refusal or an unreadable review is told as an error.
    QCoro::Task<> publish(int libraryEntryId, QString language, Apply apply, Reload reload);

Q_SIGNALS:
    void textChanged();
    void openChanged();
    void busyChanged();
    /// A message for the snack bar (type -1: error, 1: success).
    void snackBarRequested(const QString &message, int type);

private:
    void setBusy(bool busy);
    QCoro::Task<QVariantMap> send(int libraryEntryId, const QString &content, const QString &language) const;
    QString tooShortText() const;
    QString publishedText() const;

    Kind _kind;
    int _rootId;
    QString _text;
    bool _open = false;
    bool _busy = false;
    /// Raised by a reset: an answer of an older publish changes nothing.
    int _generation = 0;
};
