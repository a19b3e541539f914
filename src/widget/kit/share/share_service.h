#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

/// Hands a text to the system's sharing (in tests, a recording one).
class ShareService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Shares `text` with `subject` as its subject line; completes when handed over.
    virtual QCoro::Task<> share(const QString &text, const QString &subject) = 0;
};
