#pragma once

#include <functional>
#include <memory>

namespace cast_engine {

namespace detail {

/// Shared between a listener's handle and the stream that feeds it: events queued for delivery check
/// `active` when they run, so a cancelled listener hears nothing more, not even events already queued.
struct ListenerState
{
    bool active = true;
    std::function<void()> detach;
};

} // namespace detail

/// A listener's handle on an EventStream. Destroying it cancels the subscription, so a member
/// Subscription ends the delivery to its owner when the owner goes away.
class [[nodiscard]] Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::ListenerState> state);
    Subscription(Subscription &&other) noexcept = default;
    Subscription &operator=(Subscription &&other) noexcept;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription();

    /// Stops delivery at once, including events already queued. Harmless when already cancelled or
    /// after the stream ended.
    void cancel();
    /// True until cancel() or until the end of the stream has been delivered.
    bool isActive() const;

private:
    std::shared_ptr<detail::ListenerState> _state;
};

} // namespace cast_engine
