/*
 * Sets the application's identity and style, reads the configuration, creates the state, loads the
 * main QML and runs the event loop. Exit code 2 means a rejected configuration, 1 a failed QML
 * load.
 */
#include "app/qml_loader.h"
#include "core/app_state.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ReelmondePlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Reelmonde"_s);
    QGuiApplication::setOrganizationName(u"Reelmonde"_s);
    QGuiApplication::setApplicationVersion(QStringLiteral(REELMONDE_VERSION));
    // Qt Quick Controls fixes its style when first imported, so this must come before any QML is
    // loaded.
    QQuickStyle::setStyle(u"Material"_s);

    QString configError;
    const std::optional<AppConfig> config = AppConfig::fromEnvironmentAndArguments(
        QProcessEnvironment::systemEnvironment(), QGuiApplication::arguments(), &configError);
    if (!config) {
        QTextStream(stderr) << "reelmonde: " << configError << '\n';
        return 2;
    }
    // Declared before the engine, so it is destroyed after it.
    AppState state(*config);
    state.loadAppVersion();

    QQmlApplicationEngine engine;
    if (!reelmonde::loadMainQml(engine))
        return 1;
    return QGuiApplication::exec();
}
