#pragma once

#include <QObject>

#include "player/mpv_library.h"

/// One libmpv handle, shared by the player that drives it and the renderer that draws its picture, so that
/// the handle outlives the render context made on it (libmpv requires the context to be freed first).
/// Destroyed by whichever owner lets go last: the player on the interface thread, or the renderer on the
/// scene graph's render thread. Its signals may be emitted on libmpv's or the render thread; receivers on
/// the interface thread get them queued.
class MpvCore : public QObject
{
    Q_OBJECT

public:
    /// Takes ownership of a created (not necessarily initialised) handle, made with the given functions.
    MpvCore(const MpvFunctions &api, mpv_handle *handle);
    ~MpvCore() override;

    mpv_handle *handle() const { return _handle; }
    /// The library's functions, for the renderer.
    const MpvFunctions &api() const { return _api; }

Q_SIGNALS:
    /// libmpv has a new frame to draw (emitted on libmpv's thread).
    void frameReady();
    /// A frame carrying a picture was drawn (emitted on the render thread).
    void frameDrawn();
    /// The render context exists: libmpv's video output can start (emitted on the render thread).
    void renderContextReady();
    /// No render context can be made (no OpenGL scene graph, or libmpv refused it).
    void renderContextUnavailable();

private:
    const MpvFunctions &_api;
    mpv_handle *_handle;
};
