/*
 * Holds the input of the list editor, tidies it as it is typed and sends it as one create or
 * update request. The setters limit the texts and signal real changes; save() validates the name
 * and starts the coroutine runSave(), which reports through saved or saveFailed. The _saving flag
 * links them: while it is set, a second save is not started and the visibility cannot be changed.
 */
#include "page/profile/lists/user_list_editor_state.h"

#include "api/listas_api.h"
#include "generated/s.h"
#include "widget/kit/field/reelmonde_character_limit.h"
#include "widget/kit/field/reelmonde_notes_input_formatter.h"

#include <QPointer>

using namespace Qt::StringLiterals;

UserListEditorState::UserListEditorState(QObject *parent)
    : QObject(parent)
{
}

// A save in flight finds the state gone through its guard and drops its answer.
UserListEditorState::~UserListEditorState() = default;

QVariant UserListEditorState::existing() const
{
    return _existing ? QVariant::fromValue(*_existing) : QVariant::fromValue(nullptr);
}

void UserListEditorState::setExisting(const QVariant &list)
{
    // The exact type is checked as well, since canConvert also accepts types that merely have a
    // conversion. Any other value, null included, means a new list.
    if (list.canConvert<UserList>() && list.metaType() == QMetaType::fromType<UserList>())
        _existing = list.value<UserList>();
    else
        _existing.reset();
    Q_EMIT existingChanged();
    // Going through the setters puts a stored list under the same limits as typed text. A new list
    // begins with empty texts and as public.
    setName(_existing ? _existing->name : QString());
    setDescription(_existing ? _existing->description.value_or(QString()) : QString());
    setPublic(_existing ? _existing->isPublic : true);
}

QString UserListEditorState::title() const
{
    return _existing ? S::current()->userListsEditTitle() : S::current()->userListsCreateTitle();
}

void UserListEditorState::setName(const QString &name)
{
    // The cut comes before the comparison: with 50 characters held, a 51st typed at the end is
    // dropped and no change is signalled.
    const QString cut = ReelmondeCharacterLimit::truncated(name, maxNameLength);
    if (_name == cut)
        return;
    _name = cut;
    Q_EMIT nameChanged();
    // Typing can take an error away but does not raise one; that is left to save(), so an
    // untouched field shows no error.
    if (!_nameError.isEmpty() && nameValidation(_name).isEmpty()) {
        _nameError.clear();
        Q_EMIT nameErrorChanged();
    }
}

void UserListEditorState::setDescription(const QString &description)
{
    const QString tidy = tidyDescription(_description, description);
    if (_description == tidy)
        return;
    _description = tidy;
    Q_EMIT descriptionChanged();
}

void UserListEditorState::setPublic(bool isPublic)
{
    // The texts may still change during a save, but the request has its own copies of them.
    if (_saving || _isPublic == isPublic)
        return;
    _isPublic = isPublic;
    Q_EMIT isPublicChanged();
}

QString UserListEditorState::nameCounter() const
{
    // Counted by the same class that cuts the name, so the counter and the limit agree on what a
    // character is.
    return QString::number(ReelmondeCharacterLimit::count(_name)) + u'/' + QString::number(maxNameLength);
}

QString UserListEditorState::descriptionCounter() const
{
    return QString::number(ReelmondeCharacterLimit::count(_description)) + u'/' + QString::number(maxDescriptionLength);
}

QString UserListEditorState::visibilityHint() const
{
    return _isPublic ? S::current()->userListsPublicHint() : S::current()->userListsPrivateHint();
}

QString UserListEditorState::nameValidation(const QString &name)
{
    return name.trimmed().isEmpty() ? S::current()->fieldRequired() : QString();
}

QString UserListEditorState::tidyDescription(const QString &previous, const QString &typed)
{
    const ReelmondeNotesInputFormatter formatter(maxDescriptionLines, 1);
    // The lines are tidied first, so the character limit applies to the text that is left and not
    // to line breaks already removed.
    const ReelmondeNotesInputFormatter::Value tidy
        = formatter.formatEditUpdate({previous, int(previous.size())}, {typed, int(typed.size())});
    return ReelmondeCharacterLimit::truncated(tidy.text, maxDescriptionLength);
}

void UserListEditorState::save()
{
    const QString error = nameValidation(_name);
    if (_nameError != error) {
        _nameError = error;
        Q_EMIT nameErrorChanged();
    }
    // The error is brought up to date even during a save; only the request is held back. runSave()
    // sets the flag before it first suspends, so two quick calls send one request.
    if (!error.isEmpty() || _saving)
        return;
    runSave();
}

void UserListEditorState::setSaving(bool saving)
{
    if (_saving == saving)
        return;
    _saving = saving;
    Q_EMIT savingChanged();
}

QCoro::Task<> UserListEditorState::runSave()
{
    // The editor may be destroyed while the request is awaited, so no member may be touched after
    // that until this pointer has been checked.
    QPointer<UserListEditorState> self(this);
    setSaving(true);
    // Trimmed copies are sent and the fields stay as typed, so a failed save leaves the input
    // unchanged.
    const QString name = _name.trimmed();
    const QString description = _description.trimmed();
    bool ok = false;
    if (_existing) {
        // An update passes an empty description along with a flag saying that it is empty, whereas
        // a create passes no description at all.
        QCoro::Task<bool> request
            = ListasApi::updateList(_existing->id, name, description, description.isEmpty(), _isPublic, _timeout);
        ok = co_await std::move(request);
    } else {
        const std::optional<QString> sent = description.isEmpty() ? std::nullopt : std::optional<QString>(description);
        QCoro::Task<int> request = ListasApi::createList(name, sent, _isPublic, _timeout);
        const int id = co_await std::move(request);
        // A create succeeds only with a positive id; 0 or less ends in saveFailed.
        ok = id > 0;
    }
    if (!self)
        co_return;
    // Cleared before the outcome is signalled, so a handler of either signal finds the editor
    // ready for another save.
    setSaving(false);
    if (ok)
        Q_EMIT saved();
    else
        Q_EMIT saveFailed(S::current()->userListsSaveError());
}
