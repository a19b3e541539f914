#pragma once

#include "shell/session_gate.h"

#include <QCoro/QCoroTimer>

#include <chrono>

// A session whose stored sign-in is valid or not; the restore answers on a later turn of the loop,
// as the token check does.
class FakeSessionGate : public SessionGate
{
    Q_OBJECT

public:
    bool signedIn = false;
    bool storedSignInValid = false;
    int restoreCalls = 0;

    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<bool> restoreSession() override
    {
        ++restoreCalls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        signedIn = storedSignInValid;
        co_return signedIn;
    }
};
