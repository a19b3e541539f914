#include "widget/kit/widget_setup.h"

#include "widget/kit/picture/icon_image_provider.h"
#include "widget/kit/picture/picture_image_provider.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// The faces of the scripts that need OpenType shaping (Hindi's Devanagari), where the machine has them, before
// the emoji font: Qt takes, for such a run, the first family of the list that can shape it and writes a note for
// every family before it that cannot.
constexpr QStringView shapingFamilies[] {u"Noto Sans Devanagari"};

// The note Qt 6.4 writes whenever it tries the application's own family for a run of a script that needs
// OpenType shaping (Devanagari) and finds no tables for it, before it takes the next family of the list, which
// shapes it: that is how the list works, not a missing font, so only this note, for this family, is left out.
Q_GLOBAL_STATIC(QString, quietFontNotePrefix)
QtMessageHandler nextMessageHandler = nullptr;

void leaveOutOwnFamilyNote(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.trimmed().startsWith(*quietFontNotePrefix))
        return;
    nextMessageHandler(type, context, message);
}

void quietOwnFamilyNote(const QString &family)
{
    if (nextMessageHandler)
        return;
    *quietFontNotePrefix = u"OpenType support missing for \""_s + family + u"\", script"_s;
    nextMessageHandler = qInstallMessageHandler(leaveOutOwnFamilyNote);
}

} // namespace

void installWidgetKit(QQmlEngine &engine)
{
    // Qt 6.4 does not look for modules under the resource prefix the build uses.
    if (!engine.importPathList().contains(u"qrc:/qt/qml"_s))
        engine.addImportPath(u"qrc:/qt/qml"_s);
    if (!engine.imageProvider(u"reelmonde"_s))
        engine.addImageProvider(u"reelmonde"_s, new IconImageProvider);
    if (!engine.imageProvider(u"picture"_s))
        engine.addImageProvider(u"picture"_s, new PictureImageProvider);
    // Emoji in any text (messages, names, the field) are drawn from the colour emoji font the emoji panel
    // shows, before the system's fallbacks, some of which hold black-and-white emoji; the faces of the scripts
    // that need shaping come before it.
    QFont font = QGuiApplication::font();
    const QString emoji = QString::fromUtf16(emojiFontFamily);
    if (!font.families().contains(emoji)) {
        // The family the font resolves to: the requested one may be an alias fontconfig matches.
        const QString own = QFontInfo(font).family();
        QStringList families {own};
        const QStringList installed = QFontDatabase::families();
        for (const QStringView family : shapingFamilies) {
            if (installed.contains(family))
                families.append(family.toString());
        }
        families.append(emoji);
        font.setFamilies(families);
        QGuiApplication::setFont(font);
        quietOwnFamilyNote(own);
    }
}
