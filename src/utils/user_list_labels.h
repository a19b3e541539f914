#pragma once

#include <QString>

#include <optional>

class UserList;

// The four lists the site makes for every member ("likes", "favorites", "watchlist", "watched") shown in
// the interface language; custom lists keep the member's own name and description.

/// The name of a system list key (exact, case-sensitive); any other key unchanged.
QString localizedSystemListKeyName(const QString &listKey);
/// A system list's localized name; a custom list's own name. Only the system flag decides.
QString localizedUserListName(const UserList &list);
/// A system list's localized description (none for a key outside the four); a custom list's trimmed
/// description, none when it is blank.
std::optional<QString> localizedUserListDescription(const UserList &list);
