/*
 * Turns static rows of slugs and label accessors into option lists and looks labels up in them. A
 * list is built on the first call for it and handed out by reference afterwards. Label texts are
 * not stored: a lookup asks the active S each time, so its result follows the catalogue active
 * then.
 */
#include "core/library_taxonomy_options.h"

#include "generated/s.h"

namespace {

// The slug must end in a null character, because it is converted without a length.
struct TaxonomyRow
{
    const char16_t *slug;
    QString (S::*label)() const;
};

#include "library_taxonomy_rows.inc"

template<std::size_t N> QList<LibraryTaxonomyOption> optionsOf(const TaxonomyRow (&rows)[N])
{
    QList<LibraryTaxonomyOption> options;
    options.reserve(qsizetype(N));
    for (const TaxonomyRow &row : rows)
        options.append(LibraryTaxonomyOption {QString::fromUtf16(row.slug), row.label});
    return options;
}

} // namespace

QString LibraryTaxonomyOption::label(const S *s) const
{
    const S *catalogue = s ? s : S::current();
    // The slug stands in when there is no catalogue or no accessor.
    return (catalogue && labelAccessor) ? (catalogue->*labelAccessor)() : slug;
}

const QList<LibraryTaxonomyOption> &libraryStyleOptions()
{
    static const QList<LibraryTaxonomyOption> options = optionsOf(styleRows);
    return options;
}

const QList<LibraryTaxonomyOption> &libraryCategoryOptions()
{
    static const QList<LibraryTaxonomyOption> options = optionsOf(categoryRows);
    return options;
}

const QList<LibraryTaxonomyOption> &libraryGenreOptions()
{
    static const QList<LibraryTaxonomyOption> options = optionsOf(genreRows);
    return options;
}

const QList<LibraryTaxonomyOption> &librarySubgenreOptions()
{
    static const QList<LibraryTaxonomyOption> options = optionsOf(subgenreRows);
    return options;
}

QString labelForTaxonomySlug(const QList<LibraryTaxonomyOption> &table, const QString &slug)
{
    const QString trimmed = slug.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (const LibraryTaxonomyOption &option : table) {
        if (option.slug == trimmed)
            return option.label();
    }
    return trimmed;
}

QString labelForTaxonomyRaw(const QList<LibraryTaxonomyOption> &table, const QString &raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString lower = trimmed.toLower();
    const QString bySlug = labelForTaxonomySlug(table, lower);
    // An unchanged text usually means no match, but a label spelled like its slug looks the same:
    // "Jazz" with slug and label "jazz" gets here too. The loop therefore tests the slug again
    // beside the label.
    if (bySlug != lower)
        return bySlug;
    for (const LibraryTaxonomyOption &option : table) {
        const QString label = option.label();
        if (option.slug == lower || label.toLower() == lower)
            return label;
    }
    return trimmed;
}
