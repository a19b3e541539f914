/*
 * Ends a listener's delivery by clearing the shared flag, then running the detach callback at most
 * once.
 */
#include "cast_engine/core/subscription.h"

namespace cast_engine {

Subscription::Subscription(std::shared_ptr<detail::ListenerState> state)
    : _state(std::move(state))
{
}

Subscription &Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        cancel();
        _state = std::move(other._state);
    }
    return *this;
}

Subscription::~Subscription()
{
    cancel();
}

void Subscription::cancel()
{
    if (!_state)
        return;
    // Emptying the handle first makes a repeated cancel() from within detach() return at once.
    const auto state = std::move(_state);
    if (!state->active)
        return;
    state->active = false;
    if (const auto detach = std::move(state->detach))
        detach();
}

bool Subscription::isActive() const
{
    return _state && _state->active;
}

} // namespace cast_engine
