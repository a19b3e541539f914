/*
 * Runs the client as a child process and drives it through a line protocol: commands go to its
 * standard input, while answers and events such as "route /home" come back on its standard output.
 * The readers sort that output into lists, and the waiting helpers look through those lists or
 * send commands until something holds. The first failure is kept in _failure, marks the running
 * test as failed and makes every later command return an empty answer. start() has to come before
 * any command.
 */
#include "client_process.h"
#include "support/test_deadline.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tail of the client's standard error a failure quotes: a sanitizer report and what led to it.
constexpr qsizetype quotedErrorBytes = 24 * 1024;

// The first line of an AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report.
bool holdsSanitizerReport(const QByteArray &errors)
{
    // UndefinedBehaviorSanitizer lines look like "file.cpp:12:5: runtime error: ..." and carry no
    // "ERROR:" prefix, hence the third pattern. Callers pass all the output gathered so far, so a
    // marker split between two reads is still found.
    return errors.contains("ERROR: AddressSanitizer") || errors.contains("ERROR: LeakSanitizer")
        || errors.contains(": runtime error: ");
}

} // namespace

ClientProcess::ClientProcess(const QString &dataDir, QObject *parent)
    : QObject(parent)
    , _dataDirPath(dataDir.isEmpty() ? _ownDataDir.path() : dataDir)
{
    connect(&_process, &QProcess::readyReadStandardOutput, this, &ClientProcess::readLines);
    connect(&_process, &QProcess::readyReadStandardError, this, &ClientProcess::readErrors);
    connect(&_process, &QProcess::finished, this, &ClientProcess::onFinished);
    // A process that fails to start emits no finished signal, so this is the only place to notice
    // it. A crash does emit finished and is left to onFinished().
    connect(&_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failWalk(u"the client did not start: "_s + _process.errorString());
    });
}

ClientProcess::~ClientProcess()
{
    if (_process.state() != QProcess::NotRunning) {
        // The walk is over: ending the client here fails nothing.
        _exitAwaited = true;
        // Waiting here lets finished arrive while the members still exist, so onFinished() runs
        // once more and a sanitizer report already written still fails the test.
        _process.kill();
        _process.waitForFinished(5000);
    }
}

void ClientProcess::start(const QUrl &siteOrigin, const QStringList &extraArguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"REELMONDE_DATA_DIR"_s, _dataDirPath);
    if (!environment.contains(u"DISPLAY"_s))
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    _process.setProcessEnvironment(environment);
    // Standard error stays apart, so that log output cannot break into the protocol lines and
    // reports can be searched on their own.
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.setReadChannel(QProcess::StandardOutput);
    // Started before the process, so the first-frame time includes launching it.
    _clock.start();
    _process.start(QStringLiteral(REELMONDE_CLIENT_PATH),
                   QStringList {u"--site-origin"_s, siteOrigin.toString()} + extraArguments);
}

void ClientProcess::readLines()
{
    _buffer += _process.readAllStandardOutput();
    qsizetype end;
    while ((end = _buffer.indexOf('\n')) >= 0) {
        // Text is decoded only once a line is complete; a chunk may end in the middle of a line or
        // of a UTF-8 character, and the rest waits in _buffer.
        const QString line = QString::fromUtf8(_buffer.left(end)).trimmed();
        _buffer.remove(0, end + 1);
        _lines.append(line);
        if (line == u"first-frame"_s) {
            _firstFrameAfter = _clock.elapsed();
        } else if (line.startsWith(u"route "_s)) {
            _routes.append(line.mid(6));
        } else if (line.startsWith(u"dialog "_s)) {
            _dialogs.append(line.mid(7));
        }
    }
}

void ClientProcess::readErrors()
{
    _errors += _process.readAllStandardError();
    // The report is whole once the sanitizer has ended the process; one that goes on fails at the next command.
    if (holdsSanitizerReport(_errors) && _process.state() == QProcess::NotRunning)
        failWalk(u"the client wrote a sanitizer report"_s);
}

void ClientProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Picks up what was still unread at the end. The report is checked first because it explains
    // the exit better than a status does, and it fails the test even when the exit was expected.
    _errors += _process.readAllStandardError();
    if (holdsSanitizerReport(_errors))
        failWalk(u"the client wrote a sanitizer report"_s);
    else if (!_exitAwaited)
        failWalk(status == QProcess::CrashExit ? u"the client crashed"_s
                                               : u"the client exited with status %1"_s.arg(exitCode));
}

void ClientProcess::failWalk(const QString &reason)
{
    // Only the first reason counts, as later ones tend to follow from it. qFail() marks the test
    // but does not return from it, so callers have to check their results.
    if (!_failure.isEmpty())
        return;
    _failure = reason + u"; its standard error ends:\n"_s + QString::fromUtf8(_errors.right(quotedErrorBytes));
    QTest::qFail(qPrintable(_failure), __FILE__, __LINE__);
}

void ClientProcess::send(const QByteArray &line)
{
    _process.write(line + '\n');
}

