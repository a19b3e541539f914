#pragma once

#include "page/home/desktop/desktop_hover_menus.h"
#include "page/home/home_browse_query.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The home page's shell: which layout the window width gives, the selection in each layout and how it
/// follows the member from one to the other, the keys that restart embedded pages, the desktop menus'
/// choices and the narrow layout's pager and bottom bar rules. The page lays it out; the pager and the
/// menus report back here.
class HomeShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The width of the window in logical pixels; the page binds it. 0 until the window has one.
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged FINAL)
    /// The wide layout: the window is wider than 800 px.
    Q_PROPERTY(bool desktop READ desktop NOTIFY layoutChanged FINAL)
    /// The Social tab shows its cards as a column that shares the height (narrower than 600 px).
    Q_PROPERTY(bool activityCompact READ activityCompact NOTIFY layoutChanged FINAL)
    /// The narrow layout's page: 0 Home, 1 Library, 2 Social, 3 Tickets.
    Q_PROPERTY(int mobileTabIndex READ mobileTabIndex NOTIFY selectionChanged FINAL)
    /// The wide layout's section (0 feed, 1 library, 2 to 11 the embedded pages; there is no 10).
    Q_PROPERTY(int desktopSection READ desktopSection NOTIFY selectionChanged FINAL)
    /// The section is one of the Library menu's (1).
    Q_PROPERTY(bool desktopLibrarySelected READ desktopLibrarySelected NOTIFY selectionChanged FINAL)
    /// The section is one of the Social menu's (3, 4, 5, 6, 8).
    Q_PROPERTY(bool desktopSocialSelected READ desktopSocialSelected NOTIFY selectionChanged FINAL)
    /// The section is one of the Tickets menu's (2, 7, 9, 11).
    Q_PROPERTY(bool desktopTicketsSelected READ desktopTicketsSelected NOTIFY selectionChanged FINAL)
    /// Key of the embedded library page, e.g. "categoria=serie&estilos=anime#3" or "lib-all#0".
    Q_PROPERTY(QString libraryKey READ libraryKey NOTIFY selectionChanged FINAL)
    /// Key of the wide layout's body: "feed" (never restarted), the library key, or "desk-<n>-<generation>".
    Q_PROPERTY(QString desktopBodyKey READ desktopBodyKey NOTIFY selectionChanged FINAL)
    /// Key of the Social tab: "act-<generation>".
    Q_PROPERTY(QString activityKey READ activityKey NOTIFY selectionChanged FINAL)
    /// Key of the Tickets tab: "tix-<generation>".
    Q_PROPERTY(QString ticketsKey READ ticketsKey NOTIFY selectionChanged FINAL)
    /// The wide layout's body: {feed: true} for the feed, else {source, properties, panelTitleKey}, the
    /// title key empty for the sections shown without a titled panel.
    Q_PROPERTY(QVariantMap desktopBody READ desktopBody NOTIFY selectionChanged FINAL)
    /// The embedded library page {source, properties}: its browse query, and no app bar of its own.
    Q_PROPERTY(QVariantMap libraryPage READ libraryPage NOTIFY selectionChanged FINAL)
    /// The Tickets tab's page {source, properties}.
    Q_PROPERTY(QVariantMap ticketsPage READ ticketsPage CONSTANT FINAL)
    /// The twelve library shortcuts: {indented, labelKey}.
    Q_PROPERTY(QVariantList libraryShortcuts READ libraryShortcuts CONSTANT FINAL)
    /// Entries of the Social menu: {icon, labelKey, section}.
    Q_PROPERTY(QVariantList socialMenuEntries READ socialMenuEntries CONSTANT FINAL)
    /// Entries of the Tickets menu: {icon, labelKey, section}; section -1 is the quiz, which only says
    /// that it is coming soon.
    Q_PROPERTY(QVariantList ticketsMenuEntries READ ticketsMenuEntries CONSTANT FINAL)
    /// The desktop hover menus.
    Q_PROPERTY(DesktopHoverMenus *menus READ menus CONSTANT FINAL)
    /// The narrow layout's pager exists; the page sets it.
    Q_PROPERTY(bool pagerAttached READ pagerAttached WRITE setPagerAttached NOTIFY pagerAttachedChanged FINAL)

