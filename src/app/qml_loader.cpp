/*
 * Installs the widget kit, then loads Main.qml and reports whether a root object came of it.
 */
#include "app/qml_loader.h"

#include "widget/widget_setup.h"

#include <QQmlApplicationEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace reelmonde {

bool loadMainQml(QQmlApplicationEngine &engine)
{
    installWidgetKit(engine);
    engine.load(QUrl(u"qrc:/qt/qml/Reelmonde/Main.qml"_s));
    return !engine.rootObjects().isEmpty();
}

} // namespace reelmonde
