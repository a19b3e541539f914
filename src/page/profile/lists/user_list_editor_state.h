#pragma once

#include "api/page_request_timeout.h"
#include "model/library/user_list.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// The state of the list editor: a new list, or the custom list `existing`. The name is required and cut
/// to 50 characters; the description is optional, tidied to 3 lines with no blank line and cut to 300
/// characters. Saving creates or updates the list once at a time; `saved` closes the dialog, `saveFailed`
/// keeps it open with the input.
class UserListEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The list edited (a UserList), or null for a new one; setting it fills the fields.
    Q_PROPERTY(QVariant existing READ existing WRITE setExisting NOTIFY existingChanged FINAL)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY existingChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY existingChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged FINAL)
    Q_PROPERTY(bool isPublic READ isPublic WRITE setPublic NOTIFY isPublicChanged FINAL)
    /// The validation message under the name after a save was tried; empty for none.
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged FINAL)
    /// "12/50" and "0/300".
    Q_PROPERTY(QString nameCounter READ nameCounter NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString descriptionCounter READ descriptionCounter NOTIFY descriptionChanged FINAL)
    Q_PROPERTY(QString visibilityHint READ visibilityHint NOTIFY isPublicChanged FINAL)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged FINAL)
    /// The limits the fields type within.
    Q_PROPERTY(int nameLimit READ nameLimit CONSTANT FINAL)
    Q_PROPERTY(int descriptionLimit READ descriptionLimit CONSTANT FINAL)
    Q_PROPERTY(int descriptionLineLimit READ descriptionLineLimit CONSTANT FINAL)
    /// The icons of the unselected visibility buttons: public green, private red.
    Q_PROPERTY(QColor publicColor READ publicColor CONSTANT FINAL)
    Q_PROPERTY(QColor privateColor READ privateColor CONSTANT FINAL)

public:
    static constexpr int maxNameLength = 50;
    static constexpr int maxDescriptionLength = 300;
    static constexpr int maxDescriptionLines = 3;
    static constexpr std::chrono::milliseconds defaultRequestTimeout = pageRequestTimeout;

    explicit UserListEditorState(QObject *parent = nullptr);
    ~UserListEditorState() override;

    QVariant existing() const;
    void setExisting(const QVariant &list);
    bool isEdit() const { return _existing.has_value(); }
    QString title() const;
    QString name() const { return _name; }
    void setName(const QString &name);
    QString description() const { return _description; }
    void setDescription(const QString &description);
    bool isPublic() const { return _isPublic; }
    void setPublic(bool isPublic);
    QString nameError() const { return _nameError; }
    QString nameCounter() const;
    QString descriptionCounter() const;
    QString visibilityHint() const;
    bool saving() const { return _saving; }
    static int nameLimit() { return maxNameLength; }
    static int descriptionLimit() { return maxDescriptionLength; }
    static int descriptionLineLimit() { return maxDescriptionLines; }
    static QColor publicColor() { return QColor::fromRgba(0xFF66BB6A); }
    static QColor privateColor() { return QColor::fromRgba(0xFFEF5350); }

    /// The validation message of a name: "This field is required" when it is blank, else empty.
    static QString nameValidation(const QString &name);
    /// The description as the field keeps it while typed: 3 lines, no run of line breaks, 300 characters.
    static QString tidyDescription(const QString &previous, const QString &typed);

    /// A save silent this long fails, so the dialog can be used again; zero waits forever.
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    /// Validates, then creates or updates the list unless a save runs.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void existingChanged();
    void nameChanged();
    void descriptionChanged();
    void isPublicChanged();
    void nameErrorChanged();
    void savingChanged();
    void saved();
    void saveFailed(const QString &message);

private:
    QCoro::Task<> runSave();
    void setSaving(bool saving);

    std::optional<UserList> _existing;
    QString _name;
    QString _description;
    bool _isPublic = true;
    QString _nameError;
    bool _saving = false;
    std::chrono::milliseconds _timeout = defaultRequestTimeout;
};
