// The start-up floor: the least a Qt Quick Controls Material window of the client's size does before its
// first frame, started and read the way the benchmark starts and reads the client.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QUrl>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(u"Material"_s);
    QQmlApplicationEngine engine;
    engine.load(QUrl(u"qrc:/qt/qml/StartupFloor/Main.qml"_s));
    auto *window
        = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            QTextStream out(stdout);
            out << "first-frame" << Qt::endl;
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
