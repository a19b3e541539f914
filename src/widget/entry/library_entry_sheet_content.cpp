/*
 * Builds a sheet's QML content before the sheet itself, so that a content file that cannot load is
 * logged and no empty sheet appears.
 */
#include "widget/entry/library_entry_sheet_content.h"

#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

SheetRequest *openLibraryEntrySheet(QQmlEngine *engine, const QString &contentType, const QString &title,
                                    QVariantMap options, QObject *state)
{
    auto *content = new QQmlComponent(engine, QUrl(u"qrc:/qt/qml/Reelmonde/Widgets/entry/"_s + contentType + u".qml"_s),
                                      QQmlComponent::PreferSynchronous);
    // The synchronous load from qrc settles the status by now. On failure the caller's state is
    // deleted too, so its pointer must not be used after a null return.
    if (!content->isReady()) {
        qWarning().noquote() << content->errorString();
        delete content;
        delete state;
        return nullptr;
    }
    // Owned before the content reads it, so that the engine never takes it for its own.
    state->setParent(content);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    options.insert(u"state"_s, QVariant::fromValue(state));
    SheetRequest *request = UiKit::of(engine)->showDraggableAppSheet(content, title, options);
    // Completes the chain: the request owns the component, which owns the state.
    content->setParent(request);
    return request;
}
