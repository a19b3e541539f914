#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

/// What the router's sign-in redirect needs of the session: whether a member is signed in now, and
/// an attempt to restore the stored sign-in.
class SessionGate : public QObject
{
    Q_OBJECT
    /// True while a member is signed in.
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY signedInChanged FINAL)

public:
    using QObject::QObject;

    virtual bool isSignedIn() const = 0;
    /// True when a stored sign-in was restored; never fails because of the site.
    virtual QCoro::Task<bool> restoreSession() = 0;

Q_SIGNALS:
    void signedInChanged();
};
