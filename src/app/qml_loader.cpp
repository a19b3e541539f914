#include "app/qml_loader.h"

#include <QQmlApplicationEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace reelmonde {

bool loadMainQml(QQmlApplicationEngine &engine)
{
    // Qt 6.4 does not look for modules under the resource prefix the build uses.
    if (!engine.importPathList().contains(u"qrc:/qt/qml"_s))
        engine.addImportPath(u"qrc:/qt/qml"_s);
    engine.load(QUrl(u"qrc:/qt/qml/Reelmonde/Main.qml"_s));
    return !engine.rootObjects().isEmpty();
}

} // namespace reelmonde