bool ClientProcess::waitForExit(int timeoutMs)
{
    // Set before waiting, so that onFinished() takes the exit as wanted, whatever its status.
    _exitAwaited = true;
    return _process.state() == QProcess::NotRunning || _process.waitForFinished(scaledMs(timeoutMs));
}

QString ClientProcess::command(const QString &line)
{
    if (holdsSanitizerReport(_errors))
        failWalk(u"the client wrote a sanitizer report"_s);
    if (!_failure.isEmpty() || _process.state() == QProcess::NotRunning)
        return {};
    // Answers carry no number, so commands go one at a time: the first "value" or "hook-error"
    // line after this index is taken as the answer, and events in between are passed over. The
    // result is empty after a failure or 10 s of silence.
    const qsizetype before = _lines.size();
    send(line.toUtf8());
    const auto answer = [this, before]() -> QString {
        for (qsizetype i = before; i < _lines.size(); ++i) {
            if (_lines.at(i).startsWith(u"value "_s) || _lines.at(i).startsWith(u"hook-error "_s))
                return _lines.at(i);
        }
        return {};
    };
    (void)waitFor([this, &answer] { return !answer().isEmpty() || !_failure.isEmpty(); }, 10000);
    return answer();
}

QString ClientProcess::read(const QString &name, const QString &property)
{
    // Section 3 onwards drops "value", the name and the property but keeps spaces in the rest:
    // "value playerTime text 1:02 / 24:00" gives "1:02 / 24:00".
    return command(u"read "_s + name + u' ' + property).section(u' ', 3);
}

bool ClientProcess::waitForControl(const QString &name)
{
    for (int attempt = 0; attempt < 100 && _failure.isEmpty(); ++attempt) {
        // Any value counts, "visible false" included: this waits for the control to exist, not to
        // be shown.
        if (command(u"read "_s + name + u" visible"_s).startsWith(u"value "_s))
            return true;
        letTimePass(50);
    }
    return false;
}

bool ClientProcess::chooseFromHoverMenu(const QString &trigger, const QString &entry)
{
    if (!waitForControl(trigger))
        return false;
    // A desktop menu opens on hover; the pointer is moved over its trigger again until it shows.
    const bool shown = waitFor(
        [&] {
            command(u"hover "_s + trigger);
            // A failure also ends the wait, so the result is checked against _failure again before
            // the click.
            return command(u"read "_s + entry + u" visible"_s).startsWith(u"value"_s) || !_failure.isEmpty();
        },
        10000);
    return shown && _failure.isEmpty() && command(u"click "_s + entry).startsWith(u"value"_s);
}

bool ClientProcess::clickPlayerControl(const QString &control)
{
    return waitFor(
        [&] {
            if (command(u"click "_s + control).startsWith(u"value"_s))
                return true;
            // The controls hide themselves; the tap brings them back for the next round.
            command(u"click playerTapArea"_s);
            return false;
        },
        10000);
}

bool ClientProcess::waitForPlayerTime(int seconds)
{
    return waitFor(
        [&] {
            const QString answer = command(u"read playerTime text"_s);
            if (answer.startsWith(u"hook-error"_s)) {
                command(u"click playerTapArea"_s);
                return false;
            }
            // "value playerTime text 1:02 / 24:00": the position before the slash, in minutes and seconds.
            int position = 0;
            // Each part shifts the sum by 60: "1:02" gives 1, then 1 * 60 + 2 = 62 seconds.
            for (const QString &part : answer.section(u' ', 3, 3).split(u':'))
                position = position * 60 + part.toInt();
            return position >= seconds;
        },
        20000);
}

bool ClientProcess::forwardToWatchNext()
{
    const auto offerShown
        = [this] { return command(u"read playerWatchNext visible"_s) == u"value playerWatchNext visible true"_s; };
    // Forward 30 s stops at the end; the overlay that carries it hides itself, and a tap brings it back.
    return waitFor(
        [&] {
            if (offerShown())
                return true;
            if (command(u"click playerForward30"_s).startsWith(u"hook-error"_s))
                command(u"click playerTapArea"_s);
            // Gives the offer up to 2 s to appear before the next jump forward.
            return waitFor(offerShown, 2000);
        },
        30000);
}

bool ClientProcess::signIn(const QString &login, const QString &password)
{
    // _routes is a history, not the current screen, so a /login reported before this call counts
    // too.
    if (!waitFor([this] { return _routes.contains(u"/login"_s) || !_failure.isEmpty(); }, 20000) || !_failure.isEmpty()
        || !waitForControl(u"loginFieldInput"_s))
        return false;
    command(u"type loginFieldInput "_s + login);
    command(u"type passwordFieldInput "_s + password);
    // The exact answer is required: a click that finds the button disabled must not pass as
    // signing in.
    if (command(u"click signInButton"_s) != u"value signInButton clicked enabled"_s)
        return false;
    return waitFor([this] { return _routes.contains(u"/home"_s) || !_failure.isEmpty(); }, 10000) && _failure.isEmpty();
}

QStringList ClientProcess::snacks() const
{
    // Snack lines get no list of their own in readLines(), so they are filtered from all lines and
    // keep their prefix.
    return _lines.filter(QRegularExpression(u"^snack "_s));
}
