#pragma once

#include "model/member/reelmonde_user.h"
#include "widget/kit/load/load_state.h"
#include "widget/kit/load/request_turn.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

/// The soulmates of one member, for the soulmates sheet: one page of at most 128 members the site finds
/// closest by rating affinity, in the site's order, each with its affinity line; the empty panel tells
/// whether the member may have soulmates at all. Set `memberId`, then `load()`.
class SoulmatesSheetBodyState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int memberId READ memberId WRITE setMemberId NOTIFY changed FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    /// The failure of the load; empty when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
    /// The rows: {userId, title, avatarUrl, subtitle, trailingText, trailingBold}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    /// The empty panel's subtitle.
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed FINAL)

public:
    static constexpr int perPage = 128;

    explicit SoulmatesSheetBodyState(QObject *parent = nullptr);

    int memberId() const { return _memberId; }
    void setMemberId(int id);
    /// Before the first load, as while one runs.
    bool loading() const { return !_state.loaded() && !_state.failed(); }
    QString errorText() const { return _state.errorText(); }
    QVariantList rows() const;
    QString emptySubtitle() const;
    const QList<ReelmondeUser> &users() const { return _users; }

    /// A request the site leaves unanswered fails after this long (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _turn.setTimeout(timeout); }

    /// Loads the soulmates (again).
    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();

Q_SIGNALS:
    void changed();

private:
    void apply(const QVariantMap &answer);

    int _memberId = 0;
    LoadState _state;
    QList<ReelmondeUser> _users;
    std::optional<QVariantMap> _soulmatesMeta;
    RequestTurn _turn {this};
};
