/*
 * Guards the state of a session: a requested move is checked against a fixed table, and an
 * accepted one is stored and then announced on the state source.
 */
#include "cast_engine/src/core/session_state_machine.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

bool isAllowed(SessionState from, SessionState to)
{
    using enum SessionState;
    // Disconnecting is allowed from every state, so ending a session cannot be refused.
    if (to == disconnected)
        return true;
    switch (from) {
    case disconnected:
        return to == connecting;
    case connecting:
        return to == connected;
    case connected:
        return to == loading;
    case loading:
        return to == playing || to == buffering || to == paused || to == idle;
    case playing:
        return to == paused || to == buffering || to == idle || to == loading;
    case paused:
        return to == playing || to == idle || to == loading;
    case buffering:
        return to == playing || to == loading || to == paused;
    case idle:
        return to == loading || to == buffering || to == playing || to == paused;
    }
    return false;
}

} // namespace

bool SessionStateMachine::canTransitionTo(SessionState target) const
{
    return isAllowed(_state, target);
}

void SessionStateMachine::transitionTo(SessionState target)
{
    // Repeating the current state is silently accepted and announces nothing, although
    // canTransitionTo() answers false for playing to playing.
    if (target == _state)
        return;
    if (!canTransitionTo(target))
        throw StateError(u"Invalid transition from "_s + textForm(_state) + u" to "_s + textForm(target));
    // Stored before it is announced, so a listener that reads the state back sees the new one.
    _state = target;
    _stateSource.add(target);
}

} // namespace cast_engine
