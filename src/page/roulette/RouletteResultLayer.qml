import QtQuick
import Reelmonde.Pages.Roulette

/// The result over the wheel, keyed by the result's identity: a new identity fades and grows its disc in
/// over 300 ms while the one before fades and shrinks away; the same identity keeps its disc.
Item {
    id: root

    /// Side of the wheel.
    property real wheelSide: 300
    /// The result's identity, which also says what it is: "retry", the ticket value, or empty for none.
    property string resultKey: ""
    /// The identity whose disc is shown.
    property string _shownKey: ""
    property bool _firstInFront: false

    /// The shown disc was tapped.
    signal dismissed

    function _update() {
        if (root.resultKey === root._shownKey)
            return;
        root._shownKey = root.resultKey;
        const leaving = root._firstInFront ? first : second;
        const coming = root._firstInFront ? second : first;
        leaving.present = false;
        if (root.resultKey === "")
            return;
        coming.isRetry = root.resultKey === "retry";
        coming.tickets = coming.isRetry ? 0 : parseInt(root.resultKey, 10);
        coming.present = true;
        root._firstInFront = !root._firstInFront;
    }

    objectName: "rouletteResultLayer"
    onResultKeyChanged: _update()
    Component.onCompleted: _update()

    RouletteResultDisc {
        id: first

        anchors.centerIn: parent
        wheelSide: root.wheelSide
        onTapped: root.dismissed()
    }
    RouletteResultDisc {
        id: second

        anchors.centerIn: parent
        wheelSide: root.wheelSide
        onTapped: root.dismissed()
    }
}
