#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The entry's neighbours in the catalogue: the related groups (sagas and collections, one strip each) and
/// the similar content (one strip). Each key is read from the entry's relations once they hold a value for
/// it, else from the detail; without a detail there is nothing. A group is {title, query, entries}, the
/// entries being LibraryEntry cards; the queries open the library on the whole group or all similar entries.
class LibraryEntryNeighboursModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry's detail map; empty while none is there.
    Q_PROPERTY(QVariantMap detail READ detail WRITE setDetail NOTIFY changed FINAL)
    /// The entry's relations ("related_groups", "similar_content"); empty while none were loaded.
    Q_PROPERTY(QVariantMap relations READ relations WRITE setRelations NOTIFY changed FINAL)
    /// The title prefix of a group ("Saga/collection").
    Q_PROPERTY(QString groupPrefix READ groupPrefix WRITE setGroupPrefix NOTIFY changed FINAL)

    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed FINAL)
    /// The similar entries (LibraryEntry cards) and the query of their "See more"; empty when none.
    Q_PROPERTY(QVariantList similarEntries READ similarEntries NOTIFY changed FINAL)
    Q_PROPERTY(QVariantMap similarQuery READ similarQuery NOTIFY changed FINAL)

public:
    explicit LibraryEntryNeighboursModel(QObject *parent = nullptr);

    QVariantMap detail() const { return _detail; }
    void setDetail(const QVariantMap &detail);
    QVariantMap relations() const { return _relations; }
    void setRelations(const QVariantMap &relations);
    QString groupPrefix() const { return _groupPrefix; }
    void setGroupPrefix(const QString &prefix);
    QVariantList groups() const { return _groups; }
    QVariantList similarEntries() const { return _similarEntries; }
    QVariantMap similarQuery() const { return _similarQuery; }

    /// The value of `key`: the relations' when they hold a non-null one, else the detail's.
    static QVariant sourceValue(const QVariantMap &relations, const QVariantMap &detail, const QString &key);
    /// The cards of an "entries" list's maps, in order; others skipped.
    static QVariantList entriesOf(const QVariant &entries);
    /// The prefix, ": " and the name when there is one, and " (total)" when the total is above 0.
    static QString groupTitle(const QString &prefix, const QString &name, qint64 total);
    /// The groups of a "related_groups" value (see the class); groups without an entry are left out.
    static QVariantList groupsOf(const QVariant &relatedGroups, const QString &prefix);

Q_SIGNALS:
    void changed();

private:
    void recompute();

    QVariantMap _detail;
    QVariantMap _relations;
    QString _groupPrefix;
    QVariantList _groups;
    QVariantList _similarEntries;
    QVariantMap _similarQuery;
};
