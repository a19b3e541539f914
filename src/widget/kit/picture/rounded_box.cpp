/*
 * Draws a rounded, edged box as a stretched nine-patch. The property setters only store a value
 * and ask for a repaint; updatePaintNode then turns the current look into a key, gets the texture
 * for it from a store kept per window, and builds or updates the scene graph nodes. Positions come
 * from cutsAlong, once per axis, and go to one of two node builders, chosen by the window's
 * renderer. The store owns the textures and the nodes merely point at them, so deleting a node
 * leaves its texture for other boxes.
 */
#include "widget/kit/picture/rounded_box.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

bool withinLimits(qreal edgeWidth, qreal radius)
{
    // Also refuses NaN, which fails every comparison.
    return radius >= 0 && radius <= 64 && edgeWidth >= 0 && edgeWidth <= 64;
}

// The pictures' textures of each window, made on its render thread at first use and released with its
// scene graph, so that every box of one look shares one texture (in the atlas, beside the icons).
class SharedTextures
{
public:
    static SharedTextures &instance()
    {
        static SharedTextures textures;
        return textures;
    }

    // Returns the window's texture for the key, calling makePicture only when there is none yet.
    // The lock is held during that call and QMutex is not recursive, so makePicture must not come
    // back into this store. The store keeps ownership: callers must not delete the result.
    QSGTexture *texture(QQuickWindow *window, const QString &key, const std::function<QImage()> &makePicture)
    {
        QMutexLocker lock(&_mutex);
        auto found = _textures.find(window);
        if (found == _textures.end()) {
            found = _textures.insert(window, {});
            // The signal comes from the render thread, and the direct connection makes the release
            // run right there, while the graphics resources can still be freed. A queued call
            // would come too late.
            QObject::connect(
                window, &QQuickWindow::sceneGraphInvalidated, window, [this, window] { release(window); },
                Qt::DirectConnection);
            // The table is keyed by the window's address, so an entry left behind could be taken
            // for that of a later window at the same address.
            QObject::connect(window, &QObject::destroyed, window, [this, window] { release(window); });
        }
        // A reference into the table, so the assignment below stores the new texture. When the
        // picture is null or creation fails, the entry stays null and the next call tries again.
        QSGTexture *&texture = (*found)[key];
        if (!texture) {
            const QImage image = makePicture();
            if (image.isNull())
                return nullptr;
            // The alpha flag follows the image format: a picture laid over a backdrop has no alpha
            // channel and becomes an opaque texture, which later also decides the material in
            // ninePatchGeometry.
            QQuickWindow::CreateTextureOptions options(QQuickWindow::TextureCanUseAtlas);
            if (image.hasAlphaChannel())
                options |= QQuickWindow::TextureHasAlphaChannel;
            else
                options |= QQuickWindow::TextureIsOpaque;
            texture = window->createTextureFromImage(image, options);
            if (texture)
                texture->setFiltering(QSGTexture::Linear);
        }
        return texture;
    }

private:
    void release(QQuickWindow *window)
    {
        QMutexLocker lock(&_mutex);
        // Taking the entry out means that a second release for the same window finds an empty
        // table and deletes nothing, so both signals may fire.
        const QHash<QString, QSGTexture *> textures = _textures.take(window);
        qDeleteAll(textures);
    }

    QMutex _mutex;
    QHash<QQuickWindow *, QHash<QString, QSGTexture *>> _textures;
};

// Corners and edges a fixed size, the middle stretched: 4 × 4 points, nine quads of which the hardware
// renderers draw the middle one in plain colour (sampling a texture over most of a card costs a software
// rasteriser far more than a plain fill).
constexpr int gridPoints = 4;
// Eight quads around the middle, each of two triangles with three indices: 48. It must match the
// number of indices newNinePatch writes.
constexpr int ringIndexCount = 8 * 6;

// Where a nine-patch cuts along one side: item positions and picture positions (0..1).
struct Cuts
{
    qreal item[gridPoints];
    qreal picture[gridPoints];
};

