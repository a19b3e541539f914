/*
 * Carries a player's video into the Qt Quick scene. The item holds a shared core on the interface
 * thread; the renderer takes its own share in `synchronize`, makes a libmpv render context at the
 * first `render` that needs one, and draws into the item's framebuffer object. A new frame reaches
 * the item as `frameReady`, whose `update` leads to the next `synchronize` and `render`; a drawn
 * one comes back as `frameDrawn` and is counted. Both signals are connected queued because they
 * are emitted off the interface thread.
 */
#include "player/mpv_video_item.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include <mpv/render_gl.h>

namespace {

// Resolves against the context current on the calling thread, so a lookup made where none is
// current gives null.
void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

void onRenderUpdate(void *context)
{
    // Runs on libmpv's thread; the item hears it queued.
    Q_EMIT static_cast<MpvCore *>(context)->frameReady();
}

// Lives on the render thread with the OpenGL context current in every call.
class MpvVideoRenderer : public QQuickFramebufferObject::Renderer
{
public:
    // The body runs before `_core` is destroyed, so the handle is still there while the context is
    // freed.
    ~MpvVideoRenderer() override { freeContext(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        _window = item->window();
        std::shared_ptr<MpvCore> core = static_cast<MpvVideoItem *>(item)->core();
        // A changed core frees the old context while `_core` still names the core it was made on;
        // assigning first would free it through the wrong one.
        if (core != _core) {
            freeContext();
            _core = std::move(core);
        }
    }

    void render() override
    {
        QOpenGLFramebufferObject *target = framebufferObject();
        if (!_core || !makeContext()) {
            QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
            QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        // The last field is the internal format; 0 tells libmpv that it is unknown.
        mpv_opengl_fbo fbo {int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        // Asked before drawing, because the flags tell whether a new frame is due. A repaint for
        // another reason, such as a resize, draws the picture again but is not counted.
        const uint64_t flags = _core->api().renderContextUpdate(_context);
        _core->api().renderContextRender(_context, params);
        // libmpv leaves OpenGL state changed, and the scene graph draws the rest of the window
        // with the same context.
        if (_window)
            QQuickOpenGLUtils::resetOpenGLState();
        if (flags & MPV_RENDER_UPDATE_FRAME)
            Q_EMIT _core->frameDrawn();
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        // Qt Quick takes ownership and asks again when the size changes.
        return new QOpenGLFramebufferObject(size);
    }

private:
    // Waits for the first render because creation needs a current OpenGL context; later calls find
    // `_context` set and return at once.
    bool makeContext()
    {
        if (_context)
            return true;
        mpv_opengl_init_params gl {};
        gl.get_proc_address = &procAddress;
        // A writable array, since the parameter's data pointer is not const.
        char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (const int error = _core->api().renderContextCreate(&_context, _core->handle(), params); error < 0) {
            qCWarning(lcPlayer) << "libmpv's OpenGL renderer could not be made:" << _core->api().errorString(error);
            _context = nullptr;
            Q_EMIT _core->renderContextUnavailable();
            _core.reset();
            return false;
        }
        // The callback gets a bare pointer; the renderer's share in `_core` keeps it valid until
        // the context is freed.
        _core->api().renderContextSetUpdateCallback(_context, &onRenderUpdate, _core.get());
        Q_EMIT _core->renderContextReady();
        return true;
    }

    void freeContext()
    {
        // Frees the context before the handle it was made on may go.
        if (_context)
            _core->api().renderContextFree(_context);
        _context = nullptr;
    }

    std::shared_ptr<MpvCore> _core;
    // Non-null only while `_core` holds the core it was made on.
    mpv_render_context *_context = nullptr;
    QQuickWindow *_window = nullptr;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
{
}

MpvVideoItem::~MpvVideoItem() = default;

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickFramebufferObject::itemChange(change, data);
    if (change != ItemSceneChange || !data.window)
        return;
    QQuickWindow *shown = data.window;
    // Unique, so an item that returns to the same window is not connected twice.
    connect(shown, &QQuickWindow::sceneGraphInitialized, this, &MpvVideoItem::checkGraphicsApi, Qt::UniqueConnection);
    // A window already initialised has sent its signal, so the check is made directly.
    if (shown->isSceneGraphInitialized())
        checkGraphicsApi();
}

void MpvVideoItem::checkGraphicsApi()
{
    // The render API draws with OpenGL only; any other scene graph never makes the renderer.
    QQuickWindow *shown = window();
    if (!shown || !_core || !shown->rendererInterface()
        || shown->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL)
        return;
    qCWarning(lcPlayer) << "The window does not draw with OpenGL: the video plays without a picture";
    Q_EMIT _core->renderContextUnavailable();
}

void MpvVideoItem::setPlayer(MpvPlayer *player)
{
    // A destroyed player reads as none here, and its handle must still be let go.
    if (player == _player && (player || !_core))
        return;
    if (_player)
        disconnect(_player, nullptr, this, nullptr);
    if (_core)
        disconnect(_core.get(), nullptr, this, nullptr);
    _player = player;
    _core = player ? player->core() : nullptr;
    if (_player)
        connect(_player, &QObject::destroyed, this, [this] { setPlayer(nullptr); });
    if (_core) {
        checkGraphicsApi();
        connect(_core.get(), &MpvCore::frameReady, this, &QQuickItem::update, Qt::QueuedConnection);
        connect(_core.get(), &MpvCore::frameDrawn, this, &MpvVideoItem::onFrameDrawn, Qt::QueuedConnection);
    }
    // Starting again from 0 lets `firstFrameDrawn` fire for the new player: after 3 frames of one
    // player, the next player's first frame counts as 1, not 4.
    if (_framesDrawn != 0) {
        _framesDrawn = 0;
        Q_EMIT framesDrawnChanged();
    }
    // Schedules the `synchronize` in which the renderer takes the new core or lets go of the old
    // one.
    update();
    Q_EMIT playerChanged();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvVideoRenderer;
}

void MpvVideoItem::onFrameDrawn()
{
    ++_framesDrawn;
    Q_EMIT framesDrawnChanged();
    if (_framesDrawn == 1)
        Q_EMIT firstFrameDrawn();
}
