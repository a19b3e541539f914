#include "app/qml_loader.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ReelmondePlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Reelmonde"_s);
    QGuiApplication::setOrganizationName(u"Reelmonde"_s);
    QGuiApplication::setApplicationVersion(QStringLiteral(REELMONDE_VERSION));
    QQuickStyle::setStyle(u"Material"_s);

    QQmlApplicationEngine engine;
    if (!reelmonde::loadMainQml(engine))
        return 1;
    return QGuiApplication::exec();
}
