#pragma once

#include "page/settings/media/media_server_status_model.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

/// The "Reelmonde servers" section of "My content": loads the member's media servers from the site, hands
/// them to the registry, then checks each one in list order, one at a time, whether it answers from this
/// computer and accepts the token held here. Edits nothing and never asks the site for a token.
class MediaNasSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The site's list is being loaded.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// The servers' checks run.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    /// Neither loading nor checking: the refresh button is enabled.
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY canRefreshChanged FINAL)
    /// Shown in place of the list when it could not be loaded; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
    /// The servers and their statuses.
    Q_PROPERTY(MediaServerStatusModel *servers READ servers CONSTANT FINAL)

public:
    explicit MediaNasSettingsController(QObject *parent = nullptr);

    bool loading() const { return _loading; }
    bool refreshing() const { return _refreshing; }
    bool canRefresh() const { return !_loading && !_refreshing; }
    QString errorText() const { return _errorText; }
    MediaServerStatusModel *servers() { return &_servers; }

    /// Loads the list again and checks every server; does nothing while a load or a check runs.
    Q_INVOKABLE void refresh();
    /// Loads the list and checks every server (the section calls it once it is shown).
    Q_INVOKABLE void load();

Q_SIGNALS:
    void loadingChanged();
    void refreshingChanged();
    void canRefreshChanged();
    void errorTextChanged();

private:
    void apply(const QVariantMap &answer);
    QCoro::Task<> checkStatuses(int generation);
    void setLoading(bool loading);
    void setRefreshing(bool refreshing);
    void setErrorText(const QString &text);

    MediaServerStatusModel _servers;
    bool _loading = true;
    bool _refreshing = false;
    QString _errorText;
    int _generation = 0;
};
