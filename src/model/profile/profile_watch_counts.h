/*
 * Holds three integer counters and exposes them as constant gadget properties. fromJson fills them
 * by position, so reordering the members would silently swap their values.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>

/// A period's watch log: rows, distinct entries and rewatches.
class ProfileWatchCounts
{
    Q_GADGET
    Q_PROPERTY(int logs MEMBER logs CONSTANT FINAL)
    Q_PROPERTY(int uniqueEntries MEMBER uniqueEntries CONSTANT FINAL)
    Q_PROPERTY(int repeats MEMBER repeats CONSTANT FINAL)

public:
    int logs = 0;
    int uniqueEntries = 0;
    int repeats = 0;

    static ProfileWatchCounts fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProfileWatchCounts)
