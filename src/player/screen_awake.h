#pragma once

/// Keeps the display from sleeping while a video plays. The player page asks for it while it plays and
/// lets go when it stops or goes away. A platform without such a service gives the page no keeper.
class ScreenAwake
{
public:
    virtual ~ScreenAwake() = default;
    /// True while the screen must stay awake.
    virtual void setKeepAwake(bool awake) = 0;
};
