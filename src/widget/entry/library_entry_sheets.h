#pragma once

#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// The entry page's sheets for QML: the members of a system list, the redeemers of its content, the member's watch
/// dates and the member's custom lists. Each opens from `context` (an item of the opening page) and returns at once;
/// `onChange`, when callable, runs after every change the sheet saved.
class LibraryEntrySheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LibraryEntrySheets(QObject *parent = nullptr);

    Q_INVOKABLE void showListMembers(QQuickItem *context, const QString &listKey, int entryId);
    /// The members who redeemed the entry's content in `mode` ("online" or "download").
    Q_INVOKABLE void showContentRedeemers(QQuickItem *context, const QString &mode, int entryId);
    Q_INVOKABLE void showWatched(QQuickItem *context, int entryId, const QJSValue &onChange = {});
    Q_INVOKABLE void showCustomLists(QQuickItem *context, int entryId, const QJSValue &onChange = {});
};
