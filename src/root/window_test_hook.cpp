/*
 * Drives the window by text commands and reports the results on standard output. `run` splits a
 * line into command, item name and argument, looks the item up among the visible ones, acts on it
 * and prints one reply. Snack bars are reported separately, as the queue changes.
 */
#include "root/window_test_hook.h"

#include "widget/ui_kit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

using namespace Qt::StringLiterals;

// One line per report: line breaks inside a value are written as "\n".
static void printLine(const QString &line)
{
    QTextStream out(stdout);
    // Works on a copy, as `replace` edits in place; `Qt::endl` flushes, so a reader on a pipe gets
    // the line at once.
    out << QString(line).replace(u'\n', u"\\n"_s) << Qt::endl;
}

WindowTestHook::WindowTestHook(QQmlApplicationEngine *engine, QObject *parent)
    : QObject(parent)
    , _engine(engine)
{
}

void WindowTestHook::reportSnackBars()
{
    SnackBarQueue *queue = UiKit::of(_engine)->snackBar();
    connect(queue, &SnackBarQueue::changed, this, [this, queue] {
        // The queue may signal several changes for one message; the serial lets it be printed
        // once.
        if (!queue->shown() || queue->serial() == _lastSnackSerial)
            return;
        _lastSnackSerial = queue->serial();
        // -1 is an error and 1 a success; an unset type counts as 0 and prints as plain.
        const int kind = queue->type().isValid() ? queue->type().toInt() : 0;
        const QString type = kind == -1 ? u"error"_s : kind == 1 ? u"success"_s : u"plain"_s;
        printLine(u"snack "_s + type + u' ' + queue->message());
    });
}

QQuickItem *WindowTestHook::find(const QString &name) const
{
    if (!_engine)
        return nullptr;
    for (QObject *root : _engine->rootObjects()) {
        if (auto *window = qobject_cast<QQuickWindow *>(root)) {
            // The newest page is the last one found; pages below it in the stack keep their names.
            const QList<QQuickItem *> found = window->findChildren<QQuickItem *>(name);
            for (auto it = found.crbegin(); it != found.crend(); ++it) {
                if ((*it)->isVisible())
                    return *it;
            }
        }
    }
    return nullptr;
}

// Returns false only for an unknown command; a missing item or key is reported and still counts as
// handled. "type note two words" gives command "type", name "note" and argument "two words", since
// the last section keeps its spaces.
bool WindowTestHook::run(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line);
    const QString command = text.section(u' ', 0, 0);
    const QString name = text.section(u' ', 1, 1);
    const QString argument = text.section(u' ', 2);
    if (command != u"type"_s && command != u"click"_s && command != u"key"_s && command != u"read"_s)
        return false;
    QQuickItem *item = find(name);
    if (!item) {
        printLine(u"hook-error no visible item "_s + name);
        return true;
    }
    if (command == u"type"_s) {
        // Both methods are called by name, so the item needs no particular C++ type. The old text
        // is removed first, and the reply reads the property back to show what the field really
        // holds.
        QMetaObject::invokeMethod(item, "remove", Q_ARG(int, 0), Q_ARG(int, item->property("length").toInt()));
        QMetaObject::invokeMethod(item, "insert", Q_ARG(int, 0), Q_ARG(QString, argument));
        printLine(u"value "_s + name + u" text "_s + item->property("text").toString());
    } else if (command == u"click"_s) {
        // Read before the events are sent, because the click may change the item's state.
        const bool enabled = item->isEnabled();
        QQuickWindow *window = item->window();
        // The events go to the window at the item's centre, so normal delivery applies and an item
        // lying on top can take the click.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QPointF global = window->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, centre, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(window, &press);
        // No button is held any more at the release, hence `Qt::NoButton` as the second button
        // argument.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, centre, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(window, &release);
        printLine(u"value "_s + name + u" clicked "_s + (enabled ? u"enabled"_s : u"disabled"_s));
    } else if (command == u"key"_s) {
        static const QHash<QString, Qt::Key> keys {
            {u"Return"_s, Qt::Key_Return}, {u"Tab"_s, Qt::Key_Tab}, {u"Escape"_s, Qt::Key_Escape}};
        const Qt::Key key = keys.value(argument, Qt::Key_unknown);
        if (key == Qt::Key_unknown) {
            printLine(u"hook-error unknown key "_s + argument);
            return true;
        }
        // Focus comes first, so key handling that depends on it works.
        item->forceActiveFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &release);
        printLine(u"value "_s + name + u" key "_s + argument);
    } else {
        // A property the item does not have reads as empty text, so the reply then ends after the
        // property's name.
        printLine(u"value "_s + name + u' ' + argument + u' ' + item->property(argument.toUtf8()).toString());
    }
    return true;
}
