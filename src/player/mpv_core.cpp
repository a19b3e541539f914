#include "player/mpv_core.h"

MpvCore::MpvCore(mpv_handle *handle)
    : _handle(handle)
{
}

MpvCore::~MpvCore()
{
    if (_handle)
        mpv_terminate_destroy(_handle);
}
