#include "client_process.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

ClientProcess::ClientProcess(QObject *parent)
    : QObject(parent)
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
    environment.insert(u"REELMONDE_DATA_DIR"_s, _dataDir.path());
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
