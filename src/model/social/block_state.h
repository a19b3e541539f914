#pragma once

#include <QJsonObject>
#include <QMetaType>

/// Whether the viewer blocked another member or was blocked by them; both false when not read.
class BlockState
{
    Q_GADGET
    Q_PROPERTY(bool iBlockedThem MEMBER iBlockedThem CONSTANT FINAL)
    Q_PROPERTY(bool theyBlockedMe MEMBER theyBlockedMe CONSTANT FINAL)

public:
    bool iBlockedThem = false;
    bool theyBlockedMe = false;

    static BlockState fromJson(const QJsonObject &json);

    bool operator==(const BlockState &) const = default;
};

Q_DECLARE_METATYPE(BlockState)
