/*
 * Builds the route data for the page behind a tapped activity row and hands it to the navigation.
 * profileEntryOpening makes the decisions and needs no navigation, so openProfileEntry adds just
 * the null check and the call.
 */
#include "widget/profile/profile_entry_opener.h"

#include "shell/routing/app_navigation.h"

#include <algorithm>

std::optional<ProfileEntryOpening> profileEntryOpening(const UserProfileActivityEntry &entry, int index,
                                                       const QList<UserProfileActivityEntry> &entries,
                                                       std::optional<int> scrollToReviewId)
{
    if (entry.id <= 0)
        return std::nullopt;
    ProfileEntryOpening opening;
    opening.entryId = entry.id;
    opening.extra.entry = QVariant::fromValue(entry.toLibraryEntry());
    opening.extra.page = 1;
    opening.extra.indexInPage = 0;
    opening.extra.pageSize = 64;
    QVariantList neighbours;
    int before = 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).id <= 0)
            continue;
        // Counts the kept rows ahead of the tapped one, since dropped rows shift positions: ids 5,
        // 0, 9 with index 2 give the neighbours 5 and 9 and the sibling index 1, not 2.
        if (i < index)
            ++before;
        neighbours.append(QVariant::fromValue(entries.at(i).toLibraryEntry()));
    }
    const bool indexIsNeighbour = index >= 0 && index < entries.size() && entries.at(index).id > 0;
    // std::clamp needs an upper bound no less than its lower one, and an empty list would make it
    // -1.
    if (!neighbours.isEmpty()) {
        opening.extra.siblingEntries = neighbours;
        opening.extra.siblingIndex = std::clamp(indexIsNeighbour ? before : 0, 0, int(neighbours.size()) - 1);
    } else {
        // A nullptr variant reaches QML as null, where an empty QVariant would be undefined.
        opening.extra.siblingEntries = QVariant::fromValue(nullptr);
        opening.extra.siblingIndex = QVariant::fromValue(nullptr);
    }
    opening.extra.scrollToReviewId = scrollToReviewId ? QVariant(*scrollToReviewId) : QVariant::fromValue(nullptr);
    return opening;
}

void openProfileEntry(AppNavigation *navigation, const UserProfileActivityEntry &entry, int index,
                      const QList<UserProfileActivityEntry> &entries, std::optional<int> scrollToReviewId)
{
    const std::optional<ProfileEntryOpening> opening = profileEntryOpening(entry, index, entries, scrollToReviewId);
    if (!navigation || !opening)
        return;
    navigation->openLibraryEntry(opening->entryId, QVariant::fromValue(opening->extra));
}
