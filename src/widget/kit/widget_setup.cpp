#include "widget/kit/widget_setup.h"

#include "widget/kit/picture/icon_image_provider.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

void installWidgetKit(QQmlEngine &engine)
{
    // Qt 6.4 does not look for modules under the resource prefix the build uses.
    if (!engine.importPathList().contains(u"qrc:/qt/qml"_s))
        engine.addImportPath(u"qrc:/qt/qml"_s);
    if (!engine.imageProvider(u"reelmonde"_s))
        engine.addImageProvider(u"reelmonde"_s, new IconImageProvider);
    // Emoji in any text (messages, names, the field) are drawn from the colour emoji font the emoji panel
    // shows, before the system's fallbacks, some of which hold black-and-white emoji.
    QFont font = QGuiApplication::font();
    const QString emoji = QString::fromUtf16(emojiFontFamily);
    if (!font.families().contains(emoji)) {
        // The family the font resolves to: the requested one may be an alias fontconfig matches.
        font.setFamilies(QStringList {QFontInfo(font).family(), emoji});
        QGuiApplication::setFont(font);
    }
}
