/*
 * Rebuilds the record of an entry navigation from a variant that holds either the record itself or
 * a map of its fields. Missing map keys fall back to the record's own defaults, and a variant of
 * another type gives nothing.
 */
#include "shell/routing/library_entry_route_extra.h"

#include "shell/record_field.h"

using namespace Qt::StringLiterals;

std::optional<int> LibraryEntryRouteExtra::entryId() const
{
    if (!entry.isValid() || entry.isNull())
        return std::nullopt;
    return recordField(entry, "id").toInt();
}

// Folds a missing key and a null value into one invalid variant, so readers have a single "not
// given" state.
static QVariant nullableField(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.isValid() && !value.isNull() ? value : QVariant();
}

std::optional<LibraryEntryRouteExtra> LibraryEntryRouteExtra::fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<LibraryEntryRouteExtra>())
        return value.value<LibraryEntryRouteExtra>();
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = value.toMap();
    // Its initial values serve as the fallbacks below: a map without `pageSize` keeps 64.
    LibraryEntryRouteExtra extra;
    extra.entry = nullableField(map, u"entry"_s);
    extra.page = map.value(u"page"_s, extra.page).toInt();
    extra.indexInPage = map.value(u"indexInPage"_s, extra.indexInPage).toInt();
    extra.pageEntries = map.value(u"pageEntries"_s).toList();
    extra.pageSize = map.value(u"pageSize"_s, extra.pageSize).toInt();
    extra.query = map.value(u"query"_s).toMap();
    extra.siblingEntries = nullableField(map, u"siblingEntries"_s);
    extra.siblingIndex = nullableField(map, u"siblingIndex"_s);
    extra.scrollToReviewId = nullableField(map, u"scrollToReviewId"_s);
    return extra;
}
