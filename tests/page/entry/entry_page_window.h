#pragma once

#include "page/entry/library_entry_navigator_controller.h"
#include "support/kit_window.h"
#include "support/test_deadline.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QPointer>
#include <QQmlContext>
#include <QTest>

#include <functional>

/// An entry page filling a real window on the kit window's ground, with what the tests of its sheets share:
/// its controller, a wait for the data a test needs, and the sheets the page asks for.
class EntryPageWindow
{
public:
    explicit EntryPageWindow(KitWindow &w)
        : _w(w)
    {
    }

    /// Opens the page, 900 px high, at `width` in the dark or light theme on `context` (the kit window's new
    /// engine, with the test's own context properties set). `pageProperties` are QML lines inside the page
    /// (its opening entry, the slots it replaces); `components` QML the window declares before the page.
    bool show(QQmlContext *context, int width, bool dark, const QString &pageProperties, const QString &components = {})
    {
        context->setContextProperty(QStringLiteral("darkTheme"), dark);
        context->setContextProperty(QStringLiteral("windowWidth"), width);
        const QString qml = QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Entry
ApplicationWindow {
    visible: true
    width: windowWidth
    height: 900
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme
%1
    LibraryEntryNavigatorPage {
        objectName: "page"
        anchors.fill: parent
%2
    }
    OverlayHost {}
}
)")
                                .arg(components, pageProperties);
        _sheets.clear();
        if (!_w.show(qml))
            return false;
        // The kit is made with the window: its requests can be heard only now.
        QObject::connect(UiKit::of(_w.engine.get()), &UiKit::sheetRequested, _w.engine.get(),
                         [this](SheetRequest *request) { _sheets.append(request); });
        return true;
    }

    LibraryEntryNavigatorController *controller() const
    {
        QQuickItem *page = _w.window ? _w.window->findChild<QQuickItem *>(QStringLiteral("page")) : nullptr;
        return page ? page->property("controller").value<LibraryEntryNavigatorController *>() : nullptr;
    }

    /// Waits up to 8 s until the page's controller exists and `ready` holds for it and its cache.
    bool waitUntil(const std::function<bool(LibraryEntryNavigatorController &, EntryDataCache &)> &ready) const
    {
        return waitFor(
            [this, &ready] {
                LibraryEntryNavigatorController *c = controller();
                return c && ready(*c, *c->cache());
            },
            8000);
    }

    /// The sheets the page asked for since it was shown (or since the last `closeSheets`), in order.
    QList<QPointer<SheetRequest>> &sheets() { return _sheets; }

    /// Waits until a sheet has faded in (150 ms) and its panel is placed, with a height.
    bool sheetShown() const
    {
        return waitFor(
            [this] {
                QQuickItem *panel = _w.item(QStringLiteral("sheetPanel"));
                return panel && panel->height() > 80 && panel->opacity() >= 1;
            },
            5000);
    }

    /// Dismisses the sheets still open and waits until none shows.
    bool closeSheets()
    {
        for (const QPointer<SheetRequest> &sheet : std::as_const(_sheets)) {
            if (sheet && !sheet->done())
                sheet->dismiss();
        }
        _sheets.clear();
        return waitFor([this] { return _w.item(QStringLiteral("sheetPanel")) == nullptr; }, 5000);
    }

private:
    KitWindow &_w;
    QList<QPointer<SheetRequest>> _sheets;
};
