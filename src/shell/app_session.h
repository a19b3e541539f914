#pragma once

#include "model/member/reelmonde_user.h"
#include "shell/session_gate.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class SessionBackend;

/// The one owner of the member's session: the bearer token and the signed-in member of AppState, the token
/// in the secure store and the cached member. A sign-in is adopted (kept in the stores) or held (this run
/// only), restored from the secure store, and cleared at sign-out; nothing else writes the token. Lives for
/// the process on the interface thread; the stores and the site are reached through `backend`, which must
/// outlive it.
class AppSession : public SessionGate
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AppSession(SessionBackend *backend, QObject *parent = nullptr);

    static AppSession *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    bool isSignedIn() const override;
    QCoro::Task<bool> restoreSession() override;

    /// Restores the stored sign-in: true when the site accepted the stored token. A secure store that cannot
    /// be read throws; the site never makes it fail. A token the site refuses is removed from the store.
    QCoro::Task<bool> restore();
    /// Makes the member of a complete sign-in or registration current, each step awaited before the next:
    /// the token (kept in the secure store when `keep`, else held for this run only, after removing an
    /// earlier stored sign-in), the member and the cached member (only when kept). It completes then, so the
    /// home page can open at once; the member's media servers load behind it. Only a secure store that
    /// cannot be written fails, and then nothing has changed.
    QCoro::Task<> adopt(QString token, ReelmondeUser member, bool keep);
    /// Ends the sign-in: the media servers' tokens (once a load behind a sign-in has ended), the site's
    /// session, the token and member in memory, the stored token and the cached member, in that order. Store
    /// failures reach the caller.
    QCoro::Task<> signOut();
    /// Announces a change of the signed-in member made in AppState.
    void notifySignInChanged();

    /// The one way a page changes the signed-in member: a newer record from the site (a language change, a
    /// purchase), kept in the cache as AppState::updateCurrentUser does.
    static void updateMember(const ReelmondeUser &member);
    /// The member record of a site answer (its "user" object, as a map), adopted as updateMember does; false,
    /// with the member unchanged, when the record cannot be read.
    static bool adoptMemberRecord(const QVariantMap &user);

Q_SIGNALS:
    /// A load of the media servers that ran behind a sign-in has ended.
    void mediaServersLoadedBehind();

private:
    void cacheMember(const ReelmondeUser &member);
    QCoro::Task<> loadMediaServersBehind();

    SessionBackend *_backend;
    bool _lastSignedIn = false;
    int _serverLoadsBehind = 0;
};
