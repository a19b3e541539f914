#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SheetRequest;
class UiKit;

/// What the entry page's list sheets share: the entry they act on, the opener's change action, the kit their
/// dialogs and snack bars go through, the item snack bars open from, and whether the sheet is still shown
/// (answers that arrive after it closed are dropped).
class LibraryEntrySheetPanel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(int entryId READ entryId CONSTANT FINAL)
    /// The item snack bars open from (the sheet's content), so that they show above the sheet.
    Q_PROPERTY(QQuickItem *contextItem READ contextItem WRITE setContextItem NOTIFY contextItemChanged FINAL)

public:
    int entryId() const { return _entryId; }
    QQuickItem *contextItem() const { return _context; }
    void setContextItem(QQuickItem *item);
    /// The sheet that shows the panel; the panel counts as closed once it is finished.
    void setSheet(SheetRequest *sheet);
    /// The panel is no longer shown: later answers are dropped (tests close it without a sheet).
    void close();
    bool shown() const;

Q_SIGNALS:
    void contextItemChanged();

protected:
    LibraryEntrySheetPanel(int entryId, std::function<void()> onChange, UiKit *kit, QObject *parent);

    int _entryId;
    std::function<void()> _onChange;
    QPointer<UiKit> _kit;
    QPointer<QQuickItem> _context;
    QPointer<SheetRequest> _sheet;

private:
    bool _closed = false;
};
