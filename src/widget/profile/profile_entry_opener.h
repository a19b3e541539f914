#pragma once

#include "model/profile/user_profile_activity_entry.h"
#include "shell/routing/library_entry_route_extra.h"

#include <QList>

#include <optional>

class AppNavigation;

/// The entry page an activity row opens: the entry's id and the route's extra with the loaded rows as
/// neighbours.
struct ProfileEntryOpening
{
    int entryId = 0;
    LibraryEntryRouteExtra extra;
};

/// What tapping row `index` of `entries` opens; none for an entry id of 0 or less. Rows without an id above
/// 0 are no neighbours, and the neighbour index counts only the rows with one before `index`.
std::optional<ProfileEntryOpening> profileEntryOpening(const UserProfileActivityEntry &entry, int index,
                                                       const QList<UserProfileActivityEntry> &entries,
                                                       std::optional<int> scrollToReviewId = std::nullopt);
/// Pushes that entry page; nothing for an entry id of 0 or less or without navigation.
void openProfileEntry(AppNavigation *navigation, const UserProfileActivityEntry &entry, int index,
                      const QList<UserProfileActivityEntry> &entries,
                      std::optional<int> scrollToReviewId = std::nullopt);
