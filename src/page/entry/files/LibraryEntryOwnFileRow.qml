import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// One of the member's own files: its name, then Download, Play and Info; on one line from 760 px of
/// available width on, else the name above the buttons, centred and wrapping.
Item {
    id: root

    /// The row as LibraryEntryOwnFilesModel lists it.
    required property var row
    required property LibraryEntryOwnFilesModel filesModel
    /// A thin rule above the row, between it and the one before.
    property bool topRule: false

    readonly property bool wide: width >= filesModel.wideRowMinWidth

    objectName: "ownFileRow"
    implicitHeight: (wide ? wideLine.implicitHeight : narrowColumn.implicitHeight) + (wide ? 12 : 20)

    Rectangle {
        visible: root.topRule
        width: parent.width
        height: 1
        color: Theme.cardBorderColor
    }

    component NameLabel: AppLabel {
        objectName: "ownFileName"
        text: root.row.displayName
        font.weight: Font.Bold
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    component DownloadButton: LibraryEntryFileActionButton {
        objectName: "ownFileDownload"
        // Read again whenever the actions' inputs change; the row itself stays.
        fileAction: {
            root.filesModel.actionsRevision;
            return root.filesModel.downloadActionFor(root.row.playUrl);
        }
        iconName: "download_circle"
        onClicked: root.filesModel.download(root.row.playUrl, root.row.downloadUrl, this)
    }
    component PlayButton: LibraryEntryFileActionButton {
        objectName: "ownFilePlay"
        // Read again whenever the actions' inputs change; the row itself stays.
        fileAction: {
            root.filesModel.actionsRevision;
            return root.filesModel.playActionFor(root.row.playUrl);
        }
        iconName: "circle_play"
        onClicked: root.filesModel.play(root.row.playUrl, this)
    }
    component InfoButton: AppButton {
        objectName: "ownFileInfo"
        variant: "text"
        iconName: "info"
        implicitWidth: 44
        implicitHeight: 44
        foregroundOverride: Theme.onSurfaceVariant
        ToolTip.visible: hovered
        ToolTip.text: S.playerInfo
        onClicked: root.filesModel.showInfo(root.row.playUrl)
    }

    RowLayout {
        id: wideLine

        visible: root.wide
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 12

        NameLabel {
            Layout.fillWidth: true
        }
        DownloadButton {
        }
        PlayButton {
        }
        InfoButton {
        }
    }

    ColumnLayout {
        id: narrowColumn

        visible: !root.wide
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 8

        NameLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
        }
        // The buttons centred, wrapping when the width holds not all of them.
        Item {
            Layout.fillWidth: true
            implicitHeight: narrowFlow.implicitHeight

            Flow {
                id: narrowFlow

                readonly property real contentWidth: {
                    let sum = 0;
                    for (let i = 0; i < children.length; ++i)
                        sum += children[i].implicitWidth + (i > 0 ? spacing : 0);
                    return sum;
                }

                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, contentWidth)
                spacing: 8

                DownloadButton {
                }
                PlayButton {
                }
                InfoButton {
                }
            }
        }
    }
}
