/*
 * Turns a page enum value into what a page is created with: the URL of its QML file and a map of
 * start properties. Every lookup goes through one static table, and a row is found by its
 * position, so the table has to list the pages in the order of the enum. The embedded and pushed
 * variants share the same two steps and differ only in the flag they pass.
 */
#include "shell/routing/home_page_table.h"

#include "shell/routing/app_router_factory.h"

using namespace Qt::StringLiterals;

namespace {

struct Row
{
    HomePageTable::Page page;
    QString typeName;
    /// Relative to the root module.
    QString source;
    // When false, `embedded` is left out of the property map altogether, so the library gets the
    // same start values embedded or pushed.
    bool takesEmbedded;
    QVariantMap startValues;
};

const QList<Row> &rows()
{
    using Page = HomePageTable::Page;
    // Built on the first call and shared afterwards, which is why rows are handed out as const
    // references.
    static const QList<Row> table {
        {Page::Library, u"LibraryPage"_s, u"Pages/Library/LibraryPage.qml"_s, false, {{u"showAppBar"_s, false}}},
        {Page::Roulette, u"RoulettePage"_s, u"Pages/Roulette/RoulettePage.qml"_s, false, {}},
        {Page::MembersList,
         u"MembersListPage"_s,
         u"Pages/Community/members/MembersListPage.qml"_s,
         true,
         {{u"initialUserScope"_s, u"all"_s}}},
        {Page::CommunityReviews,
         u"MembersCommunityReviewsPage"_s,
         u"Pages/Community/feeds/MembersCommunityReviewsPage.qml"_s,
         true,
         {}},
        {Page::CommunityRatings,
         u"MembersCommunityRatingsPage"_s,
         u"Pages/Community/feeds/MembersCommunityRatingsPage.qml"_s,
         true,
         {}},
        {Page::CommunityStats, u"CommunityStatsPage"_s, u"Pages/Community/feeds/CommunityStatsPage.qml"_s, true, {}},
        {Page::TicketHistory,
         u"MycredTicketHistoryPage"_s,
         u"Widgets/ticket/MycredTicketHistoryPage.qml"_s,
         true,
         {{u"fixedUserId"_s, QVariant::fromValue(nullptr)}}},
        {Page::UserRanking, u"UserRankingPage"_s, u"Pages/Community/ranking/UserRankingPage.qml"_s, true, {}},
        {Page::TicketsHowItWorks,
         u"TicketsHowItWorksPage"_s,
         u"Pages/Tickets/how_it_works/TicketsHowItWorksPage.qml"_s,
         true,
         {}},
        {Page::TicketManage,
         u"TicketManagePage"_s,
         u"Pages/Tickets/manager/TicketManagePage.qml"_s,
         true,
         {{u"initialTab"_s, 0}}},
        // The tickets menu takes the flag like the others but looks the same either way.
        {Page::Tickets, u"TicketsPage"_s, u"Pages/Tickets/menu/TicketsPage.qml"_s, true, {}},
    };
    return table;
}

const Row &rowOf(HomePageTable::Page page)
{
    // The enum value is the index: `MembersList` is 2 and so reads the third row. A new page needs
    // its row at the matching position, or the pages after it get their neighbour's file.
    return rows().at(static_cast<int>(page));
}

} // namespace

QString HomePageTable::typeName(Page page)
{
    return rowOf(page).typeName;
}

QUrl HomePageTable::source(Page page)
{
    return pageSource(rowOf(page).source);
}

QVariantMap HomePageTable::arguments(Page page, bool embedded, const QVariantMap &extra)
{
    const Row &row = rowOf(page);
    // A copy, so the flag and the extras never reach the shared row.
    QVariantMap result = row.startValues;
    if (row.takesEmbedded)
        result.insert(u"embedded"_s, embedded);
    // Inserted last, so a key in `extra` replaces a start value or the flag of the same name.
    result.insert(extra);
    return result;
}

RoutePage HomePageTable::embeddedPage(Page page, const QVariantMap &extra)
{
    return {source(page), arguments(page, true, extra)};
}

RoutePage HomePageTable::pushedPage(Page page)
{
    return {source(page), arguments(page, false)};
}
