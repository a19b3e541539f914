#pragma once

#include "model/library/toggle_result.h"
#include "model/library/user_list.h"
#include "widget/entry/library_entry_sheet_panel.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>

class SheetRequest;
class UiKit;

/// The member's own lists apart from the system lists ("Add to list"), each ticked when it holds the entry:
/// a tap flips the entry's membership of one list, with a busy ring per list, and "Manage lists" opens the
/// member's profile at its Lists tab and reloads when it closes. The opener's change action runs after every
/// saved toggle and after the way back from the profile. Answers that arrive after the sheet closed are
/// dropped.
class LibraryEntryCustomListsPanel : public LibraryEntrySheetPanel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through showLibraryEntryCustomListsSheet")

    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    /// The failure of the last load; empty when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
    /// The lists as {id, listKey, title, description, checked, busy, entryCount}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)

public:
    /// The profile tab that holds the member's lists.
    static constexpr int listsTab = 4;
    /// Opens the member's own profile at a tab and completes once it closed.
    using ProfileOpener = std::function<QCoro::Task<>(int tab)>;

    LibraryEntryCustomListsPanel(int entryId, std::function<void()> onChange, UiKit *kit, QObject *parent = nullptr);

    bool loading() const { return _loading; }
    QString errorText() const { return _error.value_or(QString()); }
    QVariantList rows() const;
    QList<UserList> lists() const { return _lists; }

    void setProfileOpener(ProfileOpener opener) { _openProfile = std::move(opener); }
    /// How long a request may run before it counts as a connection failure (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    /// Loads the member's lists with the entry's membership.
    Q_INVOKABLE void reload();
    /// Flips the entry's membership of the list `listId`; nothing while that list's toggle runs.
    Q_INVOKABLE void toggle(int listId);
    /// Opens the member's profile at the Lists tab; once it closes, reloads and runs the change action.
    Q_INVOKABLE void openManageLists();

Q_SIGNALS:
    void changed();

private:
    void loadLists(std::function<void()> done = {});
    void finishToggle(int listId, const QString &listKey, const QString &listName, const ToggleResult &result);
    QCoro::Task<> manageLists();

    ProfileOpener _openProfile;
    bool _loading = true;
    std::optional<QString> _error;
    QList<UserList> _lists;
    QSet<QString> _busyKeys;
    quint64 _loadSerial = 0;
    quint64 _serial = 0;
    std::chrono::milliseconds _timeout {30'000};
};

/// Opens "Add to list" for the entry from `context` (an item of the opening page) and returns at once; the
/// lists load at once. Opens nothing for an entry id below 1 or without a signed-in member.
SheetRequest *showLibraryEntryCustomListsSheet(QQuickItem *context, int entryId, std::function<void()> onChange = {});
