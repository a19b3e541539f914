#pragma once

#include <QObject>
#include <QPointer>

class QQmlApplicationEngine;
class QQuickItem;

/// Lets the end-to-end tests drive the window of the real client through lines on standard input, as a
/// member would: typing into a field, clicking a control, pressing a key in a field and reading a
/// property back. Controls are found by their objectName. Enabled only by the test option; every command
/// answers with one line on standard output ("value …" for reads, "hook-error …" when it cannot run).
class WindowTestHook : public QObject
{
    Q_OBJECT

public:
    explicit WindowTestHook(QQmlApplicationEngine *engine, QObject *parent = nullptr);

    /// Prints "snack <error|success|plain> <message>" for every snack bar shown from now on.
    void reportSnackBars();
    /// "type <name> <text>": replaces the text of the field, as a paste would.
    /// "click <name>": presses and releases the left button over the control's centre; the answer tells
    /// whether the control was enabled when pressed.
    /// "key <name> <Return|Tab|Escape>": gives the control the focus and presses the key in it.
    /// "read <name> <property>": prints "value <name> <property> <value>".
    /// False when the line is none of these.
    bool run(const QByteArray &line);

private:
    QQuickItem *find(const QString &name) const;

    QPointer<QQmlApplicationEngine> _engine;
    int _lastSnackSerial = -1;
};
