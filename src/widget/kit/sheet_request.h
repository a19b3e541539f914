#pragma once

#include "widget/kit/kit_request.h"

#include <QPointer>
#include <QQmlComponent>

#include <algorithm>

/// An open bottom sheet: its content, title and options. Closing by the close button or a drag gives
/// `closeValue`; a tap outside, back or escape gives nothing; the content may close it with any value.
class SheetRequest : public KitRequest
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through UiKit")

    /// The content, built inside the sheet's scroll area.
    Q_PROPERTY(QQmlComponent *content READ content CONSTANT FINAL)
    /// Header text.
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    /// Result of the close button and of closing drags.
    Q_PROPERTY(QVariant closeValue READ closeValue CONSTANT FINAL)
    /// Resizable sheet: starting and upper snap fraction (0.9).
    Q_PROPERTY(qreal initialChildSize READ initialChildSize CONSTANT FINAL)
    /// Resizable sheet: lower snap fraction (0.5).
    Q_PROPERTY(qreal minChildSize READ minChildSize CONSTANT FINAL)
    /// Resizable sheet: largest fraction (0.9).
    Q_PROPERTY(qreal maxChildSize READ maxChildSize CONSTANT FINAL)
    /// Sheet as tall as its content instead of resizable.
    Q_PROPERTY(bool intrinsicHeight READ intrinsicHeight CONSTANT FINAL)
    /// Intrinsic sheet: largest share of the window height (0.9).
    Q_PROPERTY(qreal maxIntrinsicFraction READ maxIntrinsicFraction CONSTANT FINAL)
    /// Intrinsic sheet: padding around the content (8).
    Q_PROPERTY(qreal intrinsicContentPadding READ intrinsicContentPadding CONSTANT FINAL)
    /// Intrinsic sheet: room below the content, at least the kit's margin, so that it never ends at the
    /// window's edge.
    Q_PROPERTY(qreal intrinsicBottomPadding READ intrinsicBottomPadding CONSTANT FINAL)
    /// A ready-made content of the kit instead of `content` ("country": the country chooser).
    Q_PROPERTY(QString builtIn READ builtIn CONSTANT FINAL)
    /// Options of the ready-made content (the chooser's favourite codes).
    Q_PROPERTY(QVariantMap options READ options CONSTANT FINAL)
    /// Title size in the header, set by the "style" option: 20, or 18 for Compact.
    Q_PROPERTY(qreal titleFontSize READ titleFontSize CONSTANT FINAL)
    /// The sheet stays open but steps aside (hidden, letting input through) while a page it opened is shown.
    Q_PROPERTY(bool suspended READ suspended WRITE setSuspended NOTIFY suspendedChanged FINAL)

public:
    /// The named looks of a sheet, the "style" option: Standard, or Compact for the smaller title of the
    /// sheets that list, pick or show one thing.
    enum Style { Standard, Compact };
    Q_ENUM(Style)

    /// The kit's margin between a sheet's content and the window's bottom edge.
    static constexpr qreal bottomMargin = 16;

    SheetRequest(QQmlComponent *content, const QString &title, const QVariantMap &options, QObject *parent = nullptr);

    QQmlComponent *content() const { return _content; }
    QString title() const { return _title; }
    QVariant closeValue() const { return _closeValue; }
    qreal initialChildSize() const { return _initialChildSize; }
    qreal minChildSize() const { return _minChildSize; }
    qreal maxChildSize() const { return _maxChildSize; }
    bool intrinsicHeight() const { return _intrinsicHeight; }
    qreal maxIntrinsicFraction() const { return _maxIntrinsicFraction; }
    qreal intrinsicContentPadding() const { return _intrinsicContentPadding; }
    qreal intrinsicBottomPadding() const { return std::max(_intrinsicContentPadding, bottomMargin); }
    qreal titleFontSize() const { return _titleFontSize; }
    QString builtIn() const { return _options.value(QStringLiteral("builtIn")).toString(); }
    QVariantMap options() const { return _options; }
    bool suspended() const { return _suspended; }
    void setSuspended(bool suspended);
    bool steppedAside() const override { return _suspended; }

    /// Close button, closing drag or fling: closes with `closeValue`.
    Q_INVOKABLE void closeWithValue();

Q_SIGNALS:
    void suspendedChanged();

private:
    QPointer<QQmlComponent> _content;
    QString _title;
    QVariantMap _options;
    QVariant _closeValue;
    qreal _initialChildSize = 0.9;
    qreal _minChildSize = 0.5;
    qreal _maxChildSize = 0.9;
    bool _intrinsicHeight = false;
    qreal _maxIntrinsicFraction = 0.9;
    qreal _intrinsicContentPadding = 8;
    qreal _titleFontSize = 20;
    bool _suspended = false;
};
