import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// "Add to list": "Manage lists", then one row per custom list of the member with a tick when it holds the
/// entry; a tap on the tick flips it, with a ring while the site answers.
ColumnLayout {
    id: root

    /// The sheet showing this content (set by the sheet).
    property SheetRequest sheet: null
    readonly property LibraryEntryCustomListsPanel panel: sheet ? sheet.options.state : null
    readonly property bool failed: panel !== null && panel.errorText !== ""
    readonly property bool firstLoad: panel !== null && panel.loading && !failed

    objectName: "customListsSheetContent"
    spacing: 8
    onPanelChanged: {
        if (panel)
            panel.contextItem = root;
    }

    AppSpinner {
        objectName: "customListsLoading"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 32
        Layout.bottomMargin: 32
        Layout.preferredWidth: 32
        Layout.preferredHeight: 32
        visible: root.firstLoad
    }

    LoadFailurePanel {
        objectName: "customListsLoadError"
        Layout.fillWidth: true
        visible: root.failed
        message: root.panel ? root.panel.errorText : ""
        onRetry: root.panel.reload()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 8
        visible: root.panel !== null && !root.firstLoad && !root.failed
        spacing: 4

        AppButton {
            objectName: "customListsManage"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            variant: "outlined"
            iconName: "edit"
            text: S.userListsManageButton
            onClicked: root.panel.openManageLists()
        }

        Repeater {
            model: root.panel ? root.panel.rows : []

            delegate: RowLayout {
                id: row

                required property var modelData

                objectName: "customListRow"
                Layout.fillWidth: true
                Layout.minimumHeight: 48
                spacing: 4

                CheckBox {
                    objectName: "customListCheck"
                    Layout.alignment: Qt.AlignVCenter
                    checked: row.modelData.checked
                    enabled: !row.modelData.busy
                    Accessible.name: row.modelData.title
                    // The tick follows the site's answer, not the tap.
                    onToggled: {
                        checked = Qt.binding(() => row.modelData.checked);
                        root.panel.toggle(row.modelData.id);
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 2

                    AppLabel {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        followsWindowDirection: false
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    AppLabel {
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: row.modelData.description
                        followsWindowDirection: false
                        color: Theme.onSurfaceVariant
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }

                AppSpinner {
                    objectName: "customListBusy"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    Layout.rightMargin: 8
                    visible: row.modelData.busy
                }
            }
        }

        AppLabel {
            objectName: "customListsEmpty"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            visible: root.panel !== null && root.panel.rows.length === 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            text: S.entryListCustomListsEmpty
        }
    }
}
