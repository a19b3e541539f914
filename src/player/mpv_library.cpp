/*
 * Opens libmpv at run time and fills a table of its entry points, at most once per process.
 * functions() drives this: it passes the file name held in one static state to open(), which loads
 * the library and resolves each symbol, and keeps the resulting table or error in that state. A
 * failed attempt is remembered as well, so later calls return null without trying again.
 */
#include "player/mpv_library.h"

#include <QLibrary>

#include <clocale>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct LoadState
{
    QString fileName;
    std::optional<MpvFunctions> functions;
    bool tried = false;
    QString error;
};

LoadState &state()
{
    static LoadState loaded;
    return loaded;
}

// The cast takes its type from the target, so the compiler cannot notice a name paired with the
// wrong field.
template<typename Function> bool resolve(QLibrary &library, const char *name, Function &target, QString *error)
{
    target = reinterpret_cast<Function>(library.resolve(name));
    if (!target)
        *error = u"libmpv has no "_s + QString::fromLatin1(name);
    return target != nullptr;
}

std::optional<MpvFunctions> open(const QString &fileName, QString *error)
{
    std::setlocale(LC_NUMERIC, "C");
    // The library stays loaded for the process: its threads may outlive any one player.
    auto *library = fileName.isEmpty() ? new QLibrary(u"mpv"_s, 2) : new QLibrary(fileName);
    if (!library->load()) {
        *error = library->errorString();
        delete library;
        return std::nullopt;
    }
    MpvFunctions f;
    QLibrary &l = *library;
    // The chain stops at the first missing symbol, so the error names that one and the rest are
    // not looked up.
    const bool complete = resolve(l, "mpv_create", f.create, error) && resolve(l, "mpv_initialize", f.initialize, error)
        && resolve(l, "mpv_terminate_destroy", f.terminateDestroy, error)
        && resolve(l, "mpv_error_string", f.errorString, error)
        && resolve(l, "mpv_set_option_string", f.setOptionString, error)
        && resolve(l, "mpv_request_log_messages", f.requestLogMessages, error)
        && resolve(l, "mpv_observe_property", f.observeProperty, error)
        && resolve(l, "mpv_set_wakeup_callback", f.setWakeupCallback, error)
        && resolve(l, "mpv_set_property", f.setProperty, error)
        && resolve(l, "mpv_set_property_string", f.setPropertyString, error)
        && resolve(l, "mpv_get_property", f.getProperty, error)
        && resolve(l, "mpv_free_node_contents", f.freeNodeContents, error)
        && resolve(l, "mpv_command_node", f.commandNode, error)
        && resolve(l, "mpv_command_node_async", f.commandNodeAsync, error)
        && resolve(l, "mpv_wait_event", f.waitEvent, error)
        && resolve(l, "mpv_render_context_create", f.renderContextCreate, error)
        && resolve(l, "mpv_render_context_set_update_callback", f.renderContextSetUpdateCallback, error)
        && resolve(l, "mpv_render_context_update", f.renderContextUpdate, error)
        && resolve(l, "mpv_render_context_render", f.renderContextRender, error)
        && resolve(l, "mpv_render_context_free", f.renderContextFree, error);
    if (!complete)
        return std::nullopt;
    return f;
}

} // namespace

const MpvFunctions *MpvLibrary::functions()
{
    LoadState &loaded = state();
    if (!loaded.tried) {
        loaded.tried = true;
        loaded.functions = open(loaded.fileName, &loaded.error);
    }
    // The pointer leads into the static state, whose table is assigned only once, so a holder such
    // as MpvCore can keep referring to it.
    return loaded.functions ? &*loaded.functions : nullptr;
}

QString MpvLibrary::loadError()
{
    return state().error;
}

void MpvLibrary::setFileName(const QString &fileName)
{
    state().fileName = fileName;
}
