#pragma once

#include "shell/routing/app_navigation.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

/// What every page with an editing mode shares: the mode, the back action held back while editing, and the
/// unsaved-changes question asked instead ("No" drops the changes, "Yes" saves them). The page counts as
/// holding changes for as long as it is editing. After the question asked on leaving, the page closes, except
/// when the save failed: then it stays open in editing mode with every change, and the failure's message is
/// shown. Subclasses say how to save and how to drop the changes.
class EditingPageController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS

    /// The page is in editing mode.
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged FINAL)
    /// The unsaved-changes question is open.
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged FINAL)

public:
    explicit EditingPageController(QObject *parent = nullptr);

    void classBegin() override { }
    /// Takes the kit and navigation of the page's engine unless a test set them.
    void componentComplete() override;

    bool editing() const { return _editing; }
    void setEditing(bool editing);
    bool asking() const { return _asking; }

    void setUiKit(UiKit *kit) { _kit = kit; }
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }

    /// The pencil: switches to editing.
    Q_INVOKABLE void startEditing() { setEditing(true); }
    /// The cross: asks the unsaved-changes question; the page stays open.
    Q_INVOKABLE void cancelEditing();
    /// The back action: closes the page at once in viewing mode; while editing asks first.
    Q_INVOKABLE void requestBack();

Q_SIGNALS:
    void editingChanged();
    void askingChanged();
    /// The page closed itself (after a back action).
    void closed();

protected:
    /// Saves the changes; true when they were stored. `useBlockingLoader` is false when the question's own
    /// buttons show the progress.
    virtual QCoro::Task<bool> saveChanges(bool useBlockingLoader) = 0;
    /// Drops every change and returns to viewing mode.
    virtual void discardChanges() = 0;

    QPointer<UiKit> _kit;
    QPointer<AppNavigation> _navigation;

private:
    QCoro::Task<> ask(bool closeAfterwards);
    static QCoro::Task<> discardFor(QPointer<EditingPageController> page);
    static QCoro::Task<bool> saveFor(QPointer<EditingPageController> page);
    void closePage();
    void setAsking(bool asking);

    bool _editing = false;
    bool _asking = false;
};
