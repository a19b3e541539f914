#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Text rules of the entry sheet that its sections share.
class LibraryEntryTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Every tag becomes one blank, every run of white space one blank, and the ends are trimmed: the
    /// synopsis as plain text.
    Q_INVOKABLE static QString stripHtml(const QString &text);
};
