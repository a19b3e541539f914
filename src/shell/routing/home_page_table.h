#pragma once

#include "shell/routing/route_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The pages the home page embeds as sections or tabs and the Social tab pushes as pages of their own:
/// each one's type name, its QML file and the arguments it is built with.
class HomePageTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A table of pages")

public:
    enum class Page {
        Library,
        Roulette,
        MembersList,
        CommunityReviews,
        CommunityRatings,
        CommunityStats,
        TicketHistory,
        UserRanking,
        TicketsHowItWorks,
        TicketManage,
        Tickets
    };
    Q_ENUM(Page)

    /// The page's type name, e.g. "MembersListPage".
    static QString typeName(Page page);
    /// The page's QML file, named after its type.
    static QUrl source(Page page);
    /// The arguments the home page gives the page: `embedded` for the pages that take the flag, plus
    /// the page's own start values; `extra` adds to them (the library's query).
    static QVariantMap arguments(Page page, bool embedded, const QVariantMap &extra = {});
    /// The page inside a slot of the home page, embedded.
    static RoutePage embeddedPage(Page page, const QVariantMap &extra = {});
    /// The page pushed on top of the home page, not embedded.
    static RoutePage pushedPage(Page page);
};
