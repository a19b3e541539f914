#include "page/home/home_shell.h"

#include "generated/s.h"
#include "page/home/library_shortcuts.h"
#include "shell/routing/home_page_table.h"
#include "shell/shell_services.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Page = HomePageTable::Page;

struct SectionSlot
{
    int section;
    Page page;
    /// Empty: shown without a titled panel.
    QString panelTitleKey;
};

// The wide layout's embedded sections; the feed (0) and the library (1) are the page's own.
const QList<SectionSlot> &sectionSlots()
{
    static const QList<SectionSlot> table {
        {2, Page::Roulette, {}},
        {3, Page::MembersList, {}},
        {4, Page::CommunityReviews, u"membersCommunityLatestReviewsTitle"_s},
        {5, Page::CommunityRatings, u"membersCommunityLatestRatingsTitle"_s},
        {6, Page::CommunityStats, u"membersCommunityStatsTitle"_s},
        {7, Page::TicketHistory, u"ticketHistoryTitle"_s},
        {8, Page::UserRanking, u"userRankingTitle"_s},
        {9, Page::TicketsHowItWorks, u"ticketsHowItWorksTitle"_s},
        {11, Page::TicketManage, u"ticketsManageTitle"_s},
    };
    return table;
}

const SectionSlot *sectionSlot(int section)
{
    for (const SectionSlot &row : sectionSlots()) {
        if (row.section == section)
            return &row;
    }
    return nullptr;
}

bool inSocialGroup(int section)
{
    return section == 3 || section == 4 || section == 5 || section == 6 || section == 8;
}

bool inTicketsGroup(int section)
{
    return section == 2 || section == 7 || section == 9 || section == 11;
}

QVariantMap pageMap(const RoutePage &page)
{
    return {{u"source"_s, page.source}, {u"properties"_s, page.properties}};
}

QVariantMap menuEntry(const QString &icon, const QString &labelKey, int section)
{
    return {{u"icon"_s, icon}, {u"labelKey"_s, labelKey}, {u"section"_s, section}};
}

} // namespace

HomeShell::HomeShell(QObject *parent)
    : QObject(parent)
{
}

void HomeShell::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, _windowWidth))
        return;
    _windowWidth = width;
    if (width > 0) {
        const bool toDesktop = desktop();
        // The first layout is taken as it is; only a change between two layouts carries the selection
        // over, once the frame that built the new layout is done.
        if (_lastLayoutWasDesktop && *_lastLayoutWasDesktop != toDesktop)
            QTimer::singleShot(0, this, [this, toDesktop] { syncNavigationForLayout(toDesktop); });
        _lastLayoutWasDesktop = toDesktop;
    }
    Q_EMIT layoutChanged();
}

bool HomeShell::desktopSocialSelected() const
{
    return inSocialGroup(_desktopSection);
}

bool HomeShell::desktopTicketsSelected() const
{
    return inTicketsGroup(_desktopSection);
}

QString HomeShell::desktopBodyKey() const
{
    if (_desktopSection == 1)
        return libraryKey();
    if (!sectionSlot(_desktopSection))
        return u"feed"_s;
    return u"desk-%1-%2"_s.arg(_desktopSection).arg(_desktopSectionGeneration);
}

QString HomeShell::activityKey() const
{
    return u"act-"_s + QString::number(_activityTabGeneration);
}

QString HomeShell::ticketsKey() const
{
    return u"tix-"_s + QString::number(_ticketsTabGeneration);
}

QVariantMap HomeShell::desktopBody() const
{
    if (_desktopSection == 1) {
        QVariantMap body = libraryPage();
        body.insert(u"panelTitleKey"_s, QString());
        return body;
    }
    const SectionSlot *slot = sectionSlot(_desktopSection);
    if (!slot)
        return {{u"feed"_s, true}};
    QVariantMap body = pageMap(HomePageTable::embeddedPage(slot->page));
    body.insert(u"panelTitleKey"_s, slot->panelTitleKey);
    return body;
}

