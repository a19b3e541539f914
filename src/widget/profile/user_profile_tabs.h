#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The profile tab kit's rules for QML: the failure view by code, the sort labels and the sort bar's heading.
/// Profile tabs, community pages and the ticket history share them.
class UserProfileTabs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// "blocked" or "interaction_blocked", trimmed.
    Q_INVOKABLE static bool loadIsBlocked(const QString &code);
    /// The view of a failed load: "kind" ("blocked", "locked" or "error"), "icon", "title", "subtitle".
    Q_INVOKABLE static QVariantMap failureView(const QString &code, const QString &message);
    Q_INVOKABLE static QString watchSortLabel(const QString &key);
    Q_INVOKABLE static QString ratingSortLabel(const QString &key);
    Q_INVOKABLE static QString reviewSortLabel(const QString &key);
    /// The heading, then the count (null for none) and the repeat count (null, or 0 for none).
    Q_INVOKABLE static QString headingText(const QString &heading, const QVariant &count,
                                           const QVariant &repeatCount = {});
};
