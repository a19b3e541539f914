#pragma once

#include "core/json_writer.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

/// A local video folder of the member and the part of the library it holds.
struct ReelmondeVideoPathRow
{
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path CONSTANT FINAL)
    Q_PROPERTY(QString libraryScope MEMBER libraryScope CONSTANT FINAL)

public:
    QString path;
    QString libraryScope;

    /// Never fails: non-lists give no rows, unusable elements are skipped, duplicate paths (ignoring case) and
    /// unknown scopes are dropped.
    static QList<ReelmondeVideoPathRow> listFromJson(const QJsonValue &value);
    OrderedJsonObject toApiMap() const;

    bool operator==(const ReelmondeVideoPathRow &other) const = default;
};