QVariantMap HomeShell::libraryPage() const
{
    return pageMap(
        HomePageTable::embeddedPage(Page::Library, {{u"initialBrowseQuery"_s, browseQueryToMap(_libraryBrowseQuery)}}));
}

QVariantMap HomeShell::ticketsPage() const
{
    return pageMap(HomePageTable::embeddedPage(Page::Tickets));
}

QVariantList HomeShell::libraryShortcuts() const
{
    // Labels are looked up by the view, so a language change relabels an open menu.
    QVariantList result;
    for (const LibraryShortcut &entry : libraryShortcutEntries())
        result.append(QVariantMap {{u"indented"_s, entry.indented}, {u"labelKey"_s, entry.labelKey}});
    return result;
}

QVariantList HomeShell::socialMenuEntries() const
{
    return {menuEntry(u"people"_s, u"membersLabel"_s, 3),
            menuEntry(u"star"_s, u"membersCommunityLatestRatingsTitle"_s, 5),
            menuEntry(u"rate_review"_s, u"membersCommunityLatestReviewsTitle"_s, 4),
            menuEntry(u"trophy"_s, u"userRankingTitle"_s, 8),
            menuEntry(u"bar_chart"_s, u"membersCommunityStatsTitle"_s, 6)};
}

QVariantList HomeShell::ticketsMenuEntries() const
{
    return {menuEntry(u"info"_s, u"ticketsHowItWorksTitle"_s, 9), menuEntry(u"ticket"_s, u"ticketsManageTitle"_s, 11),
            menuEntry(u"casino"_s, u"menuRoulette"_s, 2), menuEntry(u"quiz"_s, u"gamesQuizTitle"_s, comingSoonSection),
            menuEntry(u"receipt"_s, u"ticketHistoryTitle"_s, 7)};
}

void HomeShell::setPagerAttached(bool attached)
{
    if (attached == _pagerAttached)
        return;
    _pagerAttached = attached;
    Q_EMIT pagerAttachedChanged();
    if (attached && _pendingJump) {
        const int tab = *_pendingJump;
        _pendingJump.reset();
        Q_EMIT pagerMoveRequested(tab, false);
    }
}

void HomeShell::goDesktopMain(int section)
{
    Q_EMIT focusReleaseRequested();
    const bool same = section == _desktopSection;
    _desktopSection = section;
    if (section != 1)
        _libraryBrowseQuery.reset();
    if (same)
        ++_desktopSectionGeneration;
    Q_EMIT selectionChanged();
    // The feed has no key: coming back to it, or choosing it again, refreshes it instead.
    if (section == 0)
        Q_EMIT feedRefreshRequested(true);
}

void HomeShell::applyLibraryBrowse(std::optional<BrowseQuery> query)
{
    Q_EMIT focusReleaseRequested();
    const bool wide = desktop();
    _libraryBrowseQuery = std::move(query);
    // Raised every time, so the library restarts even on the query it already shows.
    ++_libraryViewGeneration;
    if (wide)
        _desktopSection = 1;
    else
        _mobileTabIndex = 1;
    Q_EMIT selectionChanged();
    if (!wide && _pagerAttached)
        Q_EMIT pagerMoveRequested(1, true);
}

void HomeShell::selectLibraryShortcut(int index)
{
    const QList<LibraryShortcut> entries = libraryShortcutEntries();
    if (index < 0 || index >= entries.size())
        return;
    applyLibraryBrowse(libraryShortcutQuery(entries.at(index).query));
}

void HomeShell::triggerTapped(DesktopHoverMenus::Menu menu)
{
    _menus.closeAll();
    switch (menu) {
    case DesktopHoverMenus::Menu::Library:
        showWholeLibrary();
        break;
    case DesktopHoverMenus::Menu::Social:
        goDesktopMain(3);
        break;
    case DesktopHoverMenus::Menu::Tickets:
        goDesktopMain(9);
        break;
    case DesktopHoverMenus::Menu::None:
        break;
    }
}

