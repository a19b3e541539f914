/*
 * Lets another process drive the running client by text lines on standard input and answers on
 * standard output. Lines read from the input wait in a queue and run in order, each held back
 * while the router stack is in transition. Most commands look up a visible item by object name,
 * act on it through synthetic events or its properties, and print a "value" or "hook-error" line.
 * Signal connections add reports that no command asked for, such as routes and snack messages.
 * reportBeforeWindow() belongs before the window is loaded and startWithWindow() after it, since
 * the latter needs the engine and starts reading commands.
 */
#include "test_protocol.h"

#include "root/reelmonde_app.h"
#include "shell/routing/app_router_factory.h"
#include "widget/kit/ui_kit.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One line per report: line breaks inside a value are written as "\n".
void printLine(const QString &line)
{
    // Qt::endl flushes, so a reader on a pipe gets the line at once. The copy is there because
    // replace() changes the string in place.
    QTextStream out(stdout);
    out << QString(line).replace(u'\n', u"\\n"_s) << Qt::endl;
}

// Null until the engine has loaded a root object, and also when the first one is no window;
// callers have to check.
QQuickWindow *windowOf(const ReelmondeApp *root)
{
    if (!root || !root->engine() || root->engine()->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(root->engine()->rootObjects().constFirst());
}

// Depth first in paint order, so that later matches lie above earlier ones.
void collectVisible(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    // A hidden item ends the walk for its whole subtree, so matches are limited to items whose
    // ancestors are visible too.
    if (!item->isVisible())
        return;
    if (item->objectName() == name)
        found.append(item);
    // A web view's children are the web engine's own items, none of ours: its library has no type information
    // for them, so a sanitizer build could not check a call on one.
    if (item->inherits("QQuickWebEngineView"))
        return;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectVisible(child, name, found);
}

// Scrolls every flickable around `item` so that its centre is in view, as a member scrolls to a control
// below the fold before pressing it.
void scrollIntoView(QQuickItem *item)
{
    // Goes from the innermost flickable outwards and maps the centre anew at each level, so an
    // outer one takes into account how far an inner one has just scrolled.
    for (QQuickItem *flickable = item->parentItem(); flickable; flickable = flickable->parentItem()) {
        if (!flickable->inherits("QQuickFlickable"))
            continue;
        auto *content = flickable->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QPointF centre = item->mapToItem(content, QPointF(item->width() / 2, item->height() / 2));
        const qreal top = flickable->property("contentY").toReal();
        const qreal originY = flickable->property("originY").toReal();
        // Negative when the content is shorter than the view; the max() below then keeps the upper
        // bound of clamp() from falling under the lower one, which would be undefined.
        const qreal room = flickable->property("contentHeight").toReal() - flickable->height();
        // A centre already in view leaves the position alone. Otherwise it is brought to the
        // middle, as far as the content allows: with a view of 400, content of 1000 and a centre
        // at 900, 700 is wanted and 600 is set.
        if (centre.y() < top || centre.y() > top + flickable->height()) {
            const qreal wanted = centre.y() - flickable->height() / 2;
            flickable->setProperty("contentY", std::clamp(wanted, originY, originY + std::max<qreal>(0, room)));
        }
    }
}

// The events go to the window, not to the item, so the scene's own delivery decides who gets them:
// something lying over the item's centre takes the click instead.
void clickAt(QQuickItem *item)
{
    // Must come before the centre is mapped, because scrolling moves the item within the scene.
    scrollIntoView(item);
    QQuickWindow *window = item->window();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(window, &press);
    // Sent to the point computed before the press. The item is not touched again, since a press
    // handler may have moved or destroyed it.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(window, &release);
}

// The pointer moves over the item's centre without a button, as a mouse does before a desktop menu opens.
void hoverAt(QQuickItem *item)
{
    // Unlike clickAt() this does not scroll, so an item outside the view gets a pointer position
    // outside it.
    QQuickWindow *window = item->window();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window->mapToGlobal(centre);
    QMouseEvent move(QEvent::MouseMove, centre, centre, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier,
                     QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(window, &move);
}

} // namespace

TestProtocol::TestProtocol(ReelmondeApp *root, QObject *parent)
    : QObject(parent)
    , _root(root)
    , _settleTimer(new QTimer(this))
{
    // Left stopped here; it ticks while commands wait for a page transition.
    _settleTimer->setInterval(20);
    connect(_settleTimer, &QTimer::timeout, this, &TestProtocol::runPending);
}

void TestProtocol::reportBeforeWindow()
{
    // Connected before the window exists, so that route changes during start-up are reported as
    // well.
    connect(_root->router(), &AppRouter::locationChanged, this,
            [this] { printLine(u"route "_s + _root->router()->location()); });
    connect(_root->splashBoot(), &SplashBoot::stopShown, this,
            [](const QString &reason) { printLine(u"dialog "_s + reason); });
    // The scheme check stays in front; every openable link counts as openable and is only printed.
    _root->urlOpener()->hasHandler = [](QString) -> QCoro::Task<bool> { co_return true; };
    // Printing replaces the real launch, so no other program opens during a test; returning true
    // lets the caller go on as after a successful launch.
    _root->urlOpener()->launch = [](const QUrl &url, UrlOpener::Mode mode) {
        printLine(u"opened "_s + UrlOpener::modeName(mode) + u' ' + url.toString(QUrl::FullyEncoded));
        return true;
    };
    _root->localFileOpener()->launch = [](const QUrl &fileUrl) {
        printLine(u"opened-file "_s + fileUrl.toString(QUrl::FullyEncoded));
        return true;
    };
}

void TestProtocol::startWithWindow()
{
    if (QQuickWindow *window = windowOf(_root))
        connect(
            window, &QQuickWindow::frameSwapped, this, [] { printLine(u"first-frame"_s); }, Qt::SingleShotConnection);
    // The queue's signal also comes for changes that bring no new message. Hidden states and a
    // serial already printed are skipped, so one message gives one line even if it is signalled
    // repeatedly.
    SnackBarQueue *queue = UiKit::of(_root->engine())->snackBar();
    connect(queue, &SnackBarQueue::changed, this, [this, queue] {
        if (!queue->shown() || queue->serial() == _lastSnackSerial)
            return;
        _lastSnackSerial = queue->serial();
        // -1 is an error and 1 a success; a missing type and other numbers are printed as plain.
        const int kind = queue->type().isValid() ? queue->type().toInt() : 0;
        const QString type = kind == -1 ? u"error"_s : kind == 1 ? u"success"_s : u"plain"_s;
        printLine(u"snack "_s + type + u' ' + queue->message());
    });
    // Keeps the request open until a "pick" command answers it. One request is held at a time: a
    // newer one takes the place of an unanswered one.
    UiKit::of(_root->engine())->setFilePickHook([this](KitRequest *request) {
        _pendingPick = request;
        printLine(u"file-dialog"_s);
    });
    // Comes last, so that no command is read before the reports above are connected.
    _input = new QSocketNotifier(fileno(stdin), QSocketNotifier::Read, this);
    connect(_input, &QSocketNotifier::activated, this, &TestProtocol::readInput);
}

void TestProtocol::readInput()
{
    // Reads what is there without stdio's buffer, which would hold back lines the notifier never reports.
    char chunk[4096];
    // One read per activation is enough: the notifier fires again while bytes are left.
    const ssize_t got = ::read(fileno(stdin), chunk, sizeof chunk);
    // End of input or a read error. A closed pipe stays readable, so without disabling the
    // notifier it would fire without end.
    if (got <= 0) {
        _input->setEnabled(false);
        return;
    }
    _buffer.append(chunk, got);
    qsizetype end;
    // An unfinished line stays in the buffer until its rest arrives: "click a\ncli" followed by
    // "ck b\n" queues "click a" and then "click b". Trimming also takes spaces off the end of a
    // last argument.
    while ((end = _buffer.indexOf('\n')) >= 0) {
        const QByteArray line = _buffer.left(end).trimmed();
        _buffer.remove(0, end + 1);
        if (!line.isEmpty())
            _pending.append(line);
    }
    runPending();
}

bool TestProtocol::stackSettled() const
{
    // Without a window the answer is no, so commands wait for one. With a window but no visible
    // stack there is no transition to wait for, and the answer is yes.
    QQuickWindow *window = windowOf(_root);
    if (!window)
        return false;
    QList<QQuickItem *> stacks;
    collectVisible(window->contentItem(), u"routerStack"_s, stacks);
    return stacks.isEmpty() || !stacks.constFirst()->property("busy").toBool();
}

void TestProtocol::runPending()
{
    // Checked again before each command, because the one before may have started a transition.
    while (!_pending.isEmpty()) {
        // A command sent during a page transition waits for it, so it acts on the page the member sees.
        if (!stackSettled()) {
            // The waiting command stays at the head of the queue, which keeps the order; the timer
            // calls this method again every 20 ms until the stack has settled.
            _settleTimer->start();
            return;
        }
        // Taken off before it runs, so a nested call from a command that spins the event loop
        // cannot run it twice.
        const QByteArray line = _pending.takeFirst();
        if (!run(line))
            printLine(u"hook-error unknown command "_s + QString::fromUtf8(line));
    }
    _settleTimer->stop();
}

QQuickItem *TestProtocol::find(const QString &name) const
{
    QQuickWindow *window = windowOf(_root);
    if (!window)
        return nullptr;
    // The window's root item holds the overlay, so open popups and their items are found with the rest.
    QQuickItem *scope = window->contentItem();
    QString wanted = name;
    // "scope/item" searches below the named scope alone. The first slash divides, so the item's
    // part may contain more of them. In "menu/row@2" the scope is "menu" and the third visible
    // "row" in it is meant.
    if (const qsizetype slash = name.indexOf(u'/'); slash > 0) {
        scope = scopeNamed(window, name.left(slash));
        wanted = name.mid(slash + 1);
    }
    if (!scope)
        return nullptr;
    // "<name>@<n>" picks the n-th match (from 0) in the item tree's order, a row of a list by its place.
    qsizetype index = -1;
    // Text after the "@" that is no number from 0 up leaves the name whole, so object names may
    // contain the sign themselves.
    if (const qsizetype at = wanted.lastIndexOf(u'@'); at > 0) {
        bool isNumber = false;
        const int place = wanted.mid(at + 1).toInt(&isNumber);
        if (isNumber && place >= 0) {
            index = place;
            wanted = wanted.left(at);
        }
    }
    QList<QQuickItem *> found;
    collectVisible(scope, wanted, found);
    // value() gives null for a place past the last match. A bare name takes the last match, the
    // topmost, whereas "@0" takes the first.
    if (index >= 0)
        return found.value(index);
    return found.isEmpty() ? nullptr : found.constLast();
}

// Finds the item that a search is limited to: a visible item of that name first, then an open
// popup. Null when neither exists, which makes find() fail rather than search the whole window.
QQuickItem *TestProtocol::scopeNamed(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> items;
    collectVisible(window->contentItem(), name, items);
    if (!items.isEmpty())
        return items.constLast();
    // A popup is no item: its content stands in the overlay, under the popup's own item.
    const QList<QObject *> named = window->findChildren<QObject *>(name);
    // Walks backwards, so of several open popups with the name the last one found is used.
    for (auto it = named.crbegin(); it != named.crend(); ++it) {
        if (!(*it)->property("visible").toBool())
            continue;
        // The content's parent is preferred because it also holds what stands beside the content
        // in the popup.
        if (auto *content = (*it)->property("contentItem").value<QQuickItem *>())
            return content->parentItem() ? content->parentItem() : content;
    }
    return nullptr;
}

void TestProtocol::closeStopDialog()
{
    // Does nothing when no such dialog exists; run() prints its "value" line in either case.
    for (QObject *root : _root->engine()->rootObjects()) {
        if (QObject *dialog = root->findChild<QObject *>(u"splashStopDialog"_s))
            QMetaObject::invokeMethod(dialog, "close");
    }
}

void TestProtocol::openNavigation(const QString &invokable, const QString &argument)
{
    AppNavigation *navigation = _root->navigation();
    const QMetaObject *meta = navigation->metaObject();
    // Starts behind the inherited methods, so those of the base class cannot be called by name.
    // The type check below leaves out signals and slots.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method || method.name() != invokable.toUtf8())
            continue;
        // The overload with the fewest parameters that still takes the argument.
        if (argument.isEmpty() ? method.parameterCount() > 0 : method.parameterCount() != 1)
            continue;
        // Stays false for a parameter that is neither bool nor int, and the loop goes on to the
        // next overload.
        bool invoked = false;
        if (argument.isEmpty()) {
            invoked = method.invoke(navigation);
        } else if (method.parameterType(0) == QMetaType::Bool) {
            // "1" gives true; "0" and words, "true" among them, give false, because toInt()
            // returns 0 for text that is no number.
            invoked = method.invoke(navigation, Q_ARG(bool, argument.toInt() != 0));
        } else if (method.parameterType(0) == QMetaType::Int) {
            invoked = method.invoke(navigation, Q_ARG(int, argument.toInt()));
        }
        if (invoked) {
            printLine(u"value open "_s + invokable);
            return;
        }
    }
    printLine(u"hook-error no navigation invokable "_s + invokable);
}

