#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QQuickItem;
class QQuickWindow;
class QSocketNotifier;
class QTimer;
class KitRequest;
class ReelmondeApp;

/// The line protocol through which the end-to-end tests drive the real client, as a member would. Reports
/// go to standard output, one line each: "first-frame", "route <location>" on every route change,
/// "dialog <reason>" for a stop dialog, "snack <error|success|plain> <message>" for a snack bar,
/// "opened <mode> <url>" for a link handed to the desktop (which is not opened), "opened-file <file url>" for a
/// local file handed to the desktop (likewise not opened) and "file-dialog" when a page
/// asks for a file (no dialog is shown; "pick" answers it). Commands come from standard
/// input, one per line, and each answers with one line ("value …", or "hook-error …" when it cannot run):
/// - "go <location>": navigates as a deep link would;
/// - "type <name> <text>": replaces the text of the field, as a paste would;
/// - "click <name>": scrolls the control into view (as a member scrolls to a button below the fold), then
///   presses and releases the left button over its centre; the answer tells whether the control was enabled;
/// - "hover <name>": moves the pointer over the control's centre without a button (a desktop menu opens);
/// - "key <name> <Return|Tab|Escape|Left|Right>": gives the control the focus and presses the key in it (the
///   arrows through the window, which hands them to the control unless a handler of the window takes them);
/// - "read <name> <property>": "value <name> <property> <value>";
/// - "scroll <name> <end|pixels>": moves a flickable to its end or to a content position;
/// - "close-dialog": closes the splash's stop dialog;
/// - "push <qml file> [<JSON object>]": pushes a page of the root module by its file (e.g.
///   "Pages/Settings/media/MediaSettingsPage.qml") with the object's members as its properties, for pages that no
///   control of the client opens yet; answers "value push <qml file>".
/// - "open <invokable> [integer]": calls an invokable of AppNavigation (openAccountProfile 1, openFaqPage),
///   the integer passed as its first argument (a flag for a boolean one);
/// - "pick <path|cancel>": answers the open file request with the file at `path`, or cancels it;
/// - "resize <width> <height>": gives the window that size, as a member dragging its edge would.
/// Controls are found by object name among the visible items of the window, those that repeaters make and
/// those of open popups (dialogs, menus: the overlay is part of the window's item tree) included; the newest
/// match wins; "<name>@<n>" is the n-th match instead, counted from 0 in the item tree's order (a list's rows
/// in their order: "ownFilePlay@0"). "<scope>/<name>" looks only inside the item or open popup named `scope` (e.g.
/// "changePasswordDialog/saveButton"). A command waits until the page stack has settled.
class TestProtocol : public QObject
{
    Q_OBJECT

public:
    explicit TestProtocol(ReelmondeApp *root, QObject *parent = nullptr);

    /// The reports that exist before the window: routes, stop dialogs and links.
    void reportBeforeWindow();
    /// The window's reports (first frame, snack bars) and the commands on standard input.
    void startWithWindow();

    /// Runs one command line; false when it names no command.
    bool run(const QByteArray &line);

private:
    void readInput();
    void runPending();
    bool stackSettled() const;
    QQuickItem *find(const QString &name) const;
    /// The visible item named `name`, or the item that holds the open popup of that name.
    static QQuickItem *scopeNamed(QQuickWindow *window, const QString &name);
    void closeStopDialog();
    void openNavigation(const QString &invokable, const QString &argument);
    void answerPick(const QString &argument);

    QPointer<ReelmondeApp> _root;
    QSocketNotifier *_input = nullptr;
    QTimer *_settleTimer = nullptr;
    QByteArray _buffer;
    QList<QByteArray> _pending;
    int _lastSnackSerial = -1;
    QPointer<KitRequest> _pendingPick;
};
