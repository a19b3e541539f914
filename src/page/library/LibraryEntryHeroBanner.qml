import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Library

/// The top of an entry sheet: the entry's title, year and synopsis, or the detail's load-error view with a
/// retry button.
Rectangle {
    id: root

    /// The entry's detail as the site answers it; may be empty.
    required property var detail
    /// The detail is loading.
    property bool loading
    /// The detail's load error; empty when there is none.
    property string loadError
    /// The entry's id.
    property int libraryEntryId

    readonly property var technical: mapOf(mapOf(detail).technical)
    readonly property string titleText: textOf(mapOf(detail).title)
    readonly property string yearText: textOf(technical.year)
    readonly property string synopsis: LibraryEntryTexts.stripHtml(textOf(mapOf(detail).content_localized))
    readonly property string tagline: textOf(mapOf(detail).tagline_localized)

    /// The member asked to load the detail again.
    signal retryRequested

    function textOf(value) {
        return typeof value === "string" ? value.trim() : (typeof value === "number" ? String(value) : "");
    }
    function mapOf(value) {
        return value !== null && typeof value === "object" && !Array.isArray(value) ? value : ({});
    }

    objectName: "libraryEntryHeroBanner"
    implicitHeight: column.implicitHeight + 48
    color: Theme.surfaceContainerHighest

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 10

        AppLabel {
            objectName: "heroTitle"
            Layout.fillWidth: true
            visible: root.loadError === ""
            text: root.titleText
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: 26
            font.weight: Font.Bold
        }
        AppLabel {
            Layout.fillWidth: true
            visible: root.loadError === "" && root.yearText !== ""
            text: root.yearText
            textFormat: Text.PlainText
            color: Theme.onSurfaceVariant
            font.pixelSize: 15
        }
        AppLabel {
            objectName: "heroTagline"
            Layout.fillWidth: true
            visible: root.loadError === "" && root.tagline !== ""
            text: root.tagline
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.italic: true
            color: Theme.onSurfaceVariant
        }
        AppLabel {
            objectName: "heroSynopsis"
            Layout.fillWidth: true
            visible: root.loadError === "" && root.synopsis !== ""
            text: root.synopsis
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignJustify
            lineHeight: 1.2
        }

        ColumnLayout {
            objectName: "heroLoadError"
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            visible: root.loadError !== ""
            spacing: 12

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "error_outline"
                size: 48
                color: Theme.error
            }
            AppLabel {
                Layout.fillWidth: true
                text: S.libraryEntryDetailLoadErrorTitle
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            AppLabel {
                objectName: "heroLoadErrorText"
                Layout.fillWidth: true
                text: root.loadError
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
            AppButton {
                objectName: "heroRetry"
                Layout.alignment: Qt.AlignHCenter
                variant: "outlined"
                iconName: "refresh"
                text: S.retryPublicProfile
                enabled: !root.loading
                onClicked: root.retryRequested()
            }
        }
    }
}
