import QtQuick
import Reelmonde.Widgets

/// Gives a page's scroll view one wheel speed (WheelScroll): declare it inside the view. Nested views that
/// scroll the other way leave the vertical wheel to it.
WheelHandler {
    id: root

    /// The scroll view the wheel moves.
    required property Flickable flickable

    target: null
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    orientation: Qt.Vertical
    onWheel: event => WheelScroll.scrollBy(root.flickable, event.angleDelta.y, event.pixelDelta.y)
}
