#pragma once

#include "player/mpv_core.h"
#include "player/mpv_player.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

/// Draws the picture of an MpvPlayer through libmpv's render API on OpenGL (the client forces the OpenGL
/// scene graph at start-up). The render context is made, used and freed on the scene graph's render
/// thread; it holds the player's handle, so the player may go first. Black where there is no picture.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The player whose picture is drawn; none draws nothing.
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged FINAL)
    /// Frames with a picture drawn so far for the current player.
    Q_PROPERTY(int framesDrawn READ framesDrawn NOTIFY framesDrawnChanged FINAL)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    MpvPlayer *player() const { return _player; }
    void setPlayer(MpvPlayer *player);
    int framesDrawn() const { return _framesDrawn; }

    Renderer *createRenderer() const override;
    /// The handle to draw; read by the renderer while the interface thread waits for it.
    std::shared_ptr<MpvCore> core() const { return _core; }

Q_SIGNALS:
    void playerChanged();
    void framesDrawnChanged();
    /// The first frame with a picture of the current player was drawn.
    void firstFrameDrawn();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void onFrameDrawn();
    void checkGraphicsApi();

    QPointer<MpvPlayer> _player;
    std::shared_ptr<MpvCore> _core;
    int _framesDrawn = 0;
};
