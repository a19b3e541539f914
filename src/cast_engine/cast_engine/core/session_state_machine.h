#pragma once

#include "cast_engine/core/cast_enums.h"
#include "cast_engine/core/event_stream.h"

namespace cast_engine {

/// The single owner of a session's state. Every accepted change is published on stateStream; a request
/// for the current state is a no-op and a move the table refuses raises a StateError.
class SessionStateMachine
{
public:
    SessionState state() const { return _state; }
    /// Broadcast; see event_stream.h for delivery.
    EventStream<SessionState> stateStream() const { return _stateSource.stream(); }

    /// True for disconnected from anywhere, otherwise when the table allows current -> target.
    bool canTransitionTo(SessionState target) const;
    void transitionTo(SessionState target);

private:
    SessionState _state = SessionState::Disconnected;
    EventSource<SessionState> _stateSource;
};

} // namespace cast_engine
