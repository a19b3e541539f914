import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The title row of a profile section: the title filling the width (at most two lines), then an optional
/// trailing view. 6 above; below `bottomSpacing` when given, else 0 when `compact`, else 8.
Item {
    id: root

    /// The section's title.
    property string title
    /// Drawn after the title (a sort button, a filter button).
    property Component trailing: null
    /// No gap below.
    property bool compact: false
    /// The gap below; negative: the default of `compact`.
    property real bottomSpacing: -1
    readonly property real gapBelow: root.bottomSpacing >= 0 ? root.bottomSpacing : (root.compact ? 0 : 8)

    implicitWidth: row.implicitWidth
    implicitHeight: 6 + row.implicitHeight + root.gapBelow

    RowLayout {
        id: row

        y: 6
        width: root.width
        spacing: 8

        AppLabel {
            objectName: "sectionHeaderTitle"
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: 16
            font.weight: Font.Bold
            lineHeight: 1.0
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: root.trailing !== null
            visible: active
            sourceComponent: root.trailing
        }
    }
}