// Example: corner 9 and cornerShare 9/19 on a length of 100 give item cuts 0, 9, 91, 100 and
// picture cuts 0, 0.474, 0.526, 1. On a length of 10 only 5 of the 9 are shown, so the cuts are 0,
// 5, 5, 10 and the share shrinks to 0.263: the corners are cropped, not squeezed, and the middle
// is empty.
Cuts cutsAlong(qreal length, qreal corner, qreal cornerShare)
{
    // A box shorter than its two corners shows each corner in part, up to its middle.
    const qreal shown = std::min(corner, length / 2);
    const qreal share = cornerShare * shown / std::max<qreal>(corner, 1e-6);
    return {{0, shown, length - shown, length}, {0, share, 1 - share, 1}};
}

// Only the indices are filled here, since they never change; ninePatchGeometry writes the vertices
// at every update. Points are numbered row by row, so the first quad joins points 0, 1, 4 and 5 as
// the triangles 0, 4, 1 and 1, 4, 5.
QSGGeometry *newNinePatch()
{
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), gridPoints * gridPoints,
                                     ringIndexCount, QSGGeometry::UnsignedShortType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    quint16 *indices = geometry->indexDataAsUShort();
    for (int row = 0; row < gridPoints - 1; ++row) {
        for (int column = 0; column < gridPoints - 1; ++column) {
            if (row == 1 && column == 1)
                continue;
            const auto topLeft = quint16(row * gridPoints + column);
            const auto bottomLeft = quint16(topLeft + gridPoints);
            for (const quint16 index :
                 {topLeft, bottomLeft, quint16(topLeft + 1), quint16(topLeft + 1), bottomLeft, quint16(bottomLeft + 1)})
                *indices++ = index;
        }
    }
    return geometry;
}

// The hardware renderers' nodes: the ring of eight quads over the shared texture and the middle in plain
// colour.
QSGNode *ninePatchGeometry(QSGNode *oldNode, QSGTexture *texture, const QColor &middle, const Cuts &xs, const Cuts &ys)
{
    QSGNode *node = oldNode;
    auto *ring = node ? static_cast<QSGGeometryNode *>(node->firstChild()) : nullptr;
    // Another texture may need the other kind of material, so the node is rebuilt as a whole. The
    // cast holds for both kinds, because QSGTextureMaterial derives from QSGOpaqueTextureMaterial.
    if (ring && static_cast<QSGOpaqueTextureMaterial *>(ring->material())->texture() != texture) {
        delete node;
        node = nullptr;
    }
    if (!node) {
        node = new QSGNode;
        ring = new QSGGeometryNode;
        ring->setGeometry(newNinePatch());
        ring->setFlag(QSGNode::OwnsGeometry);
        auto *material = texture->hasAlphaChannel() ? new QSGTextureMaterial : new QSGOpaqueTextureMaterial;
        material->setTexture(texture);
        material->setFiltering(QSGTexture::Linear);
        ring->setMaterial(material);
        ring->setFlag(QSGNode::OwnsMaterial);
        // The order matters: later updates find the ring as the first child and the plain middle
        // as its next sibling.
        node->appendChildNode(ring);
        node->appendChildNode(new QSGSimpleRectNode);
    }
    // In an atlas the picture takes up just a part of the texture, so the cuts of 0..1 are mapped
    // into that part.
    const QRectF sub = texture->normalizedTextureSubRect();
    QSGGeometry::TexturedPoint2D *points = ring->geometry()->vertexDataAsTexturedPoint2D();
    for (int row = 0; row < gridPoints; ++row) {
        for (int column = 0; column < gridPoints; ++column)
            points[row * gridPoints + column].set(float(xs.item[column]), float(ys.item[row]),
                                                  float(sub.x() + xs.picture[column] * sub.width()),
                                                  float(sub.y() + ys.picture[row] * sub.height()));
    }
    // The vertices were changed in place, which the renderer does not notice without this mark.
    ring->markDirty(QSGNode::DirtyGeometry);
    auto *fill = static_cast<QSGSimpleRectNode *>(ring->nextSibling());
    fill->setRect(QRectF(QPointF(xs.item[1], ys.item[1]), QPointF(xs.item[2], ys.item[2])));
    fill->setColor(middle);
    return node;
}