public:
    /// The layout is wide above this width.
    static constexpr qreal desktopAbove = 800;
    /// The Social tab's cards share the height below this width.
    static constexpr qreal activityFillHeightBelow = 600;
    /// The section the quiz entry stands for: none.
    static constexpr int comingSoonSection = -1;

    explicit HomeShell(QObject *parent = nullptr);

    qreal windowWidth() const { return _windowWidth; }
    void setWindowWidth(qreal width);
    bool desktop() const { return _windowWidth > desktopAbove; }
    bool activityCompact() const { return _windowWidth < activityFillHeightBelow; }
    int mobileTabIndex() const { return _mobileTabIndex; }
    int desktopSection() const { return _desktopSection; }
    bool desktopLibrarySelected() const { return _desktopSection == 1; }
    bool desktopSocialSelected() const;
    bool desktopTicketsSelected() const;
    QString libraryKey() const { return libraryPageKey(_libraryBrowseQuery, _libraryViewGeneration); }
    QString desktopBodyKey() const;
    QString activityKey() const;
    QString ticketsKey() const;
    QVariantMap desktopBody() const;
    QVariantMap libraryPage() const;
    QVariantMap ticketsPage() const;
    QVariantList libraryShortcuts() const;
    QVariantList socialMenuEntries() const;
    QVariantList ticketsMenuEntries() const;
    DesktopHoverMenus *menus() { return &_menus; }
    bool pagerAttached() const { return _pagerAttached; }
    void setPagerAttached(bool attached);

    const std::optional<BrowseQuery> &libraryBrowseQuery() const { return _libraryBrowseQuery; }
    int desktopSectionGeneration() const { return _desktopSectionGeneration; }

    /// Shows the library restarted with `query` (none: the whole catalogue) in the current layout.
    void applyLibraryBrowse(std::optional<BrowseQuery> query);
    /// Carries the selection over to the layout the window has just changed to.
    void syncNavigationForLayout(bool toDesktop);

    /// Selects a wide-layout section; choosing the shown one again restarts its page, and the feed is
    /// refreshed softly instead.
    Q_INVOKABLE void goDesktopMain(int section);
    /// The library on the whole catalogue, restarted.
    Q_INVOKABLE void showWholeLibrary() { applyLibraryBrowse(std::nullopt); }
    /// Applies the shortcut at `index` of `libraryShortcuts`.
    Q_INVOKABLE void selectLibraryShortcut(int index);
    /// A click on a menu trigger: closes every menu and goes to the menu's main page.
    Q_INVOKABLE void triggerTapped(DesktopHoverMenus::Menu menu);
    /// An entry of the Social or Tickets menu was chosen.
    Q_INVOKABLE void menuEntryChosen(int section);
    /// The pager settled on page `index`, by a drag or a move it was asked for.
    Q_INVOKABLE void mobilePageChanged(int index);
    /// A tap on item `index` of the bottom bar.
    Q_INVOKABLE void mobileTabTapped(int index);
    /// The bottom-bar item under `x` on a bar `width` wide: four equal parts, counted from the right in
    /// a right-to-left layout; -1 off the bar or on a bar without width.
    Q_INVOKABLE static int bottomBarItemAt(qreal x, qreal width, bool rightToLeft);
    /// A long press at `x` on the bottom bar: on the Library item it opens the shortcuts sheet. True
    /// when it did.
    Q_INVOKABLE bool bottomBarLongPressed(qreal x, qreal width, bool rightToLeft);
    /// Asks before the application closes; a confirmation closes it.
    Q_INVOKABLE void showExitAppDialog();

Q_SIGNALS:
    void layoutChanged();
    void selectionChanged();
    void pagerAttachedChanged();
    /// The feed should reload; `soft` keeps what it shows meanwhile.
    void feedRefreshRequested(bool soft);
    /// The pager should move to `index`, animated (250 ms, ease in and out) or at once.
    void pagerMoveRequested(int index, bool animated);
    /// The narrow layout's library shortcuts sheet should open.
    void libraryShortcutsSheetRequested();
    /// The keyboard focus should leave whatever field holds it.
    void focusReleaseRequested();

private:
    void showComingSoon();

    qreal _windowWidth = 0;
    std::optional<bool> _lastLayoutWasDesktop;
    int _mobileTabIndex = 0;
    int _desktopSection = 0;
    std::optional<BrowseQuery> _libraryBrowseQuery;
    int _libraryViewGeneration = 0;
    int _desktopSectionGeneration = 0;
    int _activityTabGeneration = 0;
    int _ticketsTabGeneration = 0;
    bool _pagerAttached = false;
    std::optional<int> _pendingJump;
    DesktopHoverMenus _menus;
};
