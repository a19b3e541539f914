#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The browse queries with which the entry page opens the library (through AppNavigation.openLibraryBrowse):
/// a person of the credits, a catalogue term of the metadata block, a saga or collection, similar entries;
/// and the entry page a neighbour's tile opens.
/// Each gives an empty query, which opens nothing, when its value is missing.
class LibraryBrowseLinks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The sort a person's entries and a saga open with: the oldest first.
    Q_PROPERTY(QString oldestFirstOrderby READ oldestFirstOrderby CONSTANT FINAL)
    /// The sort every other link opens with: the highest rated first.
    Q_PROPERTY(QString defaultOrderby READ defaultOrderby CONSTANT FINAL)

public:
    explicit LibraryBrowseLinks(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    static QString oldestFirstOrderby() { return QStringLiteral("ficha_fecha_asc"); }
    static QString defaultOrderby() { return QStringLiteral("rating_average_desc"); }

    /// A credited person ("person_id" as a number or a text, "name"): the person's id and, when the trimmed
    /// name is not blank, the name as the search text (no search kind, so the id alone filters and the name
    /// is shown). Empty for an id below 1.
    Q_INVOKABLE static QVariantMap personQuery(const QVariantMap &person);
    /// One term of the metadata block. `kind`: "category" ("categoria"), "style" ("estilos"), "genre"
    /// ("generos"), "subgenre" ("subgeneros") take the slug; "country" the code in capitals ("pais");
    /// "year" a whole year as both ends ("year_min", "year_max"); "studio" a search of kind "productoras" by
    /// the name. Empty for a blank value, a year that is no whole number or another kind.
    Q_INVOKABLE static QVariantMap termQuery(const QString &kind, const QString &value);
    /// A related group ("term_name", "term_slug", "browse"): its browse map, else its saga slug sorted by
    /// year; the trimmed name as the saga's label when there is a query to label.
    Q_INVOKABLE static QVariantMap groupQuery(const QVariantMap &group);
    /// A "browse" map of the site: every key whose value, in its text form and trimmed, is not blank (a
    /// number in its decimal form). Anything but a map gives an empty query.
    Q_INVOKABLE static QVariantMap browseQueryOf(const QVariant &browse);
    /// The properties of the entry page a tap on the strip tile `index` opens (for
    /// AppNavigation.openLibraryResult): that entry, paging through the strip's entries that have an id above
    /// 0; empty when the tapped entry has no id.
    Q_INVOKABLE static QVariantMap neighbourEntryPage(const QVariantList &entries, int index);
};
