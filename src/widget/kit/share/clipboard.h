#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

/// Where the kit copies texts to (the system clipboard in the app, a recording one in tests).
class Clipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Puts `text` on the clipboard; completes once it is there, throws when it could not be copied.
    virtual QCoro::Task<> setText(const QString &text) = 0;
};
