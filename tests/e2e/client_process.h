#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The client's test program, started with its site origin pointed at a double and a data directory of its
// own (a fresh one, or one a restarted client shares). Collects the lines its test protocol prints and sends
// it commands. A client that exits when no exit was awaited, or writes a sanitizer report, fails the running
// test at once with its standard error, and every later command answers nothing without waiting.
class ClientProcess : public QObject
{
    Q_OBJECT

public:
    // An empty `dataDir` gives the client a fresh folder of its own.
    explicit ClientProcess(const QString &dataDir = {}, QObject *parent = nullptr);
    ~ClientProcess() override;

    void start(const QUrl &siteOrigin, const QStringList &extraArguments = {});
    QStringList routes() const { return _routes; }
    QStringList dialogs() const { return _dialogs; }
    // Every line printed so far, in order.
    QStringList lines() const { return _lines; }
    // Milliseconds from start until the window's first frame; -1 before it.
    qint64 firstFrameAfter() const { return _firstFrameAfter; }
    void send(const QByteArray &line);
    // Sends a command and returns its answer line ("value …" or "hook-error …"); empty when none came.
    QString command(const QString &line);
    // The value of `property` of the control `name` as the client reports it; empty when none came.
    QString read(const QString &name, const QString &property);
    // Waits until a visible control named `name` exists (its page is on screen and settled).
    bool waitForControl(const QString &name);
    // Hovers `trigger` until its desktop menu shows `entry`, then clicks the entry; false when either failed.
    bool chooseFromHoverMenu(const QString &trigger, const QString &entry);
    // Clicks a control of the player's overlay, first showing the overlay with a tap on the picture when it has
    // hidden itself (on a busy machine it may hide before the click comes).
    bool clickPlayerControl(const QString &control);
    // Waits until the player's time reads `seconds` or more, showing its overlay with a tap on the picture when
    // it has hidden itself (the time shows only with it).
    bool waitForPlayerTime(int seconds);
    // Presses the player's Forward 30 s until the episode has ended and its offer shows "Watch next".
    bool forwardToWatchNext();
    // From the sign-in page the client starts on: signs `login` in and waits until "/home" is shown.
    bool signIn(const QString &login, const QString &password);
    // The "snack …" lines so far.
    QStringList snacks() const;
    // Awaits an exit the walk asked for; such an exit fails nothing.
    bool waitForExit(int timeoutMs);
    int exitCode() const { return _process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return _process.exitStatus(); }
    qint64 pid() const { return _process.processId(); }
    QString dataDir() const { return _dataDirPath; }
    // Why the walk failed (an exit or a sanitizer report, with the client's standard error); empty while it
    // runs.
    QString failure() const { return _failure; }

private:
    void readLines();
    void readErrors();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void failWalk(const QString &reason);

    QProcess _process;
    QTemporaryDir _ownDataDir;
    QString _dataDirPath;
    QElapsedTimer _clock;
    QByteArray _buffer;
    QByteArray _errors;
    bool _exitAwaited = false;
    QString _failure;
    QStringList _routes;
    QStringList _dialogs;
    QStringList _lines;
    qint64 _firstFrameAfter = -1;
};
