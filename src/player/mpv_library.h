#pragma once

#include <QString>

#include <mpv/client.h>
#include <mpv/render.h>

/// The entry points of libmpv the player uses, resolved from the library once it is opened.
struct MpvFunctions
{
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_set_property) setProperty = nullptr;
    decltype(&::mpv_set_property_string) setPropertyString = nullptr;
    decltype(&::mpv_get_property) getProperty = nullptr;
    decltype(&::mpv_free_node_contents) freeNodeContents = nullptr;
    decltype(&::mpv_command_node) commandNode = nullptr;
    decltype(&::mpv_command_node_async) commandNodeAsync = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&::mpv_render_context_render) renderContextRender = nullptr;
    decltype(&::mpv_render_context_free) renderContextFree = nullptr;
};

/// libmpv, opened when the player first needs it instead of when the process starts: the library pulls in
/// some 230 shared libraries whose loading and symbol binding cost more than the rest of the start-up to
/// the first frame, and most sessions never play a film. Opened and used on the interface thread (the
/// render thread only calls functions the player's handle was made with).
class MpvLibrary
{
public:
    /// The library's functions, opening it on the first call with LC_NUMERIC set to "C" (libmpv refuses
    /// any other number format); null when it cannot be opened or lacks a function, and stays so.
    static const MpvFunctions *functions();
    /// Why the library could not be opened; empty while it is open or not tried.
    static QString loadError();
    /// The file to open instead of the system's "libmpv.so.2"; heard only before the first functions().
    static void setFileName(const QString &fileName);
};
