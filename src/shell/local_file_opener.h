#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

/// Hands a file on this computer to the system, which opens it with the member's application for its type.
/// Callers decide which files may be opened; no program is ever run with the path as an argument.
class LocalFileOpener : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// True when the system took the file at `path` (an absolute local path).
    virtual QCoro::Task<bool> open(QString path) = 0;
};
