#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

namespace reelmonde {

/// What the router's sign-in redirect needs of the session: whether a member is signed in now, and
/// an attempt to restore the stored sign-in.
class SessionGate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isSignedIn() const = 0;
    /// True when a stored sign-in was restored; never fails because of the site.
    virtual QCoro::Task<bool> restoreSession() = 0;
};

} // namespace reelmonde
