import QtQuick
import Reelmonde.Widgets

/// A row of separate value items from the site (links to genres or studios) that wraps like a paragraph: the
/// items follow each other in the values' own direction, from the first strong letter of their joined texts
/// (a Latin "Película (Clásico)" reads left to right in a mirrored window too), and the row stands at the
/// window's start edge while it fits on one line. It takes the width it is given (a layout's), reporting none of
/// its own: the items' widths may follow that width. The items are its children, usually a Repeater's.
Item {
    id: root

    /// The items' texts in order, whose first strong letter gives the direction.
    property var values: []
    /// The direction the items follow each other in.
    readonly property int layoutDirection: TextDirection.readsRightToLeft(values.join(""), windowRightToLeft)
                                           ? Qt.RightToLeft : Qt.LeftToRight
    readonly property bool windowRightToLeft: root.LayoutMirroring.enabled
    default property alias content: flow.data

    implicitHeight: flow.implicitHeight
    baselineOffset: flow.firstBaseline

    Flow {
        id: flow

        // The width the items take on one line.
        readonly property real naturalWidth: {
            let width = 0;
            for (let i = 0; i < children.length; ++i)
                width += children[i].visible ? children[i].width : 0;
            return width;
        }
        // The first item stands at the top whatever the width: its baseline is the row's.
        readonly property real firstBaseline: {
            // The items' Repeater stands among them, with no size.
            for (let i = 0; i < children.length; ++i) {
                if (children[i].visible && children[i].width > 0)
                    return children[i].baselineOffset;
            }
            return 0;
        }

        // The direction is the values' own, so the window's mirroring does not turn it round again.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        x: root.windowRightToLeft ? root.width - width : 0
        width: Math.min(root.width, naturalWidth)
        layoutDirection: root.layoutDirection
    }
}
