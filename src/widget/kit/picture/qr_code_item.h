#pragma once

#include "widget/kit/picture/qr_code_matrix.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// A QR code of `text` on white: data modules as round dots, the three finder eyes as rings with a
/// round centre, and the logo in the middle. The logo is left out when it would hide more modules
/// than the code can restore.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    /// The text to encode.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    /// White margin around the modules, in pixels.
    Q_PROPERTY(qreal quietPadding READ quietPadding WRITE setQuietPadding NOTIFY quietPaddingChanged FINAL)
    /// Picture in the middle; only resource (qrc:) and local files are read.
    Q_PROPERTY(QUrl logo READ logo WRITE setLogo NOTIFY logoChanged FINAL)
    /// Side of the logo as a share of the item's side.
    Q_PROPERTY(qreal logoFraction READ logoFraction WRITE setLogoFraction NOTIFY logoChanged FINAL)
    /// Version of the code (0 when the text cannot be encoded).
    Q_PROPERTY(int version READ version NOTIFY textChanged FINAL)
    /// True when the logo is drawn.
    Q_PROPERTY(bool logoShown READ logoShown NOTIFY layoutChanged FINAL)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    qreal quietPadding() const { return _quietPadding; }
    void setQuietPadding(qreal padding);
    QUrl logo() const { return _logoUrl; }
    void setLogo(const QUrl &url);
    qreal logoFraction() const { return _logoFraction; }
    void setLogoFraction(qreal fraction);
    int version() const { return _matrix.version(); }
    bool logoShown() const { return logoFits(QSizeF(width(), height())); }
    const QrCodeMatrix &matrix() const { return _matrix; }

    /// Data-area modules whose centre lies under the logo in a `side` × `side` code.
    int modulesUnderLogo(qreal side) const;

    /// Draws the code into `size` (also used to render it outside a window).
    void paintCode(QPainter *painter, const QSizeF &size) const;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void quietPaddingChanged();
    void logoChanged();
    void layoutChanged();

private:
    QRectF logoRect(qreal side) const;
    bool logoFits(const QSizeF &size) const;

    QString _text;
    QrCodeMatrix _matrix;
    qreal _quietPadding = 6;
    QUrl _logoUrl;
    QImage _logo;
    qreal _logoFraction = 0.24;
};
