/*
 * Encodes a text into a module matrix and paints it as dots, with three round eyes and an optional
 * logo. The setters refresh the matrix or the logo image first and then emit, because version and
 * logoShown are computed from that state when read. logoFits weighs the modules under the logo
 * against what the matrix can restore; both logoShown and paintCode ask it, so the property and
 * the drawing agree for the same size.
 */
#include "widget/kit/picture/qr_code_item.h"

#include <QPainter>

using namespace Qt::StringLiterals;

QrCodeItem::QrCodeItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Whether the logo fits depends on the side, because the padding is a fixed number of pixels
    // while the logo scales. A resize can therefore change logoShown.
    connect(this, &QQuickItem::widthChanged, this, &QrCodeItem::layoutChanged);
    connect(this, &QQuickItem::heightChanged, this, &QrCodeItem::layoutChanged);
}

void QrCodeItem::setText(const QString &text)
{
    if (_text == text)
        return;
    _text = text;
    // Encoded before the signals, whose listeners may read version or logoShown at once.
    _matrix = QrCodeMatrix::encode(text);
    Q_EMIT textChanged();
    Q_EMIT layoutChanged();
    update();
}

void QrCodeItem::setQuietPadding(qreal padding)
{
    if (qFuzzyCompare(_quietPadding, padding))
        return;
    _quietPadding = padding;
    Q_EMIT quietPaddingChanged();
    Q_EMIT layoutChanged();
    update();
}

void QrCodeItem::setLogo(const QUrl &url)
{
    if (_logoUrl == url)
        return;
    _logoUrl = url;
    QString path;
    // QImage opens resources by a path with a leading colon: qrc:/img/a.png becomes :/img/a.png.
    // Other schemes leave the path empty, which clears the logo.
    if (url.scheme() == u"qrc"_s)
        path = u':' + url.path();
    else if (url.isLocalFile())
        path = url.toLocalFile();
    _logo = path.isEmpty() ? QImage() : QImage(path);
    Q_EMIT logoChanged();
    Q_EMIT layoutChanged();
    update();
}

void QrCodeItem::setLogoFraction(qreal fraction)
{
    if (qFuzzyCompare(_logoFraction, fraction))
        return;
    _logoFraction = fraction;
    Q_EMIT logoChanged();
    Q_EMIT layoutChanged();
    update();
}

QRectF QrCodeItem::logoRect(qreal side) const
{
    // A side of 200 with a fraction of 0.24 gives a 48-pixel square at 76, 76.
    const qreal s = side * _logoFraction;
    return {(side - s) / 2, (side - s) / 2, s, s};
}

int QrCodeItem::modulesUnderLogo(qreal side) const
{
    const int n = _matrix.size();
    // An empty matrix has n = 0; the maximum keeps the division defined, and the loops then count
    // nothing.
    const qreal module = (side - 2 * _quietPadding) / std::max(1, n);
    const QRectF logo = logoRect(side);
    int covered = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Same centre test as in paintCode. With side 112, padding 6 and 25 modules, a module
            // is 4 pixels wide and module 12 is centred on 56, the middle of the item.
            const QPointF centre(_quietPadding + (x + 0.5) * module, _quietPadding + (y + 0.5) * module);
            if (_matrix.isData(x, y) && logo.contains(centre))
                ++covered;
        }
    }
    return covered;
}

bool QrCodeItem::logoFits(const QSizeF &size) const
{
    const qreal side = std::min(size.width(), size.height());
    // The limit is 15 % of the data area, so 1000 data modules allow 150 under the logo.
    return !_logo.isNull() && _matrix.isValid() && side > 0 && modulesUnderLogo(side) <= _matrix.restorableModules();
}

void QrCodeItem::paintCode(QPainter *painter, const QSizeF &size) const
{
    const qreal side = std::min(size.width(), size.height());
    // Painted before the checks, so a text that cannot be encoded leaves a plain white box.
    painter->fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (!_matrix.isValid() || side <= 2 * _quietPadding)
        return;
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    const int n = _matrix.size();
    const qreal module = (side - 2 * _quietPadding) / n;
    const bool withLogo = logoFits(size);
    const QRectF logo = logoRect(side);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Finder modules are skipped here because the eyes are drawn whole below.
            if (!_matrix.isDark(x, y) || _matrix.isFinder(x, y))
                continue;
            const QPointF centre(_quietPadding + (x + 0.5) * module, _quietPadding + (y + 0.5) * module);
            if (withLogo && logo.contains(centre))
                continue;
            painter->drawEllipse(centre, module / 2, module / 2);
        }
    }
    // Each eye keeps the finder's proportions (a 1-module ring of 7 modules, a 3-module centre), so
    // readers still find the 1:1:3:1:1 run across it.
    for (const QPoint &origin : _matrix.finderOrigins()) {
        const QPointF centre(_quietPadding + (origin.x() + 3.5) * module, _quietPadding + (origin.y() + 3.5) * module);
        painter->setBrush(Qt::NoBrush);
        // The pen straddles its path: at radius 3 and one module wide, the ring runs from 2.5 to
        // 3.5 modules, 7 across outside and 5 inside.
        painter->setPen(QPen(Qt::black, module));
        painter->drawEllipse(centre, 3 * module, 3 * module);
        // With the pen still set, the centre would grow from 3 to 4 modules across and narrow the
        // white gap.
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawEllipse(centre, 1.5 * module, 1.5 * module);
    }
    if (withLogo)
        painter->drawImage(logo, _logo);
    painter->restore();
}

void QrCodeItem::paint(QPainter *painter)
{
    paintCode(painter, QSizeF(width(), height()));
}