// The software renderer draws no custom geometry: nine image nodes over the same texture.
QSGNode *ninePatchImages(QQuickWindow *window, QSGNode *oldNode, QSGTexture *texture, const Cuts &xs, const Cuts &ys)
{
    QSGNode *node = oldNode;
    if (!node) {
        node = new QSGNode;
        for (int i = 0; i < 9; ++i) {
            QSGImageNode *piece = window->createImageNode();
            piece->setFiltering(QSGTexture::Linear);
            node->appendChildNode(piece);
        }
    }
    // Source rectangles of image nodes are in texture pixels, unlike the normalized coordinates of
    // the geometry path. The nine children are visited in the order they were appended, row by
    // row.
    const QSizeF pixels = texture->textureSize();
    QSGNode *child = node->firstChild();
    for (int row = 0; row < gridPoints - 1; ++row) {
        for (int column = 0; column < gridPoints - 1; ++column, child = child->nextSibling()) {
            auto *piece = static_cast<QSGImageNode *>(child);
            piece->setTexture(texture);
            piece->setRect(
                QRectF(QPointF(xs.item[column], ys.item[row]), QPointF(xs.item[column + 1], ys.item[row + 1])));
            piece->setSourceRect(
                QRectF(QPointF(xs.picture[column] * pixels.width(), ys.picture[row] * pixels.height()),
                       QPointF(xs.picture[column + 1] * pixels.width(), ys.picture[row + 1] * pixels.height())));
        }
    }
    return node;
}

// The validity check is needed because an invalid QColor also reports an alpha of 255.
bool opaqueColor(const QColor &color)
{
    return color.isValid() && color.alpha() == 255;
}

} // namespace

RoundedBox::RoundedBox(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode.
    setFlag(ItemHasContents, true);
}

void RoundedBox::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    Q_EMIT colorChanged();
    Q_EMIT shownColorChanged();
    update();
}

void RoundedBox::setBackdrop(const QColor &backdrop)
{
    if (_backdrop == backdrop)
        return;
    _backdrop = backdrop;
    Q_EMIT backdropChanged();
    Q_EMIT shownColorChanged();
    update();
}

// Mixes each channel by the alpha of the colour: black at 0.5 over white gives 0.5 in every
// channel. The result is opaque and serves as the plain middle in ninePatchGeometry, so it has to
// agree with the fill that picture paints over the same backdrop.
QColor RoundedBox::shownColor() const
{
    if (!opaqueColor(_backdrop))
        return _color;
    const qreal alpha = _color.alphaF();
    const auto mix = [alpha](qreal over, qreal under) { return over * alpha + under * (1 - alpha); };
    return QColor::fromRgbF(float(mix(_color.redF(), _backdrop.redF())),
                            float(mix(_color.greenF(), _backdrop.greenF())),
                            float(mix(_color.blueF(), _backdrop.blueF())));
}

void RoundedBox::setEdgeColor(const QColor &color)
{
    if (_edgeColor == color)
        return;
    _edgeColor = color;
    Q_EMIT edgeColorChanged();
    update();
}

void RoundedBox::setEdgeWidth(qreal width)
{
    if (qFuzzyCompare(_edgeWidth, width))
        return;
    _edgeWidth = width;
    Q_EMIT edgeWidthChanged();
    update();
}

void RoundedBox::setRadius(qreal radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    Q_EMIT radiusChanged();
    update();
}

int RoundedBox::cornerSize(qreal edgeWidth, qreal radius)
{
    return int(std::ceil(std::max(edgeWidth, radius))) + 1;
}

