/*
 * Turns pointer movement on a bottom sheet's header into a pixel offset or a height fraction, and
 * decides on release whether the sheet should close. Intrinsic mode uses the offset, the other
 * mode the fraction. dragUpdate applies each movement; dragEnd then either emits closeRequested
 * and leaves the position alone, or settles the sheet. The static helpers only compute sizes from
 * their arguments.
 */
#include "widget/kit/sheet/sheet_drag_model.h"

#include <QtMath>
#include <algorithm>

SheetDragModel::SheetDragModel(QObject *parent)
    : QObject(parent)
{
}

void SheetDragModel::setIntrinsicHeight(bool v)
{
    if (_intrinsic == v)
        return;
    _intrinsic = v;
    Q_EMIT configChanged();
}

void SheetDragModel::setInitialChildSize(qreal v)
{
    if (_initial == v)
        return;
    _initial = v;
    // The sheet starts at its initial size until the member first drags it.
    if (!_moved)
        setFraction(v);
    Q_EMIT configChanged();
}

void SheetDragModel::setMinChildSize(qreal v)
{
    if (_min == v)
        return;
    _min = v;
    Q_EMIT configChanged();
}

void SheetDragModel::setMaxChildSize(qreal v)
{
    if (_max == v)
        return;
    _max = v;
    Q_EMIT configChanged();
}

void SheetDragModel::setAvailableHeight(qreal v)
{
    if (_available == v)
        return;
    _available = v;
    Q_EMIT configChanged();
}

void SheetDragModel::setFlingVelocity(qreal v)
{
    if (_fling == v)
        return;
    _fling = v;
    Q_EMIT configChanged();
}

void SheetDragModel::setCloseDistance(qreal v)
{
    if (_closeDistance == v)
        return;
    _closeDistance = v;
    Q_EMIT configChanged();
}

void SheetDragModel::setFraction(qreal v)
{
    if (_fraction == v)
        return;
    _fraction = v;
    Q_EMIT heightFractionChanged();
}

void SheetDragModel::setOffset(qreal v)
{
    if (_offset == v)
        return;
    _offset = v;
    Q_EMIT dragOffsetChanged();
}

void SheetDragModel::dragUpdate(qreal dy)
{
    if (_intrinsic) {
        setOffset(std::max<qreal>(0, _offset + dy));
        return;
    }
    // Without a height there is nothing to divide by, and the drag does not count as a first move.
    if (_available <= 0)
        return;
    _moved = true;
    // Moving down 80 px with 800 px available lowers the fraction by 0.1, for example from 0.9 to
    // 0.8.
    setFraction(std::clamp<qreal>(_fraction - dy / _available, 0, _max));
}

void SheetDragModel::dragEnd(qreal velocity)
{
    // A NaN or infinite speed counts as a release at rest, leaving the decision to the position.
    if (!qIsFinite(velocity))
        velocity = 0;
    if (_intrinsic) {
        if (_offset > _closeDistance || velocity > _fling) {
            Q_EMIT closeRequested();
            return;
        }
        setOffset(0);
        return;
    }
    // With a minimum of 0.5, a slow release closes the sheet only below 0.425.
    if (_fraction < 0.85 * _min || velocity > _fling) {
        Q_EMIT closeRequested();
        return;
    }
    // For 0.9 and 0.5 the midpoint is 0.7: a release at 0.72 returns to 0.9, one at 0.65 goes to
    // 0.5.
    setFraction(_fraction >= (_initial + _min) / 2 ? _initial : _min);
}

qreal SheetDragModel::sheetWidth(qreal windowWidth)
{
    return std::min<qreal>(windowWidth, 600);
}

qreal SheetDragModel::resolveAvailableHeight(qreal layoutMaxHeight, qreal windowHeight, qreal topPadding,
                                             qreal bottomPadding, qreal keyboardInset)
{
    if (qIsFinite(layoutMaxHeight) && layoutMaxHeight >= 0)
        return layoutMaxHeight;
    return std::max<qreal>(0, windowHeight - topPadding - bottomPadding - keyboardInset);
}

qreal SheetDragModel::intrinsicSheetHeightLimit(qreal windowHeight, qreal keyboardInset, qreal maxFraction)
{
    return std::max<qreal>(0, (windowHeight - keyboardInset) * maxFraction);
}

qreal SheetDragModel::intrinsicContentHeightLimit(qreal sheetHeightLimit)
{
    // A sheet limit of 700 leaves 590 for the content; from 310 downwards the result stays at 200.
    return std::max<qreal>(200, sheetHeightLimit - 110);
}
