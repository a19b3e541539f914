#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The real client executable, started with its site origin pointed at a double, a fresh data directory
// and the route-printing test hook. Collects the "route" and "dialog" lines it prints.
class ClientProcess : public QObject
{
    Q_OBJECT

public:
    explicit ClientProcess(QObject *parent = nullptr);
    ~ClientProcess() override;

    void start(const QUrl &siteOrigin, const QStringList &extraArguments = {});
    QStringList routes() const { return _routes; }
    QStringList dialogs() const { return _dialogs; }
    // Every line printed so far, in order.
    QStringList lines() const { return _lines; }
    // Milliseconds from start until the window's first frame; -1 before it.
    qint64 firstFrameAfter() const { return _firstFrameAfter; }
    void send(const QByteArray &line);
    bool waitForExit(int timeoutMs);
    int exitCode() const { return _process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return _process.exitStatus(); }
    qint64 pid() const { return _process.processId(); }
    QString dataDir() const { return _dataDir.path(); }

private:
    void readLines();

    QProcess _process;
    QTemporaryDir _dataDir;
    QElapsedTimer _clock;
    QByteArray _buffer;
    QStringList _routes;
    QStringList _dialogs;
    QStringList _lines;
    qint64 _firstFrameAfter = -1;
};
