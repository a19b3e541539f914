#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Drag physics of a bottom sheet. A resizable sheet changes its height fraction while its header is
/// dragged and snaps to the initial or minimum fraction on release; an intrinsic-height sheet follows
/// the pointer down only and jumps back. Either closes (with its close value) when released low enough
/// or flung down faster than `flingVelocity`.
class SheetDragModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// True for the intrinsic-height sheet, false for the resizable one.
    Q_PROPERTY(bool intrinsicHeight READ intrinsicHeight WRITE setIntrinsicHeight NOTIFY configChanged FINAL)
    /// Starting and upper snap fraction.
    Q_PROPERTY(qreal initialChildSize READ initialChildSize WRITE setInitialChildSize NOTIFY configChanged FINAL)
    /// Lower snap fraction.
    Q_PROPERTY(qreal minChildSize READ minChildSize WRITE setMinChildSize NOTIFY configChanged FINAL)
    /// Largest fraction reachable by dragging.
    Q_PROPERTY(qreal maxChildSize READ maxChildSize WRITE setMaxChildSize NOTIFY configChanged FINAL)
    /// Height the fractions refer to, in pixels; drags do nothing while it is 0.
    Q_PROPERTY(qreal availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY configChanged FINAL)
    /// Current height of the resizable sheet as a fraction of `availableHeight`.
    Q_PROPERTY(qreal heightFraction READ heightFraction NOTIFY heightFractionChanged FINAL)
    /// How far the intrinsic-height sheet is pulled down, in pixels (never negative).
    Q_PROPERTY(qreal dragOffset READ dragOffset NOTIFY dragOffsetChanged FINAL)
    /// Downward release speed above which the sheet closes, in pixels per second (700).
    Q_PROPERTY(qreal flingVelocity READ flingVelocity WRITE setFlingVelocity NOTIFY configChanged FINAL)
    /// Pull distance above which the intrinsic-height sheet closes, in pixels (80).
    Q_PROPERTY(qreal closeDistance READ closeDistance WRITE setCloseDistance NOTIFY configChanged FINAL)

public:
    explicit SheetDragModel(QObject *parent = nullptr);

    bool intrinsicHeight() const { return _intrinsic; }
    void setIntrinsicHeight(bool v);
    qreal initialChildSize() const { return _initial; }
    void setInitialChildSize(qreal v);
    qreal minChildSize() const { return _min; }
    void setMinChildSize(qreal v);
    qreal maxChildSize() const { return _max; }
    void setMaxChildSize(qreal v);
    qreal availableHeight() const { return _available; }
    void setAvailableHeight(qreal v);
    qreal heightFraction() const { return _fraction; }
    qreal dragOffset() const { return _offset; }
    qreal flingVelocity() const { return _fling; }
    void setFlingVelocity(qreal v);
    qreal closeDistance() const { return _closeDistance; }
    void setCloseDistance(qreal v);

    /// The header moved by `dy` pixels (positive downwards).
    Q_INVOKABLE void dragUpdate(qreal dy);
    /// The header was released with `velocity` pixels per second (positive downwards).
    Q_INVOKABLE void dragEnd(qreal velocity);

    /// Panel width: the window width, at most 600.
    Q_INVOKABLE static qreal sheetWidth(qreal windowWidth);
    /// Height the resizable sheet refers to: the layout's limit when finite, else the window less its
    /// safe-area padding and keyboard inset.
    Q_INVOKABLE static qreal resolveAvailableHeight(qreal layoutMaxHeight, qreal windowHeight, qreal topPadding,
                                                    qreal bottomPadding, qreal keyboardInset);
    /// Largest height of the intrinsic-height sheet.
    Q_INVOKABLE static qreal intrinsicSheetHeightLimit(qreal windowHeight, qreal keyboardInset, qreal maxFraction);
    /// Largest height of the intrinsic-height sheet's content: never below 200.
    Q_INVOKABLE static qreal intrinsicContentHeightLimit(qreal sheetHeightLimit);

Q_SIGNALS:
    /// The release closes the sheet with its close value.
    void closeRequested();
    void configChanged();
    void heightFractionChanged();
    void dragOffsetChanged();

private:
    void setFraction(qreal v);
    void setOffset(qreal v);

    bool _intrinsic = false;
    qreal _initial = 0.9;
    qreal _min = 0.5;
    qreal _max = 0.9;
    qreal _available = 0;
    qreal _fraction = 0.9;
    qreal _offset = 0;
    qreal _fling = 700;
    qreal _closeDistance = 80;
    bool _moved = false;
};
