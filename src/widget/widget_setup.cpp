#include "widget/widget_setup.h"

#include "widget/icon_image_provider.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

void installWidgetKit(QQmlEngine &engine)
{
    // Qt 6.4 does not look for modules under the resource prefix the build uses.
    if (!engine.importPathList().contains(u"qrc:/qt/qml"_s))
        engine.addImportPath(u"qrc:/qt/qml"_s);
    if (!engine.imageProvider(u"reelmonde"_s))
        engine.addImageProvider(u"reelmonde"_s, new IconImageProvider);
}
