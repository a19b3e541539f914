#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The emoji the member chose in this run, the latest first. One per QML engine, so every chat page of
/// the window shares it; nothing is stored.
class EmojiRecents : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// Latest first, each emoji once.
    Q_PROPERTY(QStringList emoji READ emoji NOTIFY changed FINAL)

public:
    /// How many the list keeps.
    static constexpr int limit = 48;

    using QObject::QObject;

    QStringList emoji() const { return _emoji; }
    /// Puts `emoji` first.
    Q_INVOKABLE void use(const QString &emoji);

Q_SIGNALS:
    void changed();

private:
    QStringList _emoji;
};
