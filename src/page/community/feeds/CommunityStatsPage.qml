import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The community's watch statistics: the statistics tab in its community mode, with its own filters and
/// rank gate. Embedded in the home page it has no app bar.
Page {
    id: root

    /// Shown as a section of the home page.
    property bool embedded: false
    /// The statistics tab (for tests).
    readonly property alias statsTab: tab

    objectName: "communityStatsPage"
    background: Rectangle {
        color: Theme.surface
    }

    header: AppTitleBar {
        visible: !root.embedded
        height: root.embedded ? 0 : implicitHeight
        title: S.membersCommunityStatsTitle
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        UserProfileStatsTab {
            id: tab

            objectName: "communityStatsTab"
            Layout.fillWidth: true
            Layout.fillHeight: true
            userId: 0
            isCommunity: true
        }
    }
}