void TestProtocol::answerPick(const QString &argument)
{
    // The request may have been completed some other way since the hook stored it, so one that is
    // done counts as none.
    if (!_pendingPick || _pendingPick->done()) {
        printLine(u"hook-error no open file request"_s);
        return;
    }
    if (argument == u"cancel"_s)
        _pendingPick->dismiss();
    else
        _pendingPick->finish(argument);
    // Without this a second "pick" would find the old request again.
    _pendingPick.clear();
    printLine(u"value pick "_s + argument);
}

// False means that the command word is unknown, and runPending() then prints the error. A known
// command that fails prints its own error and returns true, so one line never yields two errors.
bool TestProtocol::run(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line);
    const QString command = text.section(u' ', 0, 0);
    if (command == u"close-dialog"_s) {
        closeStopDialog();
        printLine(u"value close-dialog"_s);
        return true;
    }
    if (command == u"go"_s) {
        const QString location = text.section(u' ', 1);
        _root->router()->go(location);
        printLine(u"value go "_s + location);
        return true;
    }
    if (command == u"push"_s) {
        const QString file = text.section(u' ', 1, 1);
        // Takes the whole rest of the line, since JSON may contain spaces. Without it the page
        // gets an empty set of properties.
        const QByteArray json = text.section(u' ', 2).toUtf8();
        QJsonParseError error;
        const QJsonDocument properties = QJsonDocument::fromJson(json.isEmpty() ? "{}" : json, &error);
        // Text that does not parse gives a null document, which is no object either, so this one
        // check covers both cases.
        if (file.isEmpty() || !properties.isObject()) {
            printLine(u"hook-error push needs a QML file and a JSON object"_s);
            return true;
        }
        _root->router()->pushPage(pageSource(file), properties.object().toVariantMap());
        printLine(u"value push "_s + file);
        return true;
    }
    if (command == u"pick"_s) {
        answerPick(text.section(u' ', 1));
        return true;
    }
    if (command == u"resize"_s) {
        bool validWidth = false;
        bool validHeight = false;
        const int width = text.section(u' ', 1, 1).toInt(&validWidth);
        const int height = text.section(u' ', 2, 2).toInt(&validHeight);
        QQuickWindow *window = windowOf(_root);
        // A missing field fails toInt() just as a wrong one does, so "resize 800" ends here too.
        if (!window || !validWidth || !validHeight || width < 1 || height < 1) {
            printLine(u"hook-error resize needs a window, a width and a height"_s);
            return true;
        }
        window->resize(width, height);
        // Repeats the size asked for; it is not read back from the window.
        printLine(u"value resize %1 %2"_s.arg(width).arg(height));
        return true;
    }
    // Item names end at the first space, while the argument keeps its spaces, as typed text needs.
    const QString name = text.section(u' ', 1, 1);
    const QString argument = text.section(u' ', 2);
    if (command == u"open"_s) {
        openNavigation(name, argument);
        return true;
    }
    // Rejected before the search, so that a misspelt command is not reported as a missing item.
    if (command != u"type"_s && command != u"click"_s && command != u"key"_s && command != u"read"_s
        && command != u"scroll"_s && command != u"hover"_s)
        return false;
    QQuickItem *item = find(name);
    if (!item) {
        printLine(u"hook-error no visible item "_s + name);
        return true;
    }
    if (command == u"type"_s) {
        // Replaces the old text instead of adding to it. The calls go by method name and send no
        // key events, and the text printed is read back from the item, so it shows what the item
        // really holds.
        QMetaObject::invokeMethod(item, "remove", Q_ARG(int, 0), Q_ARG(int, item->property("length").toInt()));
        QMetaObject::invokeMethod(item, "insert", Q_ARG(int, 0), Q_ARG(QString, argument));
        printLine(u"value "_s + name + u" text "_s + item->property("text").toString());
    } else if (command == u"scroll"_s) {
        // A flickable to its end ("end") or to a content position in pixels.
        const qreal originY = item->property("originY").toReal();
        // Content shorter than the view ends where it starts. With an origin of -50, content of
        // 1000 and a height of 400 the end is 550.
        const qreal end = originY + std::max<qreal>(0, item->property("contentHeight").toReal() - item->height());
        bool isNumber = false;
        const qreal position = argument.toDouble(&isNumber);
        // A number counts from the origin and is not limited to the content's range; an argument
        // that is neither "end" nor a number goes back to the start.
        item->setProperty("contentY", argument == u"end"_s ? end : isNumber ? originY + position : originY);
        printLine(u"value "_s + name + u" contentY "_s + item->property("contentY").toString());
    } else if (command == u"hover"_s) {
        hoverAt(item);
        printLine(u"value "_s + name + u" hovered"_s);
    } else if (command == u"click"_s) {
        // Read before the click, whose handlers may disable or destroy the item. A disabled item
        // is still sent the events, and the report tells the two cases apart.
        const bool enabled = item->isEnabled();
        clickAt(item);
        printLine(u"value "_s + name + u" clicked "_s + (enabled ? u"enabled"_s : u"disabled"_s));
    } else if (command == u"key"_s) {
        static const QHash<QString, Qt::Key> keys {{u"Return"_s, Qt::Key_Return},
                                                   {u"Tab"_s, Qt::Key_Tab},
                                                   {u"Escape"_s, Qt::Key_Escape},
                                                   {u"Left"_s, Qt::Key_Left},
                                                   {u"Right"_s, Qt::Key_Right}};
        // Names must match exactly, including case; anything else is refused before the focus
        // moves.
        const Qt::Key key = keys.value(argument, Qt::Key_unknown);
        if (key == Qt::Key_unknown) {
            printLine(u"hook-error unknown key "_s + argument);
            return true;
        }
        // Needed for the arrows above all: they are sent to the window, which passes them on to
        // the item holding the active focus.
        item->forceActiveFocus();
        // The arrows reach the window first, as a keyboard's do, so that handlers of the whole window hear them.
        QObject *target = key == Qt::Key_Left || key == Qt::Key_Right ? static_cast<QObject *>(item->window()) : item;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        // Says that the key was sent, not that something handled it.
        printLine(u"value "_s + name + u" key "_s + argument);
    } else {
        // A property the item does not have reads as an invalid value and prints as nothing after
        // its name, not as an error.
        printLine(u"value "_s + name + u' ' + argument + u' ' + item->property(argument.toUtf8()).toString());
    }
    return true;
}
