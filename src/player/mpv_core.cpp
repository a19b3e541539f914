/*
 * Ties a libmpv handle to this object's lifetime, terminating it on destruction.
 */
#include "player/mpv_core.h"

MpvCore::MpvCore(const MpvFunctions &api, mpv_handle *handle)
    : _api(api)
    , _handle(handle)
{
}

MpvCore::~MpvCore()
{
    if (_handle)
        _api.terminateDestroy(_handle);
}
