#pragma once

#include "api/page_request_timeout.h"
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

/// The badges of one member for the About tab: asked once per member id, kept while the tab lives. Any
/// failure (refused, unreachable, timed out, no member) shows the section's own failure text, never the
/// site's.
class UserProfileBadgesState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(int userId READ userId WRITE setUserId NOTIFY userIdChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged FINAL)
    /// The categories (ReelmondeBadgeProgress) in the site's order.
    Q_PROPERTY(QVariantList badges READ badges NOTIFY stateChanged FINAL)
    /// "No se pudieron cargar las insignias".
    Q_PROPERTY(QString failureText READ failureText CONSTANT FINAL)

public:
    static constexpr std::chrono::milliseconds defaultRequestTimeout = pageRequestTimeout;

    explicit UserProfileBadgesState(QObject *parent = nullptr);
    ~UserProfileBadgesState() override;

    void classBegin() override { }
    void componentComplete() override;

    int userId() const { return _userId; }
    void setUserId(int userId);
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    QVariantList badges() const { return _badges; }
    static QString failureText();

    /// A request silent this long fails; zero waits forever.
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

Q_SIGNALS:
    void userIdChanged();
    void stateChanged();

private:
    void load();
    void finish(bool ok, const QVariantList &badges);

    int _userId = 0;
    bool _completed = false;
    bool _loading = true;
    bool _failed = false;
    QVariantList _badges;
    /// Raised by every load; only the latest one's answer lands.
    quint64 _serial = 0;
    std::chrono::milliseconds _timeout = defaultRequestTimeout;
};
