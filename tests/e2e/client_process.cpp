#include "client_process.h"
#include "support/test_deadline.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

ClientProcess::ClientProcess(const QString &dataDir, QObject *parent)
    : QObject(parent)
    , _dataDirPath(dataDir.isEmpty() ? _ownDataDir.path() : dataDir)
{
    connect(&_process, &QProcess::readyReadStandardOutput, this, &ClientProcess::readLines);
}

ClientProcess::~ClientProcess()
{
    if (_process.state() != QProcess::NotRunning) {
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
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.setReadChannel(QProcess::StandardOutput);
    _clock.start();
    _process.start(QStringLiteral(REELMONDE_CLIENT_PATH),
                   QStringList {u"--site-origin"_s, siteOrigin.toString()} + extraArguments);
}

void ClientProcess::readLines()
{
    _buffer += _process.readAllStandardOutput();
    qsizetype end;
    while ((end = _buffer.indexOf('\n')) >= 0) {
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

void ClientProcess::send(const QByteArray &line)
{
    _process.write(line + '\n');
}

bool ClientProcess::waitForExit(int timeoutMs)
{
    return _process.waitForFinished(timeoutMs);
}

QString ClientProcess::command(const QString &line)
{
    const qsizetype before = _lines.size();
    send(line.toUtf8());
    const auto answer = [this, before]() -> QString {
        for (qsizetype i = before; i < _lines.size(); ++i) {
            if (_lines.at(i).startsWith(u"value "_s) || _lines.at(i).startsWith(u"hook-error "_s))
                return _lines.at(i);
        }
        return {};
    };
    (void)waitFor([&answer] { return !answer().isEmpty(); }, 10000);
    return answer();
}

QString ClientProcess::read(const QString &name, const QString &property)
{
    return command(u"read "_s + name + u' ' + property).section(u' ', 3);
}

bool ClientProcess::waitForControl(const QString &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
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
            return command(u"read "_s + entry + u" visible"_s).startsWith(u"value"_s);
        },
        10000);
    return shown && command(u"click "_s + entry).startsWith(u"value"_s);
}

bool ClientProcess::signIn(const QString &login, const QString &password)
{
    if (!waitFor([this] { return _routes.contains(u"/login"_s); }, 20000) || !waitForControl(u"loginFieldInput"_s))
        return false;
    command(u"type loginFieldInput "_s + login);
    command(u"type passwordFieldInput "_s + password);
    if (command(u"click signInButton"_s) != u"value signInButton clicked enabled"_s)
        return false;
    return waitFor([this] { return _routes.contains(u"/home"_s); }, 10000);
}

QStringList ClientProcess::snacks() const
{
    return _lines.filter(QRegularExpression(u"^snack "_s));
}
