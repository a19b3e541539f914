#pragma once

#include "json/json_writer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

/// A local video folder of the member and the part of the library it holds.
struct ReelmondeVideoPathRow
{
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path CONSTANT FINAL)
    Q_PROPERTY(QString libraryScope MEMBER libraryScope CONSTANT FINAL)

public:
    QString path;
    QString libraryScope;

    /// The library scopes in their order; "todo" is the one that is not a catalogue category.
    static const QStringList &libraryScopes();
    /// Never fails: the path trimmed with forward slashes, the scope trimmed and lower-cased; values of other
    /// types are read in their text form.
    static ReelmondeVideoPathRow fromApiMap(const QJsonObject &map);
    /// Lower case with every character outside a-z and 0-9 removed: "Programa TV" is "programatv".
    static QString normalizeCategoryToken(const QString &text);
    /// The catalogue categories among the scopes, normalised.
    static const QSet<QString> &entryCategoryNormalizedSlugs();
    /// Never fails: non-lists give no rows, unusable elements are skipped, duplicate paths (ignoring case) and
    /// unknown scopes are dropped.
    static QList<ReelmondeVideoPathRow> listFromJson(const QJsonValue &value);
    OrderedJsonObject toApiMap() const;

    bool operator==(const ReelmondeVideoPathRow &other) const = default;
};
