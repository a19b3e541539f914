/*
 * Links the QML plugins into the program, then sets up the widget kit and loads the root window
 * from the embedded resources.
 */
#include "root/qml_loader.h"

#include "widget/kit/widget_setup.h"

#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are static libraries: each plugin is imported here, where the window is loaded, so every
// program that loads it has them all.
Q_IMPORT_QML_PLUGIN(ReelmondePlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_CastPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_I18nPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_InboxPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_HomePlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_TicketsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_RoulettePlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_LoginPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_CommunityPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_HelpPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_ImportPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ImportPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_AccountPlugin)

using namespace Qt::StringLiterals;

bool loadMainQml(QQmlApplicationEngine &engine)
{
    // Must come before `load`, which already creates the window's objects.
    installWidgetKit(engine);
    engine.load(QUrl(u"qrc:/qt/qml/Reelmonde/Main.qml"_s));
    // `load` returns nothing, so success is read from the root objects. This holds for an engine
    // that had none before: an earlier root would still be listed after a failed load.
    return !engine.rootObjects().isEmpty();
}
