#pragma once

#include "widget/kit/kit_request.h"

#include <QJSValue>
#include <functional>

/// An open dialog of the kit: confirm, info, text edit or unsaved changes. The QML view reads the
/// texts and calls `finish`, `dismiss`, `pressSave` and `pressDiscard`; the rules for the answer live
/// here so that they hold whatever view draws them.
class DialogRequest : public KitRequest
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through UiKit")

    /// Which dialog this is.
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    /// Dialog title.
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    /// Message (plain text).
    Q_PROPERTY(QString message READ message CONSTANT FINAL)
    /// Label of the confirming or saving button.
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT FINAL)
    /// Label of the cancel button.
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT FINAL)
    /// Confirm in the error colours and a red outline.
    Q_PROPERTY(bool destructive READ destructive CONSTANT FINAL)
    /// Hint of the text-edit field.
    Q_PROPERTY(QString hint READ hint CONSTANT FINAL)
    /// Starting text of the text-edit field.
    Q_PROPERTY(QString initialText READ initialText CONSTANT FINAL)
    /// Minimum length shown by the text-edit counter.
    Q_PROPERTY(int minimumLength READ minimumLength CONSTANT FINAL)
    /// Whether a tap outside the dialog closes it (confirm and text edit only).
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT FINAL)
    /// The unsaved-changes dialog runs its save or discard action; presses are ignored meanwhile.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged FINAL)

public:
    enum class Kind { Confirm, Info, TextEdit, SaveChanges };
    Q_ENUM(Kind)

    using SaveAction = std::function<QCoro::Task<bool>()>;
    using DiscardAction = std::function<QCoro::Task<void>()>;

    struct Texts
    {
        QString title;
        QString message;
        QString confirmLabel;
        QString cancelLabel;
        QString hint;
        QString initialText;
        int minimumLength = 0;
        bool destructive = false;
    };

    DialogRequest(Kind kind, Texts texts, QObject *parent = nullptr);

    Kind kind() const { return _kind; }
    QString title() const { return _texts.title; }
    QString message() const { return _texts.message; }
    QString confirmLabel() const { return _texts.confirmLabel; }
    QString cancelLabel() const { return _texts.cancelLabel; }
    bool destructive() const { return _texts.destructive; }
    QString hint() const { return _texts.hint; }
    QString initialText() const { return _texts.initialText; }
    int minimumLength() const { return _texts.minimumLength; }
    bool dismissible() const { return _kind == Kind::Confirm || _kind == Kind::TextEdit; }
    bool saving() const { return _saving; }

    void setActions(DiscardAction discard, SaveAction save);
    void setScriptActions(const QJSValue &discard, const QJSValue &save);

    /// Closed without an answer: false for confirm, nothing for info and text edit, {saved: false,
    /// success: false} for unsaved changes. Ignored while saving.
    void dismiss() override;
    bool closesOnEscape() const override { return dismissible(); }
    /// "Yes" of the unsaved-changes dialog: runs the save action, then closes with saved true.
    Q_INVOKABLE void pressSave();
    /// "No" of the unsaved-changes dialog: runs the discard action, then closes with saved false.
    Q_INVOKABLE void pressDiscard();

    /// Script continuation of a save action that returned a promise.
    Q_INVOKABLE void completeSave(const QVariant &ok);
    /// Script continuation of a discard action that returned a promise.
    Q_INVOKABLE void completeDiscard();
    /// A script action failed.
    Q_INVOKABLE void failAction();

    static QVariantMap saveResult(bool saved, bool success);

Q_SIGNALS:
    void savingChanged();

private:
    QCoro::Task<> runSave();
    QCoro::Task<> runDiscard();
    void runScript(const QJSValue &action, bool isSave);
    void setSaving(bool saving);

    Kind _kind;
    Texts _texts;
    bool _saving = false;
    SaveAction _save;
    DiscardAction _discard;
    QJSValue _scriptSave;
    QJSValue _scriptDiscard;
};
