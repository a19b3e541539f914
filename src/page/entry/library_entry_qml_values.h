#pragma once

#include "model/library/library_entry.h"

#include <QVariant>

#include <optional>

/// How the entry pages read the values QML hands them.
namespace LibraryEntryQmlValues {

/// A script value (QJSValue) as the variant it holds; anything else unchanged.
QVariant plain(const QVariant &value);

/// An entry card as pages and openers pass it: the record itself, or a map of its JSON (a map that does not
/// read as a card still names its entry by its id). None for anything else.
std::optional<LibraryEntry> entryCard(const QVariant &value);

} // namespace LibraryEntryQmlValues
