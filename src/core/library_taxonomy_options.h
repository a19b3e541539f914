#pragma once

#include <QList>
#include <QString>

class S;

/// One term of a catalogue taxonomy: the site's slug and the accessor of its label. The slug is what
/// requests carry; the label is only shown.
struct LibraryTaxonomyOption
{
    QString slug;
    QString (S::*labelAccessor)() const = nullptr;

    /// The label in the catalogue `s` (the active one when null).
    QString label(const S *s = nullptr) const;
};

// The four fixed tables, each in the order the filter sheet offers its choices. Built once, never changed.
const QList<LibraryTaxonomyOption> &libraryStyleOptions();
const QList<LibraryTaxonomyOption> &libraryCategoryOptions();
const QList<LibraryTaxonomyOption> &libraryGenreOptions();
const QList<LibraryTaxonomyOption> &librarySubgenreOptions();

/// The label of the option whose slug equals the trimmed text exactly (letter case counts); the trimmed
/// text itself without a match; "" for a blank text.
QString labelForTaxonomySlug(const QList<LibraryTaxonomyOption> &table, const QString &slug);
/// The label for a name the site reports: its lower case as a slug, then as a label in the active
/// language; the trimmed text in its own letter case without a match.
QString labelForTaxonomyRaw(const QList<LibraryTaxonomyOption> &table, const QString &raw);