void HomeShell::menuEntryChosen(int section)
{
    _menus.closeAll();
    if (section == comingSoonSection)
        showComingSoon();
    else
        goDesktopMain(section);
}

void HomeShell::showComingSoon()
{
    QQmlEngine *engine = qmlEngine(this);
    if (UiKit *kit = engine ? UiKit::of(engine) : nullptr)
        kit->showCustomSnackBar(S::current()->gamesComingSoon());
}

void HomeShell::syncNavigationForLayout(bool toDesktop)
{
    if (toDesktop) {
        int section = 0;
        if (_mobileTabIndex == 1)
            section = 1;
        else if (_mobileTabIndex == 2)
            section = inSocialGroup(_desktopSection) ? _desktopSection : 3;
        else if (_mobileTabIndex == 3)
            section = inTicketsGroup(_desktopSection) ? _desktopSection : 2;
        if (section != _desktopSection) {
            _desktopSection = section;
            if (section != 1)
                _libraryBrowseQuery.reset();
            Q_EMIT selectionChanged();
        }
        return;
    }
    // The section itself stays, so a social or tickets section comes back when the window widens
    // again without a change of tab.
    int tab = 0;
    if (_desktopSection == 1)
        tab = 1;
    else if (inSocialGroup(_desktopSection))
        tab = 2;
    else if (inTicketsGroup(_desktopSection))
        tab = 3;
    if (tab != _mobileTabIndex) {
        _mobileTabIndex = tab;
        Q_EMIT selectionChanged();
    }
    if (_pagerAttached)
        Q_EMIT pagerMoveRequested(tab, false);
    else
        _pendingJump = tab;
}

void HomeShell::mobilePageChanged(int index)
{
    const bool refresh = index == 0 && _mobileTabIndex != 0;
    _mobileTabIndex = index;
    if (index != 1)
        _libraryBrowseQuery.reset();
    Q_EMIT selectionChanged();
    if (refresh)
        Q_EMIT feedRefreshRequested(true);
}

void HomeShell::mobileTabTapped(int index)
{
    if (index < 0 || index > 3)
        return;
    if (index != _mobileTabIndex) {
        if (index != 1 && _libraryBrowseQuery) {
            _libraryBrowseQuery.reset();
            Q_EMIT selectionChanged();
        }
        Q_EMIT pagerMoveRequested(index, true);
        return;
    }
    switch (index) {
    case 0:
        Q_EMIT feedRefreshRequested(true);
        break;
    case 1:
        showWholeLibrary();
        break;
    case 2:
        ++_activityTabGeneration;
        Q_EMIT selectionChanged();
        break;
    case 3:
        ++_ticketsTabGeneration;
        Q_EMIT selectionChanged();
        break;
    default:
        break;
    }
}

int HomeShell::bottomBarItemAt(qreal x, qreal width, bool rightToLeft)
{
    if (width <= 0 || x < 0 || x >= width)
        return -1;
    // The items are mirrored in a right-to-left layout; the Library item is still the second one.
    const qreal fromStart = rightToLeft ? width - x : x;
    return std::clamp(static_cast<int>(fromStart / (width / 4)), 0, 3);
}

bool HomeShell::bottomBarLongPressed(qreal x, qreal width, bool rightToLeft)
{
    if (bottomBarItemAt(x, width, rightToLeft) != 1)
        return false;
    Q_EMIT libraryShortcutsSheetRequested();
    return true;
}

void HomeShell::showExitAppDialog()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return;
    const S *s = S::current();
    DialogRequest *request = UiKit::of(engine)->showConfirmDialogGlobal(s->dialogCloseAppContent(),
                                                                        s->dialogCloseAppTitle(), QString(), true);
    connect(request, &KitRequest::finished, this, [this](const QVariant &confirmed) {
        QQmlEngine *owner = qmlEngine(this);
        if (confirmed.toBool() && owner)
            ShellServices::fromEngine(owner)->quitApplication();
    });
}
