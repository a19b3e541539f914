/*
 * Keeps the table of permitted moves and applies it to each requested change. A session passes
 * from Disconnected through Connecting and Connected to Loading before it can first reach a
 * playback state.
 */
#include "cast_engine/core/session_state_machine.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

bool isAllowed(SessionState from, SessionState to)
{
    using enum SessionState;
    if (to == Disconnected)
        return true;
    switch (from) {
    case Disconnected:
        return to == Connecting;
    case Connecting:
        return to == Connected;
    case Connected:
        return to == Loading;
    case Loading:
        return to == Playing || to == Buffering || to == Paused || to == Idle;
    case Playing:
        return to == Paused || to == Buffering || to == Idle || to == Loading;
    case Paused:
        return to == Playing || to == Idle || to == Loading;
    // Idle is not reachable directly from here; such a request throws.
    case Buffering:
        return to == Playing || to == Loading || to == Paused;
    case Idle:
        return to == Loading || to == Buffering || to == Playing || to == Paused;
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
    // Must precede the table check, which has no entry for Playing to Playing and would throw.
    if (target == _state)
        return;
    if (!canTransitionTo(target))
        throw StateError(u"Invalid transition from "_s + textForm(_state) + u" to "_s + textForm(target));
    // Stored before publishing, so a listener that reads state() sees the new value.
    _state = target;
    _stateSource.add(target);
}

} // namespace cast_engine
