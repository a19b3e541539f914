#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QQmlEngine;
class SheetRequest;

/// Opens a sheet of the entry page whose content is the kit's QML type `contentType` (a file of
/// `qml/`), showing `state`: the content finds it as `sheet.options.state`. The content's component and the
/// state belong to the sheet from then on and go with it. Nothing opens (and `state` is deleted) when the
/// content cannot be built.
SheetRequest *openLibraryEntrySheet(QQmlEngine *engine, const QString &contentType, const QString &title,
                                    QVariantMap options, QObject *state);