// Example: radius 8, edge 1 and scale 2 give a corner of 9 and a side of 19 × 2 = 38 pixels. The
// outer rounding is 16, the inset 2 and the inner rounding (8 - 1) × 2 = 14, which keeps the edge
// equally wide around the corner.
QImage RoundedBox::picture(const QColor &fill, const QColor &edge, qreal edgeWidth, qreal radius, qreal scale,
                           const QColor &backdrop)
{
    if (!withinLimits(edgeWidth, radius) || !(scale >= 0.25 && scale <= 8))
        return {};
    const int side = int(std::ceil((2 * cornerSize(edgeWidth, radius) + 1) * scale));
    QImage box(side, side, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF outer(0, 0, side, side);
    if (edgeWidth > 0) {
        painter.setBrush(edge);
        painter.drawRoundedRect(outer, radius * scale, radius * scale);
    }
    // Source mode writes the fill in place of the edge already painted there; the default mode
    // would let the edge show through a translucent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setBrush(fill);
    const qreal inset = edgeWidth * scale;
    const qreal inner = std::max<qreal>(0, radius - edgeWidth) * scale;
    painter.drawRoundedRect(outer.adjusted(inset, inset, -inset, -inset), inner, inner);
    painter.end();
    if (!opaqueColor(backdrop))
        return box;
    QImage laid(side, side, QImage::Format_RGB32);
    laid.fill(backdrop);
    QPainter over(&laid);
    over.drawImage(0, 0, box);
    over.end();
    return laid;
}

// Runs during the scene graph's synchronisation, while the GUI thread waits, so the properties can
// be read here. It returns the old node updated, a new one, or null when there is nothing to draw.
QSGNode *RoundedBox::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *window = this->window();
    const bool invisible = !window || width() <= 0 || height() <= 0 || !withinLimits(_edgeWidth, _radius)
        || (_color.alpha() == 0 && (_edgeColor.alpha() == 0 || _edgeWidth <= 0));
    // Clamped to the range picture accepts, so that an extreme pixel ratio gives a coarser or
    // finer picture instead of none.
    const qreal scale = window ? std::clamp<qreal>(window->effectiveDevicePixelRatio(), 0.25, 8) : 1;
    QSGTexture *texture = nullptr;
    if (!invisible) {
        const QColor backdrop = opaqueColor(_backdrop) ? _backdrop : QColor(Qt::transparent);
        // The key must hold everything that picture depends on, or boxes of different looks would
        // share a texture. The slashes keep edge 1 with radius 12 apart from edge 11 with radius
        // 2. A backdrop that is not opaque was made transparent above, so all such boxes share one
        // key.
        const QString key = _color.name(QColor::HexArgb) + _edgeColor.name(QColor::HexArgb)
            + backdrop.name(QColor::HexArgb) + QString::number(_edgeWidth) + u'/' + QString::number(_radius) + u'/'
            + QString::number(scale);
        texture = SharedTextures::instance().texture(
            window, key, [&] { return picture(_color, _edgeColor, _edgeWidth, _radius, scale, backdrop); });
    }
    // No window also means no texture, so the code below can use the window without a check.
    if (!texture) {
        delete oldNode;
        return nullptr;
    }
    // The corner's share of the picture: its device pixels of corner over all of the picture's.
    const qreal corner = cornerSize(_edgeWidth, _radius);
    // The picture's side is rounded up to whole pixels, so the share is taken from the rounded
    // side: corner 9 at scale 1.5 gives 13.5 / 29, not 9 / 19.
    const qreal cornerShare = corner * scale / std::ceil((2 * corner + 1) * scale);
    const Cuts xs = cutsAlong(width(), corner, cornerShare);
    const Cuts ys = cutsAlong(height(), corner, cornerShare);
    if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return ninePatchImages(window, oldNode, texture, xs, ys);
    return ninePatchGeometry(oldNode, texture, shownColor(), xs, ys);
}

void RoundedBox::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no new nodes, as the item's transform carries it; only a new size shifts
    // the cuts.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void RoundedBox::itemChange(ItemChange change, const ItemChangeData &value)
{
    // Another pixel ratio needs the picture of its own.
    if (change == ItemDevicePixelRatioHasChanged)
        update();
    QQuickItem::itemChange(change, value);
}
