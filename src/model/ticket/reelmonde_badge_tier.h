#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// One tier of a badge category.
class ReelmondeBadgeTier
{
    Q_GADGET
    Q_PROPERTY(int level MEMBER level CONSTANT FINAL)
    Q_PROPERTY(QString metal MEMBER metal CONSTANT FINAL)
    Q_PROPERTY(bool unlocked MEMBER unlocked CONSTANT FINAL)

public:
    int level = -1;
    QString metal;
    bool unlocked = false;

    /// Throws JsonTypeError when a key holds a value of the wrong type.
    static ReelmondeBadgeTier fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ReelmondeBadgeTier)
